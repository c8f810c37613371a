// Screens that tagged output, colours, the cursor and boxes must draw, as data: a case is a list
// of calls and the cells (character and attribute) expected afterwards. The unit tests replay
// them on the host; a DOS program replays the same tables and dumps the text buffer.
//
// Every case starts from: the screen blank in white on black (07h), the cursor at row 1,
// column 1, the adapter as the case says (colour or monochrome), detect_screen, screen output,
// set_colours (7, 0) and reset_colours.
#pragma once

#include <cstdint>

// One call of a case.
enum ScreenStepKind : uint8_t {
    step_end,           // ends the list of steps
    step_tagged,        // print_tagged (text)
    step_plain,         // print_plain (text)
    step_line,          // a message line: print_tagged (text), print_plain (CR LF), reset_colours
    step_set_colours,   // set_colours (a[0], a[1])
    step_reset_colours, // reset_colours
    step_move_cursor,   // move_cursor (a[0] column, a[1] row)
    step_clear_screen,  // clear_screen
    step_draw_box,      // draw_box (a[0] style, a[1] fg, a[2] bg, a[3] height, a[4] width,
                        //           a[5] column, a[6] row)
    step_fill_cells,    // fill_cells (a[0] fg, a[1] bg, text, a[2] rows, a[3] columns,
                        //             a[4] column, a[5] row)
    step_dos_output,    // use_dos_output
    step_screen_output, // use_screen_output
};

struct ScreenStep {
    uint8_t kind;     // a ScreenStepKind
    const char* text; // text argument, or nullptr
    int16_t a[7];     // number arguments in call order
};

// count cells from (row, column) to the right, holding the characters of text in turn (the text
// repeats when count is longer; count 0 means the length of text), all with one attribute.
struct CellRun {
    uint8_t row;       // 1-based; 0 ends a list of runs
    uint8_t column;    // 1-based
    uint8_t count;     // cells in the run
    uint8_t attribute; // background x 16 + foreground, 80h for blink
    const char* text;  // characters of the cells
};

struct ScreenCase {
    const char* name;
    uint8_t monochrome; // 1: the adapter reports mode 7
    const ScreenStep* steps;
    const CellRun* cells;
    uint8_t cursor_row; // expected 1-based cursor afterwards; 0 is not checked
    uint8_t cursor_column;
    const char* output; // what reaches standard output, or nullptr when it is not checked
};

// ---- Colour words and tags ----------------------------------------------------------------

constexpr ScreenStep red_line_steps[] = {
    {step_line, "<RED>PROBLEM WITH *CHOICE!!!", {}},
    {step_line, "NEXT LINE", {}},
    {step_end, nullptr, {}},
};
constexpr CellRun red_line_cells[] = {
    {1, 1, 0, 0x04, "PROBLEM WITH *CHOICE!!!"},
    {1, 24, 1, 0x07, " "},
    {2, 1, 0, 0x07, "NEXT LINE"},
    {0, 0, 0, 0, nullptr},
};

constexpr ScreenStep two_colours_steps[] = {
    {step_line, "<BRIGHT GREEN> ROTAPLAN VERSION <BRIGHT RED> 1.1, DEC 31 1994", {}},
    {step_end, nullptr, {}},
};
constexpr CellRun two_colours_cells[] = {
    {1, 1, 0, 0x0A, " ROTAPLAN VERSION "},
    {1, 19, 0, 0x0C, " 1.1, DEC 31 1994"},
    {1, 36, 10, 0x07, " "},
    {0, 0, 0, 0, nullptr},
};

constexpr ScreenStep yellow_steps[] = {
    {step_line, "<YELLOW>caps", {}},   {step_line, "<yellow>small", {}},
    {step_line, "<YeLLoW>mixed", {}},  {step_line, "<YELLOWS>plural", {}},
    {step_line, "<YELL OW>split", {}}, {step_end, nullptr, {}},
};
constexpr CellRun yellow_cells[] = {
    {1, 1, 0, 0x0E, "caps"},           {2, 1, 0, 0x0E, "small"},
    {3, 1, 0, 0x0E, "mixed"},          {4, 1, 0, 0x07, "<YELLOWS>plural"},
    {5, 1, 0, 0x07, "<YELL OW>split"}, {0, 0, 0, 0, nullptr},
};

