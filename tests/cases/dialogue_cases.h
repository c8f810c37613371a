// Titled boxes and the message box as data: a case is a list of calls and the cells expected
// afterwards. The unit tests replay them on the host; a DOS program replays the same tables and
// dumps the text buffer.
//
// Every case starts from the screen of screen_cases.h (blank in white on black, cursor at the top
// left, colour adapter, white on black), then runs its screen steps, then its dialogue steps.
#pragma once

#include "tests/cases/screen_cases.h"

#include <cstdint>

enum DialogueStepKind : uint8_t {
    box_end,    // ends the list of steps
    box_scheme, // set_dialogue_scheme (a[0] .. a[12])
    box_open,   // open_message_box (text, a[0] row, a[1] column, a[2] width, a[3] height)
    box_add,    // add_message_line (text)
    box_close,  // close_message_box
    box_titled, // draw_titled_box (text, a[0] row, a[1] column, a[2] width, a[3] height,
                //                  a[4] style)
};

struct DialogueStep {
    uint8_t kind;     // a DialogueStepKind
    const char* text; // title or message, or nullptr
    int16_t a[13];    // number arguments in call order
};

struct DialogueCase {
    const char* name;
    const ScreenStep* before; // screen steps first (nullptr: none)
    const DialogueStep* steps;
    const CellRun* cells;
};

// The scheduler's scheme: red frame with a solid top on white, bright white on red titles, black
// on white centred lines, growing boxes.
#define SCHEDULER_SCHEME                                                                           \
    { 15, 4, 0, 7, 15, 0, 4, 7, 4, 0, 1, 0, 1 }
// A plain double frame that does not grow, with the box effect and interior setting given.
#define STILL_SCHEME(effect, keep, explode)                                                        \
    { 15, 4, 0, 7, 15, 0, 4, 7, 2, effect, 1, keep, explode }

constexpr DialogueStep message_box_steps[] = {
    {box_scheme, nullptr, SCHEDULER_SCHEME},
    {box_open, "Message box...", {18, 10, 60, 8}},
    {box_end, nullptr, {}},
};
constexpr CellRun message_box_cells[] = {
    {17, 10, 60, 0x07, " "},    {18, 9, 1, 0x07, " "},
    {18, 10, 23, 0x74, "\xDB"}, {18, 33, 0, 0x4F, "Message box..."},
    {18, 47, 23, 0x74, "\xDB"}, {18, 70, 1, 0x07, " "},
    {19, 10, 1, 0x74, "\xB3"},  {19, 11, 58, 0x77, " "},
    {19, 69, 1, 0x74, "\xB3"},  {19, 70, 1, 0x07, " "},
    {22, 10, 1, 0x74, "\xB3"},  {22, 11, 58, 0x77, " "},
    {22, 69, 1, 0x74, "\xB3"},  {24, 10, 1, 0x74, "\xB3"},
    {24, 11, 58, 0x77, " "},    {24, 69, 1, 0x74, "\xB3"},
    {25, 9, 1, 0x07, " "},      {25, 10, 1, 0x74, "\xC0"},
    {25, 11, 58, 0x74, "\xC4"}, {25, 69, 1, 0x74, "\xD9"},
    {25, 70, 1, 0x07, " "},     {0, 0, 0, 0, nullptr},
};

