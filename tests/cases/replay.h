// Replays the screen, wipe, dialogue and menu case tables through the services and reads the screen
// back: the same steps on the host and on DOS. Freestanding, so that the DOS check program can
// use it; the host unit tests wrap it in their assertions.
#pragma once

#include "platform/platform.h"
#include "services/screen/dialogue.h"
#include "services/screen/menu.h"
#include "services/screen/screen.h"
#include "services/screen/timing.h"
#include "services/system/strings.h"
#include "tests/cases/dialogue_cases.h"
#include "tests/cases/menu_cases.h"
#include "tests/cases/screen_cases.h"
#include "tests/cases/timing_cases.h"

#include <cstdint>

// What every case does once the machine shows a blank screen in white on black with the cursor
// at the top left, in the adapter's mode: a fresh look at the screen, screen output, white on
// black.
inline void start_screen_case() {
    screen_description.cursor_hidden = 0;
    detect_screen();
    use_screen_output();
    set_colours(7, 0);
    reset_colours();
}

// Character (low byte) and attribute (high byte) of a 1-based cell of the 80-column screen.
inline uint16_t screen_cell(int row, int column) {
    return video_load(screen_description.monochrome,
                      static_cast<uint16_t>((row - 1) * 160 + (column - 1) * 2));
}

// The 1-based cursor position.
inline void cursor_position(int* row, int* column) {
    uint8_t r = 0;
    uint8_t c = 0;
    video_get_cursor(&r, &c);
    *row = r + 1;
    *column = c + 1;
}

// Runs one screen step; 0 when the step is of no known kind.
inline int run_screen_step(const ScreenStep& s) {
    switch (s.kind) {
    case step_tagged:
        print_tagged(s.text);
        return 1;
    case step_plain:
        print_plain(s.text);
        return 1;
    case step_line:
        print_tagged(s.text);
        print_plain("\r\n");
        reset_colours();
        return 1;
    case step_set_colours:
        set_colours(s.a[0], s.a[1]);
        return 1;
    case step_reset_colours:
        reset_colours();
        return 1;
    case step_move_cursor:
        move_cursor(s.a[0], s.a[1]);
        return 1;
    case step_clear_screen:
        clear_screen();
        return 1;
    case step_draw_box:
        draw_box(s.a[0], s.a[1], s.a[2], s.a[3], s.a[4], s.a[5], s.a[6]);
        return 1;
    case step_fill_cells:
        fill_cells(s.a[0], s.a[1], s.text, s.a[2], s.a[3], s.a[4], s.a[5]);
        return 1;
    case step_dos_output:
        use_dos_output();
        return 1;
    case step_screen_output:
        use_screen_output();
        return 1;
    default:
        return 0;
    }
}

// Runs the steps up to step_end; 0 when one of them is of no known kind (the rest still run).
inline int run_screen_steps(const ScreenStep* steps) {
    int known = 1;
    for (const ScreenStep* s = steps; s->kind != step_end; ++s)
        if (!run_screen_step(*s)) known = 0;
    return known;
}

// Runs one dialogue step; 0 when the step is of no known kind.
inline int run_dialogue_step(const DialogueStep& s) {
    const int16_t* a = s.a;
    switch (s.kind) {
    case box_scheme:
        set_dialogue_scheme(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10],
                            a[11], a[12]);
        return 1;
    case box_open:
        open_message_box(s.text, a[0], a[1], a[2], a[3]);
        return 1;
    case box_add:
        add_message_line(s.text);
        return 1;
    case box_close:
        close_message_box();
        return 1;
    case box_titled:
        draw_titled_box(s.text, a[0], a[1], a[2], a[3], a[4]);
        return 1;
    default:
        return 0;
    }
}

// Runs the steps up to box_end; 0 when one of them is of no known kind (the rest still run).
inline int run_dialogue_steps(const DialogueStep* steps) {
    int known = 1;
    for (const DialogueStep* s = steps; s->kind != box_end; ++s)
        if (!run_dialogue_step(*s)) known = 0;
    return known;
}

// One cell a case expects.
struct ExpectedCell {
    int row;
    int column;
    uint8_t character;
    uint8_t attribute;
};

// Number of cells a run covers.
inline int run_cell_count(const CellRun& r) {
    if (r.count) return r.count;
    int length = 0;
    while (r.text[length])
        ++length;
    return length;
}

// Cell i (from 0) of a run: the run's characters in turn, all in its attribute.
inline ExpectedCell run_cell(const CellRun& r, int i) {
    int length = 0;
    while (r.text[length])
        ++length;
    return ExpectedCell{r.row, r.column + i, static_cast<uint8_t>(r.text[i % length]), r.attribute};
}