// Tags that are no colour word are text, "<" and ">" included.
constexpr ScreenStep not_a_tag_steps[] = {
    {step_line, "~<RED>escaped", {}},
    {step_line, "<<RED>twice", {}},
    {step_line, "ends in <", {}},
    {step_line, "<RED no close", {}},
    {step_line, "empty <> tag", {}},
    {step_line, "<PURPLE>unknown", {}},
    {step_line, "<BRIGHT  GREEN>two blanks", {}},
    {step_line, "<~RED>x", {}},
    {step_line, "a~~b ~65~66 ~~<RED>c", {}},
    {step_line, "<~<RED>x", {}}, // the "~" after a failed "<" is written as it stands
    {step_end, nullptr, {}},
};
constexpr CellRun not_a_tag_cells[] = {
    {1, 1, 0, 0x07, "<RED>escaped"},
    {2, 1, 0, 0x07, "<<RED>twice"},
    {3, 1, 0, 0x07, "ends in <"},
    {4, 1, 0, 0x07, "<RED no close"},
    {5, 1, 0, 0x07, "empty <> tag"},
    {6, 1, 0, 0x07, "<PURPLE>unknown"},
    {7, 1, 0, 0x07, "<BRIGHT  GREEN>two blanks"},
    {8, 1, 1, 0x04, "x"}, // the expansion drops the tilde before R: a tag after all
    {9, 1, 0, 0x07, "a~b AB <RED>c"},
    {10, 1, 0, 0x07, "<~"},
    {10, 3, 1, 0x04, "x"},
    {0, 0, 0, 0, nullptr},
};

// Every colour word from white on black; each line shows X in the word's colours.
constexpr ScreenStep colour_word_steps[] = {
    {step_line, "<BLACK>X", {}},
    {step_line, "<BLINK>X", {}},
    {step_line, "<BLUE>X", {}},
    {step_line, "<BOLD>X", {}},
    {step_line, "<BRIGHT BLUE>X", {}},
    {step_line, "<BRIGHT CYAN>X", {}},
    {step_line, "<BRIGHT GREEN>X", {}},
    {step_line, "<BRIGHT MAGENTA>X", {}},
    {step_line, "<BRIGHT RED>X", {}},
    {step_line, "<BRIGHT WHITE>X", {}},
    {step_line, "<BROWN>X", {}},
    {step_line, "<CYAN>X", {}},
    {step_line, "<GRAY>X", {}},
    {step_line, "<GREEN>X", {}},
    {step_line, "<HIGHLIGHT>X", {}},
    {step_line, "<MAGENTA>X", {}},
    {step_line, "<NORMAL>X", {}},
    {step_line, "<RED>X", {}},
    {step_line, "<REVERSE>X", {}},
    {step_line, "<UNDERLINE>X", {}},
    {step_line, "<WHITE>X", {}},
    {step_line, "<YELLOW>X", {}},
    {step_end, nullptr, {}},
};
constexpr CellRun colour_word_cells[] = {
    {1, 1, 1, 0x00, "X"},  {2, 1, 1, 0x87, "X"},  {3, 1, 1, 0x01, "X"},  {4, 1, 1, 0x0F, "X"},
    {5, 1, 1, 0x09, "X"},  {6, 1, 1, 0x0B, "X"},  {7, 1, 1, 0x0A, "X"},  {8, 1, 1, 0x0D, "X"},
    {9, 1, 1, 0x0C, "X"},  {10, 1, 1, 0x0F, "X"}, {11, 1, 1, 0x06, "X"}, {12, 1, 1, 0x03, "X"},
    {13, 1, 1, 0x08, "X"}, {14, 1, 1, 0x02, "X"}, {15, 1, 1, 0x0F, "X"}, {16, 1, 1, 0x05, "X"},
    {17, 1, 1, 0x07, "X"}, {18, 1, 1, 0x04, "X"}, {19, 1, 1, 0x70, "X"}, {20, 1, 1, 0x07, "X"},
    {21, 1, 1, 0x07, "X"}, {22, 1, 1, 0x0E, "X"}, {0, 0, 0, 0, nullptr},
};
// The same words on a monochrome screen: colours fold onto black, white and bright white.
constexpr CellRun colour_word_mono_cells[] = {
    {1, 1, 1, 0x00, "X"},  {2, 1, 1, 0x87, "X"},  {3, 1, 1, 0x07, "X"},  {4, 1, 1, 0x0F, "X"},
    {5, 1, 1, 0x0F, "X"},  {6, 1, 1, 0x0F, "X"},  {7, 1, 1, 0x0F, "X"},  {8, 1, 1, 0x0F, "X"},
    {9, 1, 1, 0x0F, "X"},  {10, 1, 1, 0x0F, "X"}, {11, 1, 1, 0x07, "X"}, {12, 1, 1, 0x07, "X"},
    {13, 1, 1, 0x07, "X"}, {14, 1, 1, 0x07, "X"}, {15, 1, 1, 0x0F, "X"}, {16, 1, 1, 0x07, "X"},
    {17, 1, 1, 0x07, "X"}, {18, 1, 1, 0x07, "X"}, {19, 1, 1, 0x70, "X"}, {20, 1, 1, 0x11, "X"},
    {21, 1, 1, 0x07, "X"}, {22, 1, 1, 0x0F, "X"}, {0, 0, 0, 0, nullptr},
};

