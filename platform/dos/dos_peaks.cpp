// The memory peaks of a measuring build (DOS_MEMORY_PEAKS): the highest address the heap reached
// and the deepest the stack went, appended at the end of the run to C:\PEAKS.LOG as a line
// "NAME heap BYTES stack BYTES". A normal build has none of it.
#ifdef DOS_MEMORY_PEAKS
#include "platform/dos/dos.h"
#include "platform/platform.h"

extern char __heap_start[];
extern char __heap_end[];

namespace {

constexpr uint8_t stack_paint = 0xA5;
constexpr uint32_t segment_top = 0x10000;
// Left unpainted below the painting routine's own frame.
constexpr uint16_t paint_gap = 64;

uint16_t heap_top; // offset above the highest block handed out so far

uint16_t stack_pointer() {
    uint16_t sp;
    asm volatile("movw %%sp, %0" : "=r"(sp));
    return sp;
}

// Appends the decimal digits of value to text at *at.
void put_number(char* text, uint16_t* at, uint32_t value) {
    char digits[10];
    uint16_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (n)
        text[(*at)++] = digits[--n];
}

void put_text(char* text, uint16_t* at, const char* part) {
    while (*part)
        text[(*at)++] = *part++;
}

// The program's name: its path's last component without the extension.
void put_program_name(char* text, uint16_t* at) {
    const char* path = dos_program_path();
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == ':') name = p + 1;
    while (*name && *name != '.')
        text[(*at)++] = *name++;
}

} // namespace

void dos_paint_stack() {
    char* low = __heap_end;
    char* high = reinterpret_cast<char*>(stack_pointer() - paint_gap);
    for (char* p = low; p < high; ++p)
        *p = static_cast<char>(stack_paint);
}

void dos_note_heap_top(const void* end) {
    uint16_t offset = near_offset(end);
    if (offset > heap_top) heap_top = offset;
}

void dos_report_peaks() {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(__heap_end);
    while (near_offset(p) < stack_pointer() && *p == stack_paint)
        ++p;
    uint32_t stack = segment_top - near_offset(p);
    uint32_t heap = heap_top ? heap_top - near_offset(__heap_start) : 0;
    char line[64];
    uint16_t at = 0;
    put_program_name(line, &at);
    put_text(line, &at, " heap ");
    put_number(line, &at, heap);
    put_text(line, &at, " stack ");
    put_number(line, &at, stack);
    put_text(line, &at, "\r\n");
    uint16_t handle = 0;
    if (dos_open_file("C:\\PEAKS.LOG", access_write, &handle) != 0 &&
        dos_create_file("C:\\PEAKS.LOG", 0, &handle) != 0)
        return;
    uint32_t position;
    uint16_t done;
    dos_seek_file(handle, 2, 0, &position);
    dos_write_file(handle, line, at, &done);
    dos_close_file(handle);
}
#endif
