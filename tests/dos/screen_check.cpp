// The screen and dialogue services on DOS: replays the screen, wipe, tone, dialogue and menu
// case tables of the host unit tests on the real text buffer and writes one line per case to the
// results file, which the host test reads back (see screen_tables.h). A menu's keys are put into
// the BIOS keyboard buffer before it is shown, and reach it through the DOS console.
//
// Every case starts from a fresh video mode (3, or 7 for the monochrome cases), which blanks the
// screen in white on black and puts the cursor at the top left. The batch file sends standard
// output into a file; the check notes which bytes of it each case wrote.
//
// There is no recorder of tones on DOS. What a tone leaves behind is looked at instead: the
// speaker port's bits, the ticks that passed, and timer channel 2, which keeps its mode and
// divisor after the speaker is off.
//
// The wipes after the first, the tones and the menus run with the timer interrupt sixteen times
// as fast: the tick counter then counts the same ticks, sooner.
#include "platform/platform.h"
#include "services/screen/dialogue.h"
#include "services/screen/menu.h"
#include "services/screen/screen.h"
#include "services/screen/timing.h"
#include "services/system/runtime.h"
#include "services/system/strings.h"
#include "tests/cases/replay.h"
#include "tests/dos/fast_timer.h"
#include "tests/dos/result_file.h"
#include "tests/dos/screen_tables.h"

namespace {

// ---- The DOS machine the cases run on -----------------------------------------------------------

constexpr uint8_t colour_text_mode = 3;

// Sets a video mode through the BIOS (int 10h 00h): the screen is blanked in white on black and
// the cursor goes to the top left.
void set_video_mode(uint8_t mode) {
    uint16_t ax;
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 : "=a"(ax)
                 : "0"(static_cast<uint16_t>(mode))
                 : "memory", "cc");
}

// The count of timer channel 2 at this moment (counter latch command).
uint16_t timer2_count() {
    uint16_t count;
    asm volatile("movb $0x80, %%al\n\t"
                 "outb %%al, $0x43\n\t"
                 "inb $0x42, %%al\n\t"
                 "movb %%al, %%cl\n\t"
                 "inb $0x42, %%al\n\t"
                 "movb %%al, %%ch\n\t"
                 : "=c"(count)
                 :
                 : "eax", "memory");
    return count;
}

// The status byte of timer channel 2 (read-back command): bits 5 and 4 the byte order of its
// divisor, bits 3 to 1 its mode.
uint8_t timer2_status() {
    uint8_t status;
    asm volatile("movb $0xE8, %%al\n\t"
                 "outb %%al, $0x43\n\t"
                 "inb $0x42, %%al"
                 : "=a"(status)
                 :
                 : "memory");
    return status;
}

// Timer channel 2 in square-wave mode with the divisor loaded low byte first (command B6h).
constexpr uint8_t square_wave_status = 0x36;
// Port 61h bits the program writes and reads back: timer 2 gate, speaker data, and the two
// check enables. Bits 4 and 5 change by themselves.
constexpr uint8_t speaker_port_bits = 0x0F;

// The highest count timer channel 2 runs down from, seen between three reloads with its gate on
// and the speaker data bit off. In square-wave mode it counts down by two from the divisor, so
// the highest count seen lies a few counts below it.
uint16_t timer2_top() {
    uint8_t control = speaker_control();
    speaker_set_control(static_cast<uint8_t>((control & ~3) | 1));
    uint16_t previous = timer2_count();
    uint16_t top = 0;
    int reloads = 0;
    for (uint32_t n = 0; n < 300000 && reloads < 3; ++n) {
        uint16_t count = timer2_count();
        if (count > previous) ++reloads;
        if (reloads && count > top) top = count;
        previous = count;
    }
    speaker_set_control(control);
    return top;
}

// How far below the divisor the top count may lie.
constexpr uint16_t timer2_slack = 16;

// ---- Writing results ----------------------------------------------------------------------------

void out_row(int row) {
    out_text("; row ");
    out_number(row);
    out_text(" reads \"");
    for (int column = 1; column <= 80; ++column)
        out_character(static_cast<uint8_t>(screen_cell(row, column)));
    out_text("\"");
}

// "row R, column C: expected 'c' in AAh, found 'd' in BBh; row R reads "...""
void fail_cell(const char* table, uint16_t index, const ExpectedCell& expected, uint16_t found) {
    fail(table, index);
    out_text("row ");
    out_number(expected.row);
    out_text(", column ");
    out_number(expected.column);
    out_text(": expected '");
    out_character(expected.character);
    out_text("' in ");
    out_hex(expected.attribute);
    out_text(", found '");
    out_character(static_cast<uint8_t>(found));
    out_text("' in ");
    out_hex(static_cast<uint8_t>(found >> 8));
    out_row(expected.row);
    end_line();
}