// Colours chosen by a tag last across the calls of one line and end with its reset_colours.
constexpr ScreenStep colour_lasts_steps[] = {
    {step_tagged, "<CYAN>ab", {}},     {step_tagged, "cd", {}}, {step_plain, "\r\n", {}},
    {step_reset_colours, nullptr, {}}, {step_tagged, "ef", {}}, {step_end, nullptr, {}},
};
constexpr CellRun colour_lasts_cells[] = {
    {1, 1, 0, 0x03, "abcd"},
    {2, 1, 0, 0x07, "ef"},
    {0, 0, 0, 0, nullptr},
};

// "<reverse>" on white on black: black on white, and a print_tagged that starts in white while
// reverse is on writes black instead; reset_colours ends it.
constexpr ScreenStep reverse_steps[] = {
    {step_tagged, "<REVERSE>A", {}},   {step_tagged, "<WHITE>B", {}}, {step_tagged, "C", {}},
    {step_reset_colours, nullptr, {}}, {step_tagged, "D", {}},        {step_end, nullptr, {}},
};
constexpr CellRun reverse_cells[] = {
    {1, 1, 1, 0x70, "A"}, {1, 2, 1, 0x77, "B"},  {1, 3, 1, 0x70, "C"},
    {1, 4, 1, 0x07, "D"}, {0, 0, 0, 0, nullptr},
};

// "<reverse>" on yellow on blue gives yellow on white and keeps blue as the default background,
// so "<normal>" gives yellow on blue.
constexpr ScreenStep reverse_yellow_steps[] = {
    {step_set_colours, nullptr, {14, 1}},
    {step_tagged, "<REVERSE>A", {}},
    {step_tagged, "<NORMAL>B", {}},
    {step_end, nullptr, {}},
};
constexpr CellRun reverse_yellow_cells[] = {
    {1, 1, 1, 0x7E, "A"},
    {1, 2, 1, 0x1E, "B"},
    {0, 0, 0, 0, nullptr},
};