// Seven messages in a box of six lines: the first has scrolled out, the newest is at the bottom.
constexpr DialogueStep seven_steps[] = {
    {box_scheme, nullptr, SCHEDULER_SCHEME},
    {box_open, "Message box...", {18, 10, 60, 8}},
    {box_add, "MESSAGE 1", {}},
    {box_add, "MESSAGE 2", {}},
    {box_add, "MESSAGE 3", {}},
    {box_add, "MESSAGE 4", {}},
    {box_add, "MESSAGE 5", {}},
    {box_add, "MESSAGE 6", {}},
    {box_add, "MESSAGE 7", {}},
    {box_close, nullptr, {}},
    {box_end, nullptr, {}},
};
constexpr CellRun seven_cells[] = {
    {18, 33, 0, 0x4F, "Message box..."},
    {19, 11, 24, 0x70, " "},
    {19, 35, 0, 0x70, "MESSAGE 2"},
    {19, 44, 25, 0x70, " "},
    {20, 35, 0, 0x70, "MESSAGE 3"},
    {21, 35, 0, 0x70, "MESSAGE 4"},
    {22, 35, 0, 0x70, "MESSAGE 5"},
    {23, 35, 0, 0x70, "MESSAGE 6"},
    {24, 11, 24, 0x70, " "},
    {24, 35, 0, 0x70, "MESSAGE 7"},
    {24, 44, 25, 0x70, " "},
    {24, 69, 1, 0x74, "\xB3"},
    {25, 11, 58, 0x74, "\xC4"},
    {0, 0, 0, 0, nullptr},
};