void fail_text(const char* table, uint16_t index, const char* what) {
    fail(table, index);
    out_text(what);
    end_line();
}

// ---- Screens ------------------------------------------------------------------------------------

// A fresh screen in the adapter's mode and the colours every case starts from; 0 when the
// machine has no such mode.
int prepare_screen(int monochrome) {
    uint8_t mode = monochrome ? video_mode_monochrome : colour_text_mode;
    set_video_mode(mode);
    if (video_mode() != mode) return 0;
    start_screen_case();
    return 1;
}

// Where the next byte of standard output goes in its file.
uint32_t output_position() {
    uint32_t position = 0;
    dos_seek_file(stdout_handle, seek_from_current, 0, &position);
    return position;
}

void run_screen_case(uint16_t index) {
    const char* table = screen_tables[screen_table_cells].name;
    const ScreenCase& c = screen_cases[index];
    uint32_t from = output_position();
    if (!prepare_screen(c.monochrome)) {
        skip(table, index, "no monochrome mode");
        return;
    }
    int known = run_screen_steps(c.steps);
    use_screen_output();
    uint32_t to = output_position();

    ExpectedCell expected;
    uint16_t found;
    int row = 0;
    int column = 0;
    cursor_position(&row, &column);
    if (!known) {
        fail_text(table, index, "a step of no known kind");
    } else if (first_wrong_cell(c.cells, &expected, &found)) {
        fail_cell(table, index, expected, found);
    } else if (c.cursor_row && (row != c.cursor_row || column != c.cursor_column)) {
        fail(table, index);
        out_text("cursor at row ");
        out_number(row);
        out_text(", column ");
        out_number(column);
        out_text("; expected row ");
        out_number(c.cursor_row);
        out_text(", column ");
        out_number(c.cursor_column);
        end_line();
    } else {
        pass(table, index);
    }
    out_text("output ");
    out_number(index);
    out_text(" ");
    out_number(static_cast<int32_t>(from));
    out_text(" ");
    out_number(static_cast<int32_t>(to));
    end_line();
}

// ---- Boxes --------------------------------------------------------------------------------------

void run_box_case(uint16_t index) {
    const char* table = screen_tables[screen_table_boxes].name;
    const DialogueCase& c = dialogue_cases[index];
    prepare_screen(0);
    int known = c.before ? run_screen_steps(c.before) : 1;
    if (!run_dialogue_steps(c.steps)) known = 0;
    if (message_box.lines) close_message_box();
    ExpectedCell expected;
    uint16_t found;
    if (!known)
        fail_text(table, index, "a step of no known kind");
    else if (first_wrong_cell(c.cells, &expected, &found))
        fail_cell(table, index, expected, found);
    else
        pass(table, index);
}

int same_box(BoxFrame shown, const ExpectedBox& expected) {
    return shown.row == expected.row && shown.column == expected.column &&
           shown.width == expected.width && shown.height == expected.height;
}

void out_box(int16_t row, int16_t column, int16_t width, int16_t height) {
    out_text("row ");
    out_number(row);
    out_text(", column ");
    out_number(column);
    out_text(", ");
    out_number(width);
    out_text(" x ");
    out_number(height);
}

// The boxes of the animation one by one: each as the table has it, then the final box.
void run_explode_case(uint16_t index) {
    const char* table = screen_tables[screen_table_explode].name;
    const ExplodeCase& c = explode_cases[index];
    BoxFrame final_box = {c.final_box.row, c.final_box.column, c.final_box.width,
                          c.final_box.height};
    BoxFrame shown = explode_start(final_box);
    for (int16_t n = 0; n <= c.count; ++n) {
        if (n > 0) shown = explode_step(final_box, n);
        const ExpectedBox& expected = n < c.count ? c.frames[n] : c.final_box;
        int last = same_box(shown, c.final_box);
        if (same_box(shown, expected) && last == (n == c.count)) continue;
        fail(table, index);
        out_text("box ");
        out_number(n + 1);
        out_text(" at ");
        out_box(shown.row, shown.column, shown.width, shown.height);
        out_text(last ? " (the final box)" : "");
        out_text("; expected ");
        out_box(expected.row, expected.column, expected.width, expected.height);
        out_text(n < c.count ? "" : " (the final box)");
        end_line();
        return;
    }
    pass(table, index);
}

// ---- Wipes --------------------------------------------------------------------------------------