// "<reverse>" keeps the background it replaces as the default, also for reset_colours.
constexpr ScreenStep reverse_default_steps[] = {
    {step_set_colours, nullptr, {14, 1}},
    {step_tagged, "<HIGHLIGHT><REVERSE>A<NORMAL>B", {}},
    {step_tagged, "<REVERSE>C", {}},
    {step_reset_colours, nullptr, {}},
    {step_tagged, "D", {}},
    {step_end, nullptr, {}},
};
constexpr CellRun reverse_default_cells[] = {
    {1, 1, 1, 0x7F, "A"}, {1, 2, 1, 0x0E, "B"},  {1, 3, 1, 0x7E, "C"},
    {1, 4, 1, 0x0E, "D"}, {0, 0, 0, 0, nullptr},
};

// "<normal>" returns to the colours of the line's start, blink off.
constexpr ScreenStep normal_steps[] = {
    {step_set_colours, nullptr, {2, 0}},
    {step_tagged, "<BLINK><HIGHLIGHT>A<NORMAL>B", {}},
    {step_end, nullptr, {}},
};
constexpr CellRun normal_cells[] = {
    {1, 1, 1, 0x8F, "A"},
    {1, 2, 1, 0x02, "B"},
    {0, 0, 0, 0, nullptr},
};

constexpr ScreenStep mono_steps[] = {
    {step_tagged, "<BLUE>A<BRIGHT RED>B", {}},
    {step_set_colours, nullptr, {9, 0}},
    {step_tagged, "C", {}},
    {step_end, nullptr, {}},
};
constexpr CellRun mono_cells[] = {
    {1, 1, 1, 0x07, "A"},
    {1, 2, 1, 0x0F, "B"},
    {1, 3, 1, 0x0F, "C"},
    {0, 0, 0, 0, nullptr},
};

// ---- The character paths --------------------------------------------------------------------

// Backspace and carriage return move the cursor and erase nothing; text wraps at the last column.
constexpr ScreenStep control_steps[] = {
    {step_tagged, "AB\bC", {}},       {step_move_cursor, nullptr, {1, 2}},
    {step_tagged, "abc\rX\b\bY", {}}, {step_move_cursor, nullptr, {79, 3}},
    {step_tagged, "<GREEN>WXYZ", {}}, {step_end, nullptr, {}},
};
constexpr CellRun control_cells[] = {
    {1, 1, 0, 0x07, "AC"}, {2, 1, 0, 0x07, "Ybc"}, {3, 79, 0, 0x02, "WX"},
    {4, 1, 0, 0x02, "YZ"}, {0, 0, 0, 0, nullptr},
};

// The plain path writes characters into cells that keep their colours.
constexpr ScreenStep plain_steps[] = {
    {step_fill_cells, "*", {14, 1, 1, 10, 1, 1}},
    {step_set_colours, nullptr, {4, 0}},
    {step_plain, "<RED>hi", {}},
    {step_end, nullptr, {}},
};
constexpr CellRun plain_cells[] = {
    {1, 1, 0, 0x1E, "<RED>hi"},
    {1, 8, 3, 0x1E, "*"},
    {0, 0, 0, 0, nullptr},
};

// A line feed on the bottom row moves the whole screen up one line.
constexpr ScreenStep scroll_steps[] = {
    {step_line, "top", {}},         {step_line, "second", {}}, {step_move_cursor, nullptr, {1, 25}},
    {step_line, "<RED>bottom", {}}, {step_end, nullptr, {}},
};
constexpr CellRun scroll_cells[] = {
    {1, 1, 0, 0x07, "second"},
    {24, 1, 0, 0x04, "bottom"},
    {25, 1, 6, 0x04, " "},
    {0, 0, 0, 0, nullptr},
};

// ---- Cursor, clearing, boxes, cells --------------------------------------------------------