// The first cell of the runs whose character or attribute differs from the screen: 1 and the
// cell with what the screen holds there, or 0 when every cell is as expected.
inline int first_wrong_cell(const CellRun* runs, ExpectedCell* expected, uint16_t* found) {
    for (const CellRun* r = runs; r->row != 0; ++r) {
        int count = run_cell_count(*r);
        for (int i = 0; i < count; ++i) {
            ExpectedCell cell = run_cell(*r, i);
            uint16_t got = screen_cell(cell.row, cell.column);
            if ((got & 0xFF) != cell.character || (got >> 8) != cell.attribute) {
                *expected = cell;
                *found = got;
                return 1;
            }
        }
    }
    return 0;
}

// ---- The wipe -----------------------------------------------------------------------------------

// Takes the first steps of a wipe's first pass, then the first steps of its second, in blue.
inline void run_wipe_pattern(const WipePatternCase& c) {
    for (int16_t i = 0; i < c.first; ++i)
        wipe_step(i, 1, 1);
    for (int16_t i = 0; i < c.second; ++i)
        wipe_step(i, 2, 1);
}

// Whether the partial wipe has reached a cell of the 25-row screen.
inline int wipe_pattern_reached(const WipePatternCase& c, int row, int column) {
    int steps = column % 2 == 1 ? c.first : c.second;
    return row <= steps || row > 25 - steps;
}

// What a cell of the prefilled screen holds after a wipe: the blank of the attribute where the
// wipe reached it, else the "x" it started as.
inline uint16_t wipe_expected_cell(int wiped, uint8_t attribute) {
    return wiped ? static_cast<uint16_t>(' ' | attribute << 8)
                 : static_cast<uint16_t>('x' | wipe_prefill_attribute << 8);
}

// The first cell of the 80 x 25 screen that differs from a wipe's result: 1 and the cell, or 0.
// wiped(row, column) tells whether the wipe reached the cell.
template <typename Reached>
inline int first_wrong_wipe_cell(Reached wiped, uint8_t attribute, ExpectedCell* expected,
                                 uint16_t* found) {
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            uint16_t want = wipe_expected_cell(wiped(row, column), attribute);
            uint16_t got = screen_cell(row, column);
            if (got != want) {
                *expected = ExpectedCell{row, column, static_cast<uint8_t>(want & 0xFF),
                                         static_cast<uint8_t>(want >> 8)};
                *found = got;
                return 1;
            }
        }
    }
    return 0;
}

// ---- Tones ------------------------------------------------------------------------------------

// The timer's input clock in Hz.
constexpr uint32_t timer_input_clock = 1193180;

// The frequency the timer makes for one asked for: its input clock over the divisor.
inline uint32_t timer_frequency(uint32_t asked) {
    return timer_input_clock / (timer_input_clock / asked);
}

// The divisor timer channel 2 is loaded with for a tone: the input clock over the frequency,
// and at most what the 16-bit counter holds.
inline uint16_t tone_divisor(uint32_t frequency) {
    uint32_t divisor = timer_input_clock / frequency;
    return static_cast<uint16_t>(divisor > 0xFFFF ? 0xFFFF : divisor);
}

// Plays the tune of a case.
inline void play_tune_case(const TuneCase& t) {
    if (t.tune == tune_start) start_tune();
    if (t.tune == tune_end) end_tune();
    if (t.tune == tune_alarm) alarm_tune();
}

// ---- Menus ------------------------------------------------------------------------------------

// Puts a case's menu into the two arrays: its header lines and options, every other element
// empty.
inline void fill_menu_arrays(const MenuInput& m, StringArray header, StringArray options) {
    for (int16_t i = 1; i <= header.count; ++i) {
        const char* line = i <= 4 ? m.header[i - 1] : nullptr;
        copy_string(line ? line : "", string_element(header, i));
    }
    for (int16_t k = 1; k <= options.count; ++k) {
        const char* text = k <= 5 ? m.options[k - 1] : nullptr;
        copy_string(text ? text : "", string_element(options, k));
    }
}

// Sets the case's scheme and shows its menu; the keys are waiting already. Returns the answer.
inline int16_t run_menu(const MenuInput& m, int16_t abort_mode, StringArray header,
                        StringArray options) {
    const int16_t* s = m.scheme;
    set_dialogue_scheme(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11],
                        s[12]);
    fill_menu_arrays(m, header, options);
    return menu_box(menu_prompt, abort_mode, header, options);
}

// Draws a button frame case's frame on the blank screen.
inline void run_button_frame_case(const ButtonFrameCase& c) {
    set_dialogue_scheme(15, 4, 0, 7, 15, 0, 4, c.background, 1, c.effect, 1, 0, 0);
    draw_button_frame(5, 10, 5, c.pressed);
}