void run_wipe_case(uint16_t index) {
    const char* table = screen_tables[screen_table_wipe].name;
    const WipeCase& c = wipe_cases[index];
    if (!prepare_screen(c.monochrome)) return skip(table, index, "no monochrome mode");
    run_screen_steps(wipe_prefill_steps);
    wipe_screen(c.colour);
    ExpectedCell expected;
    uint16_t found;
    if (first_wrong_wipe_cell([](int, int) { return 1; }, c.attribute, &expected, &found))
        fail_cell(table, index, expected, found);
    else
        pass(table, index);
}

void run_wipe_pattern_case(uint16_t index) {
    const char* table = screen_tables[screen_table_pattern].name;
    const WipePatternCase& c = wipe_pattern_cases[index];
    prepare_screen(0);
    run_screen_steps(wipe_prefill_steps);
    run_wipe_pattern(c);
    ExpectedCell expected;
    uint16_t found;
    auto reached = [&c](int row, int column) { return wipe_pattern_reached(c, row, column); };
    if (first_wrong_wipe_cell(reached, wipe_pattern_attribute, &expected, &found))
        fail_cell(table, index, expected, found);
    else
        pass(table, index);
}

// ---- Tones --------------------------------------------------------------------------------------

// What a tone or a tune left behind, against what it should have: the speaker port as it was
// before, the ticks of its length (one more when the counter moved on between a reading here and
// the first or next one of play_tone), and the last note in timer channel 2.
void check_sound(const char* table, uint16_t index, uint8_t before, uint32_t ticks, uint32_t length,
                 uint16_t divisor) {
    uint8_t after = static_cast<uint8_t>(speaker_control() & speaker_port_bits);
    uint8_t status = timer2_status();
    uint16_t top = timer2_top();
    before = static_cast<uint8_t>(before & speaker_port_bits);
    if (after != before) {
        fail(table, index);
        out_text("speaker port ");
        out_hex(after);
        out_text(" in its low bits afterwards; before it was ");
        out_hex(before);
    } else if (ticks < length || ticks > length + 1) {
        fail(table, index);
        out_text("lasted ");
        out_number(static_cast<int32_t>(ticks));
        out_text(" ticks; expected ");
        out_number(static_cast<int32_t>(length));
    } else if ((status & 0x3F) != square_wave_status) {
        fail(table, index);
        out_text("timer channel 2 in status ");
        out_hex(status);
        out_text("; expected square wave, low byte first (36h)");
    } else if (top > divisor || top + timer2_slack < divisor) {
        fail(table, index);
        out_text("timer channel 2 counts down from ");
        out_number(top);
        out_text("; expected the divisor ");
        out_number(divisor);
    } else {
        return pass(table, index);
    }
    end_line();
}

// Ticks on the counter since a reading of it.
uint32_t ticks_since(uint32_t start) {
    int midnight = 0;
    uint32_t now = clock_ticks(&midnight);
    return (now + ticks_per_day - start) % ticks_per_day;
}

// Sets the speaker port's low bits for a case: off, or off with both check enables set.
uint8_t speaker_before(uint16_t index) {
    uint8_t low = index % 2 ? 0x0C : 0x00;
    uint8_t value = static_cast<uint8_t>((speaker_control() & 0xF0) | low);
    speaker_set_control(value);
    return value;
}

void run_tune_case(uint16_t index) {
    const TuneCase& t = tune_cases[index];
    uint8_t before = speaker_before(index);
    uint32_t length = 0;
    for (int16_t i = 0; i < t.count; ++i)
        length += t.tones[i].ticks;
    int midnight = 0;
    uint32_t start = clock_ticks(&midnight);
    play_tune_case(t);
    uint32_t ticks = ticks_since(start);
    check_sound(screen_tables[screen_table_tune].name, index, before, ticks, length,
                tone_divisor(t.tones[t.count - 1].frequency));
}

void run_tone_case(uint16_t index) {
    const ToneCase& c = tone_cases[index];
    uint8_t before = speaker_before(index);
    int midnight = 0;
    uint32_t start = clock_ticks(&midnight);
    play_tone(c.frequency, c.ticks);
    uint32_t ticks = ticks_since(start);
    check_sound(screen_tables[screen_table_tone].name, index, before, ticks, c.tone.ticks,
                tone_divisor(c.tone.frequency));
}

// ---- Menus --------------------------------------------------------------------------------------

// Puts a key into the BIOS keyboard buffer (int 16h 05h): scan code high, character low. Returns
// 0 when the buffer is full.
int stuff_key(uint16_t key) {
    uint16_t ax;
    asm volatile("int $0x16"
                 : "=a"(ax)
                 : "0"(static_cast<uint16_t>(0x0500)), "c"(key)
                 : "memory", "cc");
    return static_cast<uint8_t>(ax) == 0;
}