constexpr ScreenStep move_cursor_steps[] = {
    {step_move_cursor, nullptr, {90, 30}},
    {step_tagged, "X", {}},
    {step_move_cursor, nullptr, {266, 259}}, // only the low bytes count: column 10, row 3
    {step_tagged, "Y", {}},
    {step_move_cursor, nullptr, {80, 25}}, // the bottom row itself stays
    {step_move_cursor, nullptr, {5, 25}},
    {step_tagged, "Z", {}},
    {step_move_cursor, nullptr, {7, 127}}, // 127 is still a row past the screen
    {step_tagged, "W", {}},
    {step_end, nullptr, {}},
};
constexpr CellRun move_cursor_cells[] = {
    {24, 80, 1, 0x07, "X"}, {3, 10, 1, 0x07, "Y"}, {25, 5, 1, 0x07, "Z"},
    {24, 7, 1, 0x07, "W"},  {0, 0, 0, 0, nullptr},
};

// clear_screen blanks in white on black whatever the colours, and homes the cursor.
constexpr ScreenStep clear_steps[] = {
    {step_fill_cells, "#", {15, 4, 25, 80, 1, 1}},
    {step_set_colours, nullptr, {14, 1}},
    {step_clear_screen, nullptr, {}},
    {step_tagged, "A", {}},
    {step_end, nullptr, {}},
};
constexpr CellRun clear_cells[] = {
    {1, 1, 1, 0x1E, "A"},   {1, 2, 79, 0x07, " "}, {13, 1, 80, 0x07, " "},
    {25, 1, 80, 0x07, " "}, {0, 0, 0, 0, nullptr},
};

// The banner box: yellow double frame on blue over rows 1 to 6, columns 10 to 69; the colours of
// before are in force after it, and the cursor stands behind the bottom-right corner.
constexpr ScreenStep banner_box_steps[] = {
    {step_set_colours, nullptr, {7, 1}},
    {step_draw_box, nullptr, {2, 14, 1, 6, 60, 10, 1}},
    {step_tagged, "Z", {}},
    {step_end, nullptr, {}},
};
constexpr CellRun banner_box_cells[] = {
    {1, 9, 1, 0x07, " "},      {1, 10, 1, 0x1E, "\xC9"}, {1, 11, 58, 0x1E, "\xCD"},
    {1, 69, 1, 0x1E, "\xBB"},  {1, 70, 1, 0x07, " "},    {2, 10, 1, 0x1E, "\xBA"},
    {2, 11, 58, 0x1E, " "},    {2, 69, 1, 0x1E, "\xBA"}, {5, 10, 1, 0x1E, "\xBA"},
    {5, 11, 58, 0x1E, " "},    {5, 69, 1, 0x1E, "\xBA"}, {6, 10, 1, 0x1E, "\xC8"},
    {6, 11, 58, 0x1E, "\xCD"}, {6, 69, 1, 0x1E, "\xBC"}, {6, 70, 1, 0x17, "Z"},
    {7, 10, 60, 0x07, " "},    {0, 0, 0, 0, nullptr},
};

// Style 1 is the single-line frame; on a monochrome screen a foreground 1 is drawn as 7.
constexpr ScreenStep single_box_steps[] = {
    {step_draw_box, nullptr, {1, 15, 4, 3, 5, 2, 8}},
    {step_end, nullptr, {}},
};
constexpr CellRun single_box_cells[] = {
    {8, 2, 0, 0x4F, "\xDA\xC4\xC4\xC4\xBF"},
    {9, 2, 0, 0x4F, "\xB3   \xB3"},
    {10, 2, 0, 0x4F, "\xC0\xC4\xC4\xC4\xD9"},
    {0, 0, 0, 0, nullptr},
};
constexpr ScreenStep mono_box_steps[] = {
    {step_draw_box, nullptr, {1, 1, 0, 3, 3, 1, 1}},
    {step_draw_box, nullptr, {1, 9, 0, 3, 3, 5, 1}},
    {step_end, nullptr, {}},
};
constexpr CellRun mono_box_cells[] = {
    {1, 1, 0, 0x07, "\xDA\xC4\xBF"},
    {1, 5, 0, 0x0F, "\xDA\xC4\xBF"},
    {0, 0, 0, 0, nullptr},
};