// A tagged line is centred on its raw characters, tags counted: it covers 51 cells, and the 7
// cells behind it keep what the older line left there.
constexpr DialogueStep green_steps[] = {
    {box_scheme, nullptr, SCHEDULER_SCHEME},
    {box_open, "Message box...", {18, 10, 60, 8}},
    {box_add, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", {}},
    {box_add, "<GREEN> *DAILY PROCESSED!", {}},
    {box_end, nullptr, {}},
};
constexpr CellRun green_cells[] = {
    {22, 11, 58, 0x77, " "},   {23, 11, 58, 0x70, "A"},
    {24, 11, 16, 0x70, " "},   {24, 27, 0, 0x72, " *DAILY PROCESSED!"},
    {24, 45, 17, 0x72, " "},   {24, 62, 7, 0x70, "A"},
    {24, 69, 1, 0x74, "\xB3"}, {0, 0, 0, 0, nullptr},
};

// A message of 70 characters is cut to the 58 of the text width; an empty one is a blank line.
constexpr DialogueStep cut_steps[] = {
    {box_scheme, nullptr, SCHEDULER_SCHEME},
    {box_open, "Message box...", {18, 10, 60, 8}},
    {box_add, "0123456789012345678901234567890123456789012345678901234567890123456789", {}},
    {box_add, "", {}},
    {box_end, nullptr, {}},
};
constexpr CellRun cut_cells[] = {
    {23, 11, 58, 0x70, "0123456789"},
    {23, 69, 1, 0x74, "\xB3"},
    {24, 11, 58, 0x70, " "},
    {0, 0, 0, 0, nullptr},
};

// A tag colours only its own line.
constexpr DialogueStep line_colour_steps[] = {
    {box_scheme, nullptr, SCHEDULER_SCHEME},
    {box_open, "Message box...", {18, 10, 60, 8}},
    {box_add, "<RED>ONE", {}},
    {box_add, "TWO", {}},
    {box_end, nullptr, {}},
};
constexpr CellRun line_colour_cells[] = {
    {23, 11, 25, 0x70, " "}, {23, 36, 0, 0x74, "ONE"}, {23, 39, 25, 0x74, " "},
    {23, 64, 5, 0x77, " "}, // behind the 53 cells of the tagged line the box interior stays
    {24, 11, 27, 0x70, " "}, {24, 38, 0, 0x70, "TWO"}, {24, 41, 28, 0x70, " "},
    {0, 0, 0, 0, nullptr},
};

// Lines aligned left and right; an alignment outside 0 to 2 is left.
constexpr DialogueStep align_steps[] = {
    {box_scheme, nullptr, {15, 4, 0, 7, 15, 0, 4, 7, 4, 0, 0, 0, 0}},
    {box_open, "Left", {1, 1, 20, 4}},
    {box_add, "HELLO", {}},
    {box_scheme, nullptr, {15, 4, 0, 7, 15, 0, 4, 7, 4, 0, 2, 0, 0}},
    {box_open, "Right", {1, 30, 20, 4}},
    {box_add, "HELLO", {}},
    {box_scheme, nullptr, {15, 4, 0, 7, 15, 0, 4, 7, 4, 0, 3, 0, 0}},
    {box_open, "Odd", {6, 1, 20, 4}},
    {box_add, "HELLO", {}},
    {box_end, nullptr, {}},
};
constexpr CellRun align_cells[] = {
    {3, 2, 0, 0x70, "HELLO"},  {3, 7, 13, 0x70, " "},    {3, 31, 13, 0x70, " "},
    {3, 44, 0, 0x70, "HELLO"}, {8, 2, 0, 0x70, "HELLO"}, {8, 7, 13, 0x70, " "},
    {0, 0, 0, 0, nullptr},
};

// ---- Titled boxes: shadows, interior, styles, titles -------------------------------------------

constexpr DialogueStep shadow_right_steps[] = {
    {box_scheme, nullptr, STILL_SCHEME(2, 0, 0)},
    {box_titled, "Hi", {5, 10, 20, 5, 2}},
    {box_end, nullptr, {}},
};
constexpr CellRun shadow_right_cells[] = {
    {5, 10, 0, 0x74, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"},
    {5, 19, 0, 0x4F, "Hi"},
    {5, 21, 0, 0x74, "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB"},
    {5, 30, 1, 0x07, " "},
    {6, 10, 1, 0x74, "\xBA"},
    {6, 11, 18, 0x77, " "},
    {6, 29, 1, 0x74, "\xBA"},
    {6, 30, 2, 0x00, " "},
    {6, 32, 1, 0x07, " "},
    {9, 10, 1, 0x74, "\xC8"},
    {9, 11, 18, 0x74, "\xCD"},
    {9, 29, 1, 0x74, "\xBC"},
    {9, 30, 2, 0x00, " "},
    {10, 11, 1, 0x07, " "},
    {10, 12, 20, 0x00, " "},
    {10, 32, 1, 0x07, " "},
    {0, 0, 0, 0, nullptr},
};

constexpr DialogueStep shadow_left_steps[] = {
    {box_scheme, nullptr, STILL_SCHEME(3, 0, 0)},
    {box_titled, "Hi", {5, 10, 20, 5, 2}},
    {box_end, nullptr, {}},
};
constexpr CellRun shadow_left_cells[] = {
    {5, 8, 2, 0x07, " "},   {5, 10, 1, 0x74, "\xC9"}, {6, 7, 1, 0x07, " "},  {6, 8, 2, 0x00, " "},
    {9, 8, 2, 0x00, " "},   {9, 10, 1, 0x74, "\xC8"}, {10, 7, 1, 0x07, " "}, {10, 8, 20, 0x00, " "},
    {10, 28, 3, 0x07, " "}, {6, 30, 2, 0x07, " "},    {0, 0, 0, 0, nullptr},
};

// Shadows that would leave the screen are not drawn.
constexpr DialogueStep no_shadow_steps[] = {
    {box_scheme, nullptr, STILL_SCHEME(2, 0, 0)}, {box_titled, "", {1, 61, 20, 4, 2}},
    {box_titled, "", {22, 1, 20, 4, 2}},          {box_scheme, nullptr, STILL_SCHEME(3, 0, 0)},
    {box_titled, "", {10, 2, 20, 4, 2}},          {box_end, nullptr, {}},
};
constexpr CellRun no_shadow_cells[] = {
    {1, 61, 1, 0x74, "\xC9"}, {5, 61, 20, 0x07, " "}, {21, 1, 22, 0x07, " "},
    {22, 21, 2, 0x07, " "},   {11, 1, 1, 0x07, " "},  {13, 2, 1, 0x74, "\xC8"},
    {14, 1, 22, 0x07, " "},   {0, 0, 0, 0, nullptr},
};

// Shadows at the edges: a shadow is drawn when the box ends above the bottom row and, on the
// right, before the last column, or, on the left, with two columns to spare; otherwise it is not.
constexpr DialogueStep shadow_edge_steps[] = {
    {box_scheme, nullptr, STILL_SCHEME(2, 0, 0)},
    {box_titled, "", {1, 60, 20, 4, 2}},  // would reach column 81
    {box_titled, "", {10, 59, 20, 4, 2}}, // reaches column 80
    {box_titled, "", {21, 1, 20, 4, 2}},  // ends on row 24
    {box_titled, "", {22, 30, 20, 4, 2}}, // ends on the bottom row
    {box_scheme, nullptr, STILL_SCHEME(3, 0, 0)},
    {box_titled, "", {1, 3, 10, 4, 2}},   // starts at column 3
    {box_titled, "", {21, 58, 10, 4, 2}}, // ends on row 24
    {box_titled, "", {22, 72, 8, 4, 2}},  // ends on the bottom row
    {box_end, nullptr, {}},
};
constexpr CellRun shadow_edge_cells[] = {
    {2, 80, 1, 0x07, " "},   {4, 80, 1, 0x07, " "},   {5, 60, 21, 0x07, " "},
    {10, 79, 2, 0x07, " "},  {11, 79, 2, 0x00, " "},  {13, 79, 2, 0x00, " "},
    {14, 60, 1, 0x07, " "},  {14, 61, 20, 0x00, " "}, {21, 21, 2, 0x07, " "},
    {22, 21, 2, 0x00, " "},  {25, 1, 2, 0x07, " "},   {25, 3, 20, 0x00, " "},
    {23, 50, 2, 0x07, " "},  {25, 50, 2, 0x07, " "},  {1, 1, 2, 0x07, " "},
    {2, 1, 2, 0x00, " "},    {4, 1, 2, 0x00, " "},    {5, 1, 10, 0x00, " "},
    {5, 11, 2, 0x07, " "},   {21, 56, 2, 0x07, " "},  {22, 56, 2, 0x00, " "},
    {25, 56, 10, 0x00, " "}, {25, 66, 2, 0x07, " "},  {23, 70, 2, 0x07, " "},
    {25, 70, 2, 0x07, " "},  {0, 0, 0, 0, nullptr},
};

constexpr ScreenStep prefill_steps[] = {
    {step_fill_cells, "x", {2, 4, 25, 80, 1, 1}},
    {step_end, nullptr, {}},
};

// Keep interior leaves what was inside the frame, unless the box grows or effect 1 blanks it.
constexpr DialogueStep interior_steps[] = {
    {box_scheme, nullptr, STILL_SCHEME(0, 1, 0)},
    {box_titled, "", {1, 1, 10, 4, 2}},
    {box_scheme, nullptr, STILL_SCHEME(0, 1, 1)},
    {box_titled, "", {1, 20, 10, 4, 2}},
    {box_scheme, nullptr, STILL_SCHEME(1, 1, 0)},
    {box_titled, "", {1, 40, 10, 4, 2}},
    {box_scheme, nullptr, STILL_SCHEME(0, 0, 0)},
    {box_titled, "", {10, 1, 10, 4, 2}},
    {box_end, nullptr, {}},
};
constexpr CellRun interior_cells[] = {
    {2, 1, 1, 0x74, "\xBA"}, {2, 2, 8, 0x42, "x"},  {3, 2, 8, 0x42, "x"},  {2, 21, 8, 0x77, " "},
    {3, 21, 8, 0x77, " "},   {2, 41, 8, 0x77, " "}, {3, 41, 8, 0x77, " "}, {11, 2, 8, 0x77, " "},
    {2, 11, 9, 0x42, "x"},   {0, 0, 0, 0, nullptr},
};

// Style 0 draws no box and no title; a style outside 1 to 68 draws style 1.
constexpr DialogueStep style_steps[] = {
    {box_scheme, nullptr, STILL_SCHEME(0, 0, 0)}, {box_titled, "Zero", {1, 1, 10, 3, 0}},
    {box_titled, "", {5, 1, 5, 3, 69}},           {box_titled, "", {5, 10, 5, 3, -1}},
    {box_titled, "", {5, 20, 5, 3, 3}},           {box_end, nullptr, {}},
};
constexpr CellRun style_cells[] = {
    {1, 1, 10, 0x07, " "},
    {2, 1, 10, 0x07, " "},
    {5, 1, 0, 0x74, "\xDA\xC4\xC4\xC4\xBF"},
    {6, 1, 0, 0x74, "\xB3"},
    {7, 1, 0, 0x74, "\xC0\xC4\xC4\xC4\xD9"},
    {5, 10, 0, 0x74, "\xDA\xC4\xC4\xC4\xBF"},
    {5, 20, 5, 0x74, "\xDB"},
    {6, 20, 1, 0x74, "\xDB"},
    {6, 24, 1, 0x74, "\xDB"},
    {7, 20, 5, 0x74, "\xDB"},
    {0, 0, 0, 0, nullptr},
};

// The title is centred on its visible characters, tags left out.
constexpr DialogueStep title_steps[] = {
    {box_scheme, nullptr, STILL_SCHEME(0, 0, 0)},
    {box_titled, "<YELLOW>Hi", {5, 10, 20, 5, 2}},
    {box_titled, "Odd", {12, 10, 21, 5, 2}},
    {box_titled, "Odd", {18, 10, 20, 5, 2}}, // halves taken apart: 10 + 10 - 1
    {box_end, nullptr, {}},
};
constexpr CellRun title_cells[] = {
    {5, 18, 1, 0x74, "\xCD"}, {5, 19, 0, 0x4E, "Hi"},    {5, 21, 1, 0x74, "\xCD"},
    {12, 19, 0, 0x4F, "Odd"}, {12, 22, 1, 0x74, "\xCD"}, {18, 18, 1, 0x74, "\xCD"},
    {18, 19, 0, 0x4F, "Odd"}, {0, 0, 0, 0, nullptr},
};

constexpr DialogueCase dialogue_cases[] = {
    {"message_box", nullptr, message_box_steps, message_box_cells},
    {"seven_messages", nullptr, seven_steps, seven_cells},
    {"green_centred", nullptr, green_steps, green_cells},
    {"cut_and_empty", nullptr, cut_steps, cut_cells},
    {"tag_colours_its_line", nullptr, line_colour_steps, line_colour_cells},
    {"alignment", nullptr, align_steps, align_cells},
    {"shadow_right", nullptr, shadow_right_steps, shadow_right_cells},
    {"shadow_left", nullptr, shadow_left_steps, shadow_left_cells},
    {"shadow_off_screen", nullptr, no_shadow_steps, no_shadow_cells},
    {"shadow_edges", nullptr, shadow_edge_steps, shadow_edge_cells},
    {"interior", prefill_steps, interior_steps, interior_cells},
    {"styles", nullptr, style_steps, style_cells},
    {"title_centring", nullptr, title_steps, title_cells},
};

// ---- The growing animation ---------------------------------------------------------------------

struct ExpectedBox {
    int16_t row;
    int16_t column;
    int16_t width;
    int16_t height;
};

// The boxes shown before the final one, in order.
struct ExplodeCase {
    const char* name;
    ExpectedBox final_box;
    ExpectedBox frames[8];
    int16_t count;
};

constexpr ExplodeCase explode_cases[] = {
    {"message_box",
     {18, 10, 60, 8},
     {{21, 37, 6, 3}, {20, 32, 16, 4}, {18, 24, 32, 8}, {18, 16, 48, 8}},
     4},
    {"wide_and_tall", {3, 6, 70, 20}, {{12, 38, 6, 3}, {9, 29, 24, 8}, {5, 17, 48, 16}}, 3},
    {"narrow",
     {2, 2, 10, 5},
     {{3, 4, 6, 3}, {2, 6, 3, 4}, {2, 5, 4, 5}, {2, 4, 6, 5}, {2, 3, 8, 5}},
     5},
};

#undef SCHEDULER_SCHEME
#undef STILL_SCHEME