// The scan code the keyboard gives with a character, where a menu cares; the DOS console hands
// on only the character.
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

// Types a case's keys into the BIOS buffer: a character, or 0 and a scan code; 0 when they did
// not all fit.
int type_keys(const MenuKeys& keys) {
    for (uint8_t i = 0; i < keys.count; ++i) {
        uint8_t c = static_cast<uint8_t>(keys.bytes[i]);
        uint16_t key = static_cast<uint16_t>(scan_of(c) << 8 | c);
        if (c == 0 && i + 1 < keys.count) key = static_cast<uint16_t>(keys.bytes[++i] << 8);
        if (!stuff_key(key)) return 0;
    }
    return 1;
}

void forget_keys() {
    while (key_waiting())
        key_read();
}

StringArray menu_header = {nullptr, 0};
StringArray menu_options = {nullptr, 0};

void run_menu_case(uint16_t index) {
    const char* table = screen_tables[screen_table_menu].name;
    const MenuCase& c = menu_cases[index];
    prepare_screen(0);
    forget_keys();
    if (!type_keys(c.keys)) return fail_text(table, index, "the keys do not fit the buffer");
    int16_t answer = run_menu(*c.menu, c.abort_mode, menu_header, menu_options);
    int left_over = key_waiting();
    forget_keys();
    ExpectedCell expected;
    uint16_t found;
    if (answer != c.result) {
        fail(table, index);
        out_text("answered ");
        out_number(answer);
        out_text("; expected ");
        out_number(c.result);
        end_line();
    } else if (c.cells && first_wrong_cell(c.cells, &expected, &found)) {
        fail_cell(table, index, expected, found);
    } else if (left_over) {
        fail_text(table, index, "keys left over");
    } else {
        pass(table, index);
    }
}

void run_button_case(uint16_t index) {
    const ButtonFrameCase& c = button_frame_cases[index];
    prepare_screen(0);
    run_button_frame_case(c);
    CellRun cells[button_frame_cell_runs];
    button_frame_cells(c, cells);
    ExpectedCell expected;
    uint16_t found;
    if (first_wrong_cell(cells, &expected, &found))
        fail_cell(screen_tables[screen_table_button].name, index, expected, found);
    else
        pass(screen_tables[screen_table_button].name, index);
}

// The driver DOSBox has: it answers the reset, and a position it is given is the one it reports.
void run_mouse_case() {
    const char* table = screen_tables[screen_table_mouse].name;
    if (!mouse_reset()) return fail_text(table, 0, "no mouse driver answers");
    mouse_set_position(80, 48);
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t buttons = 0;
    mouse_read(&x, &y, &buttons);
    mouse_reset();
    if (x == 80 && y == 48 && buttons == 0) return pass(table, 0);
    fail(table, 0);
    out_text("at ");
    out_number(x);
    out_text(", ");
    out_number(y);
    out_text(" with buttons ");
    out_number(buttons);
    out_text("; expected 80, 48 with none");
    end_line();
}

} // namespace

int program_main() {
    start_runtime();
    dos_create_file(screen_results_file, attribute_normal, &results);
    uint8_t speaker = speaker_control();

    for (uint16_t i = 0; i < screen_tables[screen_table_cells].cases; ++i)
        run_screen_case(i);
    for (uint16_t i = 0; i < screen_tables[screen_table_boxes].cases; ++i)
        run_box_case(i);
    for (uint16_t i = 0; i < screen_tables[screen_table_explode].cases; ++i)
        run_explode_case(i);
    for (uint16_t i = 0; i < screen_tables[screen_table_pattern].cases; ++i)
        run_wipe_pattern_case(i);
    // One wipe and the tunes at the clock's own pace, the rest sooner.
    run_wipe_case(0);
    for (uint16_t i = 0; i < screen_tables[screen_table_tune].cases; ++i)
        run_tune_case(i);
    set_tick_divisor(fast_ticks);
    for (uint16_t i = 1; i < screen_tables[screen_table_wipe].cases; ++i)
        run_wipe_case(i);
    for (uint16_t i = 0; i < screen_tables[screen_table_tone].cases; ++i)
        run_tone_case(i);
    menu_header = allocate_string_array(menu_header_lines);
    menu_options = allocate_string_array(menu_option_count);
    run_mouse_case();
    for (uint16_t i = 0; i < screen_tables[screen_table_menu].cases; ++i)
        run_menu_case(i);
    set_tick_divisor(normal_ticks);
    for (uint16_t i = 0; i < screen_tables[screen_table_button].cases; ++i)
        run_button_case(i);

    speaker_set_control(speaker);
    set_video_mode(colour_text_mode);
    out_text("done\r\n");
    dos_close_file(results);
    return 0;
}
