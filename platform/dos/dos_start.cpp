// Start-up of a .COM program, its prefix and environment, the end, standard output and the date.
#include "platform/dos/dos.h"
#include "platform/platform.h"

uint16_t dos_own_segment;

namespace {

constexpr uint16_t psp_top_of_memory = 0x02; // first segment beyond the program's block
constexpr uint16_t psp_parent = 0x16;        // prefix segment of the program that started it
constexpr uint16_t psp_environment = 0x2C;   // segment of the program's environment copy
constexpr uint16_t psp_command_tail = 0x80;  // length byte, text, carriage return
constexpr uint16_t segment_paragraphs = 0x1000;
constexpr uint16_t environment_limit = 32768; // DOS keeps environments below 32 KiB
constexpr uint16_t parent_chain_limit = 64;   // a broken chain must not loop for ever

uint16_t version;
// Copied at start-up: the tail lives in the default transfer area, which searches overwrite.
uint8_t command_tail[128];
char program_path[128];
// An empty block until start-up copies the real one.
const char empty_environment[2] = {0, 0};
const char* top_environment = empty_environment;

uint16_t read_version() {
    uint16_t ax;
    asm volatile("int $0x21"
                 : "=a"(ax)
                 : "0"(static_cast<uint16_t>(0x3000))
                 : "bx", "cx", "memory", "cc");
    return static_cast<uint16_t>((ax & 0xFF) << 8 | ax >> 8);
}

uint16_t code_segment() {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// Length of an environment block up to and including the empty entry that ends it.
uint16_t environment_length(uint16_t segment) {
    uint16_t i = 0;
    while (i + 1 < environment_limit) {
        if (far_byte(segment, i) == 0 &&
            (i == 0 || far_byte(segment, static_cast<uint16_t>(i - 1)) == 0))
            return static_cast<uint16_t>(i + 1);
        ++i;
    }
    return 0;
}

// The environment of the first command interpreter: the parent chain is followed up to the
// program that is its own parent (the way of versions 3.30 and later).
uint16_t top_environment_segment() {
    uint16_t psp = dos_own_segment;
    for (uint16_t step = 0; step < parent_chain_limit; ++step) {
        uint16_t parent = far_word(psp, psp_parent);
        if (parent == psp || parent == 0) break;
        psp = parent;
    }
    return far_word(psp, psp_environment);
}

// Copies the top-level environment into the program's segment, where near pointers reach it.
// The copy is a heap block, so it starts on a paragraph as a program started with it needs.
void copy_top_environment() {
    uint16_t segment = top_environment_segment();
    if (segment == 0) return;
    uint16_t length = environment_length(segment);
    if (length < 2) return;
    char* copy = static_cast<char*>(dos_allocate(length));
    if (!copy) return;
    for (uint16_t i = 0; i < length; ++i)
        copy[i] = static_cast<char>(far_byte(segment, i));
    top_environment = copy;
}

// The program's full path follows its own environment block and a word count (3.0 and later).
void copy_program_path() {
    if ((version >> 8) < 3) return;
    uint16_t segment = far_word(dos_own_segment, psp_environment);
    if (segment == 0) return;
    uint16_t length = environment_length(segment);
    if (length == 0) return;
    uint16_t start = static_cast<uint16_t>(length + 2);
    for (uint16_t i = 0; i + 1u < sizeof program_path; ++i) {
        char c = static_cast<char>(far_byte(segment, static_cast<uint16_t>(start + i)));
        program_path[i] = c;
        if (c == 0) break;
    }
}

void copy_command_tail() {
    for (uint16_t i = 0; i < sizeof command_tail; ++i)
        command_tail[i] = far_byte(dos_own_segment, static_cast<uint16_t>(psp_command_tail + i));
    if (command_tail[0] > 126) command_tail[0] = 126;
    command_tail[command_tail[0] + 1] = '\r';
}

void write_text(const char* text) {
    uint16_t length = 0;
    while (text[length])
        ++length;
    dos_write_stdout(text, length);
}

} // namespace

// Called by the entry code with .bss zeroed and the stack set; runs the program and ends it.
extern "C" [[noreturn]] void dos_start() {
    dos_own_segment = code_segment();
    dos_paint_stack();
    // The segment must be the program's own as a whole: code, data, heap and stack live in it.
    if (static_cast<uint16_t>(far_word(dos_own_segment, psp_top_of_memory) - dos_own_segment) <
        segment_paragraphs) {
        write_text("CORELIB Allocation Error");
        dos_terminate(8);
    }
    version = read_version();
    copy_command_tail();
    dos_start_heap();
    copy_program_path();
    copy_top_environment();
    dos_terminate(static_cast<uint8_t>(program_main()));
}

uint16_t dos_version() {
    return version;
}

const uint8_t* dos_command_tail() {
    return command_tail;
}

const char* dos_program_path() {
    return program_path;
}

const char* dos_top_environment() {
    return top_environment;
}

uint16_t dos_environment_changes() {
    return 0; // the program's own copy, taken at the start, is never replaced
}

void dos_terminate(uint8_t exit_code) {
    dos_report_peaks();
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | exit_code)) : "memory");
    __builtin_unreachable();
}

void dos_write_stdout(const char* text, uint16_t length) {
    if (length == 0) return; // a write of no bytes would cut a redirected output file
    uint16_t ax;
    asm volatile("int $0x21"
                 : "=a"(ax)
                 : "0"(static_cast<uint16_t>(0x4000)), "b"(stdout_handle), "c"(length),
                   "d"(near_offset(text))
                 : "memory", "cc");
}

void dos_put_char(char c) {
    uint16_t ax;
    asm volatile("int $0x21"
                 : "=a"(ax)
                 : "0"(static_cast<uint16_t>(0x0200)),
                   "d"(static_cast<uint16_t>(static_cast<uint8_t>(c)))
                 : "memory", "cc");
}

void dos_get_date(uint16_t* year, uint8_t* month, uint8_t* day) {
    uint16_t ax;
    uint16_t cx;
    uint16_t dx;
    asm volatile("int $0x21"
                 : "=a"(ax), "=c"(cx), "=d"(dx)
                 : "0"(static_cast<uint16_t>(0x2A00))
                 : "memory", "cc");
    *year = cx;
    *month = static_cast<uint8_t>(dx >> 8);
    *day = static_cast<uint8_t>(dx);
}