// fill_cells stores the first character of its text without the blink of text output; cursor
// and colours stay as they were, and cells beyond the right edge are not wrapped onto the next
// row.
constexpr ScreenStep fill_steps[] = {
    {step_tagged, "<BLINK>", {}},
    {step_fill_cells, "#xyz", {15, 1, 2, 3, 78, 24}},
    {step_fill_cells, "+", {0, 2, 1, 4, 79, 1}},
    {step_tagged, "A", {}},
    {step_end, nullptr, {}},
};
constexpr CellRun fill_cells_cells[] = {
    {24, 77, 1, 0x07, " "}, {24, 78, 3, 0x1F, "#"}, {25, 78, 3, 0x1F, "#"}, {1, 79, 2, 0x20, "+"},
    {2, 1, 2, 0x07, " "},   {1, 1, 1, 0x87, "A"},   {0, 0, 0, 0, nullptr},
};

// ---- The DOS console ---------------------------------------------------------------------------

// In DOS output a message reaches standard output without its tags; with standard output sent to
// a file, the screen is not touched.
constexpr ScreenStep dos_output_steps[] = {
    {step_dos_output, nullptr, {}}, {step_line, "<RED>HELLO ~<X> <YELLOW>THERE", {}},
    {step_plain, "plain\r\n", {}},  {step_screen_output, nullptr, {}},
    {step_tagged, "<GREEN>S", {}},  {step_end, nullptr, {}},
};
constexpr CellRun dos_output_cells[] = {
    {1, 1, 1, 0x02, "S"},
    {1, 2, 20, 0x07, " "},
    {2, 1, 20, 0x07, " "},
    {0, 0, 0, 0, nullptr},
};

constexpr ScreenCase screen_cases[] = {
    {"red_line", 0, red_line_steps, red_line_cells, 3, 1, nullptr},
    {"two_colours", 0, two_colours_steps, two_colours_cells, 2, 1, nullptr},
    {"yellow_any_case", 0, yellow_steps, yellow_cells, 6, 1, nullptr},
    {"not_a_tag", 0, not_a_tag_steps, not_a_tag_cells, 11, 1, nullptr},
    {"colour_words", 0, colour_word_steps, colour_word_cells, 23, 1, nullptr},
    {"colour_words_mono", 1, colour_word_steps, colour_word_mono_cells, 23, 1, nullptr},
    {"colour_lasts_the_line", 0, colour_lasts_steps, colour_lasts_cells, 2, 3, nullptr},
    {"reverse", 0, reverse_steps, reverse_cells, 1, 5, nullptr},
    {"reverse_yellow_on_blue", 0, reverse_yellow_steps, reverse_yellow_cells, 1, 3, nullptr},
    {"reverse_keeps_background", 0, reverse_default_steps, reverse_default_cells, 1, 5, nullptr},
    {"normal", 0, normal_steps, normal_cells, 1, 3, nullptr},
    {"monochrome", 1, mono_steps, mono_cells, 1, 4, nullptr},
    {"control_characters", 0, control_steps, control_cells, 4, 3, nullptr},
    {"plain_keeps_colours", 0, plain_steps, plain_cells, 1, 8, nullptr},
    {"scroll", 0, scroll_steps, scroll_cells, 25, 1, nullptr},
    {"move_cursor", 0, move_cursor_steps, move_cursor_cells, 24, 8, nullptr},
    {"clear_screen", 0, clear_steps, clear_cells, 1, 2, nullptr},
    {"banner_box", 0, banner_box_steps, banner_box_cells, 6, 71, nullptr},
    {"single_box", 0, single_box_steps, single_box_cells, 10, 7, nullptr},
    {"mono_box", 1, mono_box_steps, mono_box_cells, 3, 8, nullptr},
    {"fill_cells", 0, fill_steps, fill_cells_cells, 1, 2, nullptr},
    {"dos_output", 0, dos_output_steps, dos_output_cells, 1, 2, "HELLO <X> THERE\r\nplain\r\n"},
};

constexpr int screen_case_count = sizeof screen_cases / sizeof screen_cases[0];
