// MENUKEYS.COM KEYS PROGRAM [WORDS]: runs PROGRAM with WORDS as its command tail and answers its
// menus as a user at the keyboard would, from the test suite's side of the machine.
//
// KEYS is a file of key groups, one group per menu: a count byte, then that many bytes of keys as
// the DOS console gives them (a character, or 0 and a scan code). While PROGRAM runs, a hook on
// the clock tick looks at the text screen: once a menu's prompt has stood there for a few ticks
// (the menu is drawn and waits), the hook copies rows 9 to 16 of the screen and puts the next
// group into the BIOS keyboard buffer; once the prompt has gone, it waits for the next menu.
//
// The timer runs sixteen times as fast meanwhile, so that the program's waits, wipes and tunes
// pass sooner; the tick counter counts the same ticks.
//
// Afterwards MENUKEYS.TXT holds the number of groups typed, and MENUSHOT.BIN the copied rows,
// 8 rows of 80 cells (character, attribute) per group. The exit code is PROGRAM's.
#include "platform/dos/dos.h"
#include "platform/platform.h"
#include "services/system/runtime.h"
#include "tests/dos/fast_timer.h"

extern "C" {
// Shared with the tick hook in menu_keys_tick.S.
uint8_t menu_keys_busy;
uint16_t menu_keys_saved_ss;
uint32_t menu_keys_saved_esp;
uint32_t menu_keys_old_tick;
alignas(16) char menu_keys_stack[1024];
void menu_keys_tick();
void menu_keys_on_tick();
}

namespace {

constexpr char prompt[] = "WHICH OPTION DO YOU WANT?";
constexpr uint8_t ticks_before_typing = 8;
constexpr int shot_groups = 8;
constexpr uint16_t shot_first_row = 9;
constexpr uint16_t shot_rows = 8;
constexpr uint16_t shot_bytes = shot_rows * 160;
constexpr uint16_t colour_text_buffer = 0xB800;

uint8_t keys[512];
uint16_t key_length = 0;
uint16_t next_group = 0; // offset of the next group's count byte
uint8_t groups_typed = 0;
uint8_t shots[shot_groups][shot_bytes];

enum Phase : uint8_t {
    phase_no_menu,    // waiting for a prompt
    phase_menu_seen,  // counting ticks while it stands
    phase_keys_typed, // waiting for it to go
};
uint8_t phase = phase_no_menu;
uint8_t ticks_seen = 0;

int prompt_shown() {
    for (uint16_t cell = 0; cell < 2000; ++cell) {
        uint16_t i = 0;
        while (prompt[i] && cell + i < 2000 &&
               far_byte(colour_text_buffer, static_cast<uint16_t>((cell + i) * 2)) == prompt[i])
            ++i;
        if (!prompt[i]) return 1;
    }
    return 0;
}

void copy_rows(uint8_t group) {
    if (group >= shot_groups) return;
    uint16_t from = (shot_first_row - 1) * 160;
    for (uint16_t i = 0; i < shot_bytes; ++i)
        shots[group][i] = far_byte(colour_text_buffer, static_cast<uint16_t>(from + i));
}

// Puts a key into the BIOS keyboard buffer (int 16h 05h): scan code high, character low.
void stuff_key(uint16_t key) {
    uint16_t ax;
    asm volatile("int $0x16"
                 : "=a"(ax)
                 : "0"(static_cast<uint16_t>(0x0500)), "c"(key)
                 : "memory", "cc");
}

// The scan code the keyboard gives with a character where a menu cares.
uint8_t scan_of(uint8_t character) {
    switch (character) {
    case 0x0D:
        return 0x1C;
    case 0x1B:
        return 0x01;
    case 0x09:
        return 0x0F;
    default:
        return 0;
    }
}

void type_group() {
    uint8_t count = keys[next_group];
    uint16_t end = static_cast<uint16_t>(next_group + 1 + count);
    if (end > key_length) end = key_length;
    for (uint16_t i = static_cast<uint16_t>(next_group + 1); i < end; ++i) {
        uint8_t c = keys[i];
        if (c == 0 && i + 1 < end)
            stuff_key(static_cast<uint16_t>(keys[++i] << 8));
        else
            stuff_key(static_cast<uint16_t>(scan_of(c) << 8 | c));
    }
    next_group = end;
    ++groups_typed;
}

// The next word of a command tail from position i: copied into word, i moved past it.
uint16_t next_word(const uint8_t* tail, uint16_t length, uint16_t i, char* word, uint16_t room) {
    while (i < length && tail[i] == ' ')
        ++i;
    uint16_t n = 0;
    while (i < length && tail[i] != ' ') {
        if (n + 1 < room) word[n++] = static_cast<char>(tail[i]);
        ++i;
    }
    word[n] = 0;
    return i;
}

void write_file(const char* name, const void* bytes, uint16_t count) {
    uint16_t handle = 0;
    uint16_t done;
    if (dos_create_file(name, attribute_normal, &handle) != dos_ok) return;
    dos_write_file(handle, bytes, count, &done);
    dos_close_file(handle);
}

} // namespace

void menu_keys_on_tick() {
    if (next_group >= key_length) return;
    int shown = prompt_shown();
    if (phase == phase_no_menu) {
        if (shown) {
            phase = phase_menu_seen;
            ticks_seen = 0;
        }
    } else if (phase == phase_menu_seen) {
        if (!shown) {
            phase = phase_no_menu;
        } else if (++ticks_seen >= ticks_before_typing) {
            copy_rows(groups_typed);
            type_group();
            phase = phase_keys_typed;
        }
    } else if (!shown) {
        phase = phase_no_menu;
    }
}

int program_main() {
    start_runtime();
    const uint8_t* tail = dos_command_tail();
    uint16_t length = tail[0];
    char key_file[80];
    char program[80];
    uint16_t i = next_word(tail + 1, length, 0, key_file, sizeof key_file);
    i = next_word(tail + 1, length, i, program, sizeof program);
    uint8_t child_tail[130];
    uint16_t rest = static_cast<uint16_t>(length - i);
    child_tail[0] = static_cast<uint8_t>(rest);
    for (uint16_t k = 0; k < rest; ++k)
        child_tail[1 + k] = tail[1 + i + k];
    child_tail[1 + rest] = '\r';

    uint16_t handle = 0;
    if (dos_open_file(key_file, access_read, &handle) != dos_ok) return 255;
    dos_read_file(handle, keys, sizeof keys, &key_length);
    dos_close_file(handle);

    menu_keys_old_tick = interrupt_vector(0x1C);
    set_interrupt_vector(0x1C, static_cast<uint32_t>(dos_own_segment) << 16 |
                                   near_offset(reinterpret_cast<const void*>(&menu_keys_tick)));
    set_tick_divisor(fast_ticks);
    uint8_t exit_code = 255;
    dos_execute(program, dos_top_environment(), child_tail, &exit_code);
    set_tick_divisor(normal_ticks);
    set_interrupt_vector(0x1C, menu_keys_old_tick);

    char count[5] = {static_cast<char>('0' + groups_typed / 10),
                     static_cast<char>('0' + groups_typed % 10), '\r', '\n', 0};
    write_file("MENUKEYS.TXT", count, 4);
    uint8_t kept = groups_typed < shot_groups ? groups_typed : shot_groups;
    write_file("MENUSHOT.BIN", shots, static_cast<uint16_t>(kept * shot_bytes));
    return exit_code;
}
