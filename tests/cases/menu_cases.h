// Menu boxes as data: a menu (scheme, header lines, options), the keys typed while it waits, the
// answer menu_box must give and the cells expected afterwards. The unit tests replay them on the
// host with the keys queued; the DOS screen check replays the same menus with the keys put into
// the BIOS keyboard buffer, and the button frames too. The mouse cases need the stand-in's
// driver, into which the host tests feed the states, so only the host runs them.
//
// Every case starts from the screen of screen_cases.h (blank in white on black, cursor at the top
// left, colour adapter, white on black). The prompt is always the scheduler's.
#pragma once

#include "tests/cases/screen_cases.h"

#include <cstdint>

inline constexpr const char* menu_prompt = "WHICH OPTION DO YOU WANT?";

// What a menu shows.
struct MenuInput {
    int16_t scheme[13];     // the dialogue scheme, in set_dialogue_scheme's order
    const char* header[4];  // header lines 1, 2, ...; nullptr leaves the element empty
    const char* options[5]; // options 1 to 5; nullptr is an empty option
};

// Keys as the DOS console gives them: a character, or 0 and a scan code. On DOS each key goes
// into the BIOS keyboard buffer, which holds 15.
struct MenuKeys {
    const char* bytes;
    uint8_t count;
};

#define MENU_KEYS(text)                                                                            \
    { text, static_cast<uint8_t>(sizeof(text) - 1) }

struct MenuCase {
    const char* name;
    const MenuInput* menu;
    int16_t abort_mode;
    MenuKeys keys;
    int16_t result;       // what menu_box returns
    const CellRun* cells; // cells afterwards, or nullptr
};

// A state of the mouse driver: position in pixels (8 a cell) and the button bits.
struct MouseStep {
    uint16_t x;
    uint16_t y;
    uint16_t buttons;
};

// The driver's position of a cell.
#define MOUSE_AT(row, column, buttons)                                                             \
    { ((column)-1) * 8, ((row)-1) * 8, buttons }

struct MenuMouseCase {
    const char* name;
    const MenuInput* menu;
    MouseStep steps[6]; // the states the driver reports, one a look
    int16_t count;
    int16_t result;
    const CellRun* cells; // nullptr: not checked
};

// The keys of the menus.
#define KEY_RIGHT "\0M"
#define KEY_LEFT "\0K"
#define KEY_UP "\0H"
#define KEY_DOWN "\0P"
#define KEY_HOME "\0G"
#define KEY_END "\0O"
#define KEY_SHIFT_TAB "\0\x0F"
#define KEY_F1 "\0;"
#define KEY_DELETE "\0S"

// The scheduler's scheme: red frame with a solid top on white, centred lines, growing boxes.
#define MENU_SCHEDULER_SCHEME                                                                      \
    { 15, 4, 0, 7, 15, 0, 4, 7, 4, 0, 1, 0, 1 }
// A single frame that does not grow, with the box background and alignment given.
#define MENU_STILL_SCHEME(background, alignment)                                                   \
    { 15, 4, 0, 7, 15, 0, 4, background, 1, 0, alignment, 0, 0 }

// ---- The scheduler's menu: box at column 26, row 10, 30 x 6 ------------------------------------

constexpr MenuInput example_menu = {
    MENU_SCHEDULER_SCHEME, {"Select your desired *CHOICE!"}, {"A", "B"}};

// Light from the left on white: 7Fh bright white, 70h black. The focus (15 on 0) is on A.
constexpr CellRun example_cells[] = {
    {9, 25, 32, 0x07, " "},     {10, 25, 1, 0x07, " "},
    {10, 26, 3, 0x74, "\xDB"},  {10, 29, 0, 0x4F, "WHICH OPTION DO YOU WANT?"},
    {10, 54, 2, 0x74, "\xDB"},  {10, 56, 1, 0x07, " "},
    {11, 26, 1, 0x74, "\xB3"},  {11, 27, 0, 0x70, "Select your desired *CHOICE!"},
    {11, 55, 1, 0x74, "\xB3"},  {12, 26, 1, 0x74, "\xB3"},
    {12, 27, 11, 0x77, " "},    {12, 38, 2, 0x7F, "\xDA\xC4"},
    {12, 40, 1, 0x70, "\xBF"},  {12, 41, 2, 0x7F, "\xDA\xC4"},
    {12, 43, 1, 0x70, "\xBF"},  {12, 44, 11, 0x77, " "},
    {12, 55, 1, 0x74, "\xB3"},  {13, 25, 1, 0x07, " "},
    {13, 26, 1, 0x74, "\xB3"},  {13, 27, 11, 0x77, " "},
    {13, 38, 1, 0x7F, "\xB3"},  {13, 39, 1, 0x0F, "A"},
    {13, 40, 1, 0x70, "\xB3"},  {13, 41, 1, 0x7F, "\xB3"},
    {13, 42, 1, 0x70, "B"},     {13, 43, 1, 0x70, "\xB3"},
    {13, 44, 11, 0x77, " "},    {13, 55, 1, 0x74, "\xB3"},
    {13, 56, 1, 0x07, " "},     {14, 26, 1, 0x74, "\xB3"},
    {14, 38, 1, 0x7F, "\xC0"},  {14, 39, 2, 0x70, "\xC4\xD9"},
    {14, 41, 1, 0x7F, "\xC0"},  {14, 42, 2, 0x70, "\xC4\xD9"},
    {14, 55, 1, 0x74, "\xB3"},  {15, 26, 1, 0x74, "\xC0"},
    {15, 27, 28, 0x74, "\xC4"}, {15, 55, 1, 0x74, "\xD9"},
    {16, 25, 32, 0x07, " "},    {0, 0, 0, 0, nullptr},
};

// The same with a hot key on the second option.
constexpr MenuInput example_hot_menu = {
    MENU_SCHEDULER_SCHEME, {"Select your desired *CHOICE!"}, {"A", "&B"}};

// Three words: the third is option 5, the options between are empty.
constexpr MenuInput three_words_menu = {MENU_SCHEDULER_SCHEME,
                                        {"Select your desired *CHOICE!"},
                                        {"ONE ", "TWO ", nullptr, nullptr, "THREE"}};

// ---- Five options: 39 columns wide from column 21, buttons touching ------------------------

constexpr MenuInput five_menu = {MENU_SCHEDULER_SCHEME,
                                 {"Select your desired *CHOICE!"},
                                 {"ONE ", "TWO ", "THREE ", "FOUR ", "FIVE"}};

constexpr CellRun five_cells[] = {
    {10, 20, 1, 0x07, " "},
    {10, 21, 1, 0x74, "\xDB"},
    {10, 59, 1, 0x74, "\xDB"},
    {10, 60, 1, 0x07, " "},
    {11, 26, 0, 0x70, "Select your desired *CHOICE!"},
    {12, 22, 2, 0x77, " "},
    {12, 24, 1, 0x7F, "\xDA"},
    {12, 25, 4, 0x7F, "\xC4"},
    {12, 29, 1, 0x70, "\xBF"},
    {12, 30, 1, 0x7F, "\xDA"},
    {12, 35, 1, 0x70, "\xBF"},
    {12, 36, 1, 0x7F, "\xDA"},
    {12, 43, 1, 0x70, "\xBF"},
    {12, 44, 1, 0x7F, "\xDA"},
    {12, 50, 1, 0x70, "\xBF"},
    {12, 51, 5, 0x7F, "\xDA\xC4\xC4\xC4\xC4"},
    {12, 56, 1, 0x70, "\xBF"},
    {12, 57, 2, 0x77, " "},
    {13, 22, 2, 0x77, " "},
    {13, 24, 1, 0x7F, "\xB3"},
    {13, 25, 0, 0x0F, "ONE "},
    {13, 29, 1, 0x70, "\xB3"},
    {13, 30, 1, 0x7F, "\xB3"},
    {13, 31, 0, 0x70, "TWO "},
    {13, 35, 1, 0x70, "\xB3"},
    {13, 37, 0, 0x70, "THREE "},
    {13, 45, 0, 0x70, "FOUR "},
    {13, 52, 0, 0x70, "FIVE"},
    {13, 56, 1, 0x70, "\xB3"},
    {13, 57, 2, 0x77, " "},
    {14, 24, 1, 0x7F, "\xC0"},
    {14, 25, 4, 0x70, "\xC4"},
    {14, 29, 1, 0x70, "\xD9"},
    {14, 51, 1, 0x7F, "\xC0"},
    {14, 52, 5, 0x70, "\xC4\xC4\xC4\xC4\xD9"},
    {15, 21, 1, 0x74, "\xC0"},
    {15, 59, 1, 0x74, "\xD9"},
    {0, 0, 0, 0, nullptr},
};

// ---- Hot keys on a dark box: "&" hidden, the next character bright white ---------------------

constexpr MenuInput ampersand_menu = {
    {15, 4, 0, 7, 15, 0, 4, 1, 2, 0, 1, 0, 0}, {"PICK"}, {"&ONE", "T&WO"}};

// The focus on the first button: its hot key not highlighted; T 7 on blue, W 15 on blue. The
// frames: bright white and black on blue.
constexpr CellRun ampersand_cells[] = {
    {11, 39, 0, 0x70, "PICK"},
    {12, 34, 2, 0x11, " "},
    {12, 36, 1, 0x1F, "\xDA"},
    {12, 37, 3, 0x1F, "\xC4"},
    {12, 40, 1, 0x10, "\xBF"},
    {13, 34, 2, 0x11, " "},
    {13, 36, 1, 0x1F, "\xB3"},
    {13, 37, 0, 0x0F, "ONE"},
    {13, 40, 1, 0x10, "\xB3"},
    {13, 41, 1, 0x1F, "\xB3"},
    {13, 42, 1, 0x17, "T"},
    {13, 43, 1, 0x1F, "W"},
    {13, 44, 1, 0x17, "O"},
    {13, 45, 1, 0x10, "\xB3"},
    {13, 46, 2, 0x11, " "},
    {14, 36, 1, 0x1F, "\xC0"},
    {14, 37, 4, 0x10, "\xC4\xC4\xC4\xD9"},
    {0, 0, 0, 0, nullptr},
};

// The focus moved on: the first button's hot key shows, the second is all focus colours.
constexpr CellRun ampersand_tab_cells[] = {
    {13, 37, 1, 0x1F, "O"},
    {13, 38, 2, 0x17, "NE"},
    {13, 42, 0, 0x0F, "TWO"},
    {0, 0, 0, 0, nullptr},
};

// Two "&": both hidden, both following characters highlighted, the width one less than the
// visible length, filled with a blank. A colour tag in an option is text, cut to the width that
// visible_length gives.
constexpr MenuInput odd_texts_menu = {
    {15, 4, 0, 7, 15, 0, 4, 1, 2, 0, 1, 0, 0}, {"ODD"}, {"&A&B", "<RED>AB"}};

constexpr CellRun odd_texts_cells[] = {
    {13, 36, 1, 0x1F, "\xB3"}, {13, 37, 0, 0x1F, "AB"},   {13, 39, 1, 0x17, " "},
    {13, 40, 1, 0x10, "\xB3"}, {13, 41, 1, 0x1F, "\xB3"}, {13, 42, 0, 0x0F, "<R"},
    {13, 44, 1, 0x10, "\xB3"}, {0, 0, 0, 0, nullptr},
};

// ---- Option colours by box background ----------------------------------------------------------

// Box at column 34, 14 x 6; buttons with their texts at columns 38 and 42 of row 13.
#define COLOUR_MENU(background)                                                                    \
    {                                                                                              \
        MENU_STILL_SCHEME(background, 1), {"COLOURS"}, {                                           \
            "&AB", "&CD"                                                                           \
        }                                                                                          \
    }

constexpr MenuInput colours_15_menu = COLOUR_MENU(15);
constexpr MenuInput colours_2_menu = COLOUR_MENU(2);
constexpr MenuInput colours_3_menu = COLOUR_MENU(3);
constexpr MenuInput colours_4_menu = COLOUR_MENU(4);
constexpr MenuInput colours_0_menu = COLOUR_MENU(0);

// The second button's frame corners (light, dark), its hot key and its text.
#define COLOUR_CELLS(light, dark, hot, text)                                                       \
    {                                                                                              \
        {13, 38, 0, 0x0F, "AB"}, {12, 41, 1, light, "\xDA"}, {12, 44, 1, dark, "\xBF"},            \
            {14, 41, 1, light, "\xC0"}, {14, 44, 1, dark, "\xD9"}, {13, 42, 1, hot, "C"},          \
            {13, 43, 1, text, "D"}, {0, 0, 0, 0, nullptr},                                         \
    }

// Light backgrounds show option texts in black, hot keys too; frames of a white box are lit in
// gray; frames on black are shaded in gray.
constexpr CellRun colours_15_cells[] = COLOUR_CELLS(0xF8, 0xF0, 0xF0, 0xF0);
constexpr CellRun colours_2_cells[] = COLOUR_CELLS(0x2F, 0x20, 0x20, 0x20);
constexpr CellRun colours_3_cells[] = COLOUR_CELLS(0x3F, 0x30, 0x30, 0x30);
constexpr CellRun colours_4_cells[] = COLOUR_CELLS(0x4F, 0x40, 0x4F, 0x47);
constexpr CellRun colours_0_cells[] = COLOUR_CELLS(0x0F, 0x08, 0x0F, 0x07);

// ---- Several header lines, each alignment ----------------------------------------------------

// Box at column 27, row 9, 27 x 8; header rows 10 to 12; the "OK" button's text at column 39 of
// row 14. The second line is red, placed by its length without the tag.
#define ALIGN_MENU(alignment)                                                                      \
    {                                                                                              \
        MENU_STILL_SCHEME(7, alignment),                                                           \
            {"FIRST LINE", "<RED>SECOND", "THE THIRD LINE IS LONGEST"}, {                          \
            "OK"                                                                                   \
        }                                                                                          \
    }

constexpr MenuInput align_left_menu = ALIGN_MENU(0);
constexpr MenuInput align_centre_menu = ALIGN_MENU(1);
constexpr MenuInput align_right_menu = ALIGN_MENU(2);

constexpr CellRun align_left_cells[] = {
    {9, 27, 1, 0x74, "\xDA"},  {10, 28, 0, 0x70, "FIRST LINE"},
    {10, 38, 15, 0x77, " "},   {11, 28, 0, 0x74, "SECOND"},
    {11, 34, 19, 0x77, " "},   {12, 28, 0, 0x70, "THE THIRD LINE IS LONGEST"},
    {13, 38, 1, 0x7F, "\xDA"}, {14, 39, 0, 0x0F, "OK"},
    {16, 27, 1, 0x74, "\xC0"}, {16, 53, 1, 0x74, "\xD9"},
    {17, 27, 27, 0x07, " "},   {0, 0, 0, 0, nullptr},
};
constexpr CellRun align_centre_cells[] = {
    {10, 28, 7, 0x77, " "},
    {10, 35, 0, 0x70, "FIRST LINE"},
    {10, 45, 8, 0x77, " "},
    {11, 28, 9, 0x77, " "},
    {11, 37, 0, 0x74, "SECOND"},
    {11, 43, 10, 0x77, " "},
    {12, 28, 0, 0x70, "THE THIRD LINE IS LONGEST"},
    {14, 39, 0, 0x0F, "OK"},
    {0, 0, 0, 0, nullptr},
};
constexpr CellRun align_right_cells[] = {
    {10, 28, 15, 0x77, " "},
    {10, 43, 0, 0x70, "FIRST LINE"},
    {10, 53, 1, 0x74, "\xB3"},
    {11, 28, 19, 0x77, " "},
    {11, 47, 0, 0x74, "SECOND"},
    {11, 53, 1, 0x74, "\xB3"},
    {12, 28, 0, 0x70, "THE THIRD LINE IS LONGEST"},
    {14, 39, 0, 0x0F, "OK"},
    {0, 0, 0, 0, nullptr},
};

// ---- No options; no header ---------------------------------------------------------------------

// Height H + 2: rows 12 to 14, the header between title and bottom edge, no buttons.
constexpr MenuInput no_options_menu = {MENU_SCHEDULER_SCHEME, {"Select your desired FILE!"}, {}};

constexpr CellRun no_options_cells[] = {
    {11, 26, 29, 0x07, " "},    {12, 26, 1, 0x07, " "},
    {12, 27, 1, 0x74, "\xDB"},  {12, 28, 0, 0x4F, "WHICH OPTION DO YOU WANT?"},
    {12, 53, 1, 0x74, "\xDB"},  {12, 54, 1, 0x07, " "},
    {13, 27, 1, 0x74, "\xB3"},  {13, 28, 0, 0x70, "Select your desired FILE!"},
    {13, 53, 1, 0x74, "\xB3"},  {14, 27, 1, 0x74, "\xC0"},
    {14, 28, 25, 0x74, "\xC4"}, {14, 53, 1, 0x74, "\xD9"},
    {15, 26, 29, 0x07, " "},    {0, 0, 0, 0, nullptr},
};

// Header line 1 empty: nothing is drawn, even with a second line and options.
constexpr MenuInput no_header_menu = {MENU_SCHEDULER_SCHEME, {nullptr, "SECOND LINE"}, {"A", "B"}};

constexpr CellRun blank_screen_cells[] = {
    {8, 1, 80, 0x07, " "},  {9, 1, 80, 0x07, " "},  {10, 1, 80, 0x07, " "}, {11, 1, 80, 0x07, " "},
    {12, 1, 80, 0x07, " "}, {13, 1, 80, 0x07, " "}, {14, 1, 80, 0x07, " "}, {15, 1, 80, 0x07, " "},
    {16, 1, 80, 0x07, " "}, {17, 1, 80, 0x07, " "}, {0, 0, 0, 0, nullptr},
};

// ---- The choice by keys
// --------------------------------------------------------------------------

// Box at column 17, 47 x 6. Hot keys A, B, A, C and P; the texts on row 13 at columns 21, 28, 36,
// 45 and 53.
constexpr MenuInput fruit_menu = {
    MENU_STILL_SCHEME(7, 1), {"FRUIT"}, {"&APPLE", "&BANANA", "&AVOCADO", "&CHERRY", "A&PRICOT"}};

// Chosen by Tab, Tab, Enter: the focus stays on the third button, raised again.
constexpr CellRun fruit_third_cells[] = {
    {12, 20, 1, 0x7F, "\xDA"},   {13, 21, 0, 0x70, "APPLE"},   {13, 28, 0, 0x70, "BANANA"},
    {12, 35, 1, 0x7F, "\xDA"},   {12, 36, 7, 0x7F, "\xC4"},    {12, 43, 1, 0x70, "\xBF"},
    {13, 35, 1, 0x7F, "\xB3"},   {13, 36, 0, 0x0F, "AVOCADO"}, {13, 43, 1, 0x70, "\xB3"},
    {14, 35, 1, 0x7F, "\xC0"},   {14, 36, 7, 0x70, "\xC4"},    {14, 43, 1, 0x70, "\xD9"},
    {13, 45, 0, 0x70, "CHERRY"}, {0, 0, 0, 0, nullptr},
};

constexpr MenuCase menu_cases[] = {
    // Layout and colours; Escape leaves the menu as it was drawn.
    {"example_layout", &example_menu, 1, MENU_KEYS("\x1b"), 0, example_cells},
    {"five_options", &five_menu, 1, MENU_KEYS("\x1b"), 0, five_cells},
    {"ampersand_hidden", &ampersand_menu, 1, MENU_KEYS("\x1b"), 0, ampersand_cells},
    {"ampersand_unfocused", &ampersand_menu, 1, MENU_KEYS("\t\x1b"), 0, ampersand_tab_cells},
    {"two_ampersands_and_a_tag", &odd_texts_menu, 1, MENU_KEYS("\t\x1b"), 0, odd_texts_cells},
    {"colours_on_15", &colours_15_menu, 1, MENU_KEYS("\x1b"), 0, colours_15_cells},
    {"colours_on_2", &colours_2_menu, 1, MENU_KEYS("\x1b"), 0, colours_2_cells},
    {"colours_on_3", &colours_3_menu, 1, MENU_KEYS("\x1b"), 0, colours_3_cells},
    {"colours_on_4", &colours_4_menu, 1, MENU_KEYS("\x1b"), 0, colours_4_cells},
    {"colours_on_0", &colours_0_menu, 1, MENU_KEYS("\x1b"), 0, colours_0_cells},
    {"header_left", &align_left_menu, 1, MENU_KEYS("\x1b"), 0, align_left_cells},
    {"header_centred", &align_centre_menu, 1, MENU_KEYS("\x1b"), 0, align_centre_cells},
    {"header_right", &align_right_menu, 1, MENU_KEYS("\x1b"), 0, align_right_cells},
    {"no_options", &no_options_menu, 1, MENU_KEYS(""), 0, no_options_cells},
    {"no_options_abort_mode_0", &no_options_menu, 0, MENU_KEYS(""), 0, no_options_cells},
    {"no_header", &no_header_menu, 1, MENU_KEYS(""), -1, blank_screen_cells},
    // Letters without hot keys do nothing; with one, either case chooses at once.
    {"letters_without_hot_keys", &example_menu, 1, MENU_KEYS("abAB\r"), 1, nullptr},
    {"hot_key_small", &example_hot_menu, 1, MENU_KEYS("b"), 2, nullptr},
    {"hot_key_capital", &example_hot_menu, 1, MENU_KEYS("B"), 2, nullptr},
    // The answer is the option's place: empty options count.
    {"three_words_enter", &three_words_menu, 1, MENU_KEYS("\r"), 1, nullptr},
    {"three_words_last", &three_words_menu, 1, MENU_KEYS(KEY_RIGHT KEY_RIGHT "\r"), 5, nullptr},
    // The selection keys.
    {"enter", &fruit_menu, 1, MENU_KEYS("\r"), 1, nullptr},
    {"right", &fruit_menu, 1, MENU_KEYS(KEY_RIGHT "\r"), 2, nullptr},
    {"right_wraps_to_first", &fruit_menu, 1,
     MENU_KEYS(KEY_RIGHT KEY_RIGHT KEY_RIGHT KEY_RIGHT KEY_RIGHT "\r"), 1, nullptr},
    {"left_wraps_to_last", &fruit_menu, 1, MENU_KEYS(KEY_LEFT "\r"), 5, nullptr},
    {"left_twice", &fruit_menu, 1, MENU_KEYS(KEY_LEFT KEY_LEFT "\r"), 4, nullptr},
    {"tab_twice", &fruit_menu, 1, MENU_KEYS("\t\t\r"), 3, fruit_third_cells},
    {"tab_wraps", &fruit_menu, 1, MENU_KEYS("\t\t\t\t\t\r"), 1, nullptr},
    {"shift_tab_wraps", &fruit_menu, 1, MENU_KEYS(KEY_SHIFT_TAB "\r"), 5, nullptr},
    {"shift_tab_back", &fruit_menu, 1, MENU_KEYS("\t\t" KEY_SHIFT_TAB "\r"), 2, nullptr},
    {"end", &fruit_menu, 1, MENU_KEYS(KEY_END "\r"), 5, nullptr},
    {"end_then_home", &fruit_menu, 1, MENU_KEYS(KEY_END KEY_HOME "\r"), 1, nullptr},
    {"up_and_down_stay_on_one_row", &fruit_menu, 1, MENU_KEYS(KEY_RIGHT KEY_UP KEY_DOWN "\r"), 2,
     nullptr},
    {"hot_key_after_the_focus", &fruit_menu, 1, MENU_KEYS("a"), 3, nullptr},
    {"hot_key_capital_letter", &fruit_menu, 1, MENU_KEYS("A"), 3, nullptr},
    {"hot_key_wraps_round", &fruit_menu, 1, MENU_KEYS("\t\ta"), 1, nullptr},
    {"hot_key_ends_with_the_focus", &fruit_menu, 1, MENU_KEYS("\tb"), 2, nullptr},
    {"hot_key_inside_the_text", &fruit_menu, 1, MENU_KEYS("p"), 5, nullptr},
    {"hot_key_fourth", &fruit_menu, 1, MENU_KEYS("C"), 4, nullptr},
    {"other_keys_ignored", &fruit_menu, 1, MENU_KEYS("z1 " KEY_F1 KEY_DELETE "\r"), 1, nullptr},
    // Abandoning.
    {"escape_abort_mode_1", &fruit_menu, 1, MENU_KEYS(KEY_RIGHT "\x1b"), 0, nullptr},
    {"escape_abort_mode_0_starts_again", &fruit_menu, 0, MENU_KEYS(KEY_RIGHT "\x1b\r"), 1, nullptr},
    {"escape_abort_mode_0_then_tab", &fruit_menu, 0, MENU_KEYS("\x1b\t\r"), 2, nullptr},
    {"key_while_pressed_abandons", &fruit_menu, 1, MENU_KEYS("\rx"), 0, nullptr},
    {"hot_key_then_key_abandons", &fruit_menu, 1, MENU_KEYS("c\r"), 0, nullptr},
};

// ---- Button frames -----------------------------------------------------------------------------

// draw_button_frame at row 5, column 10, 5 wide, with a box background and effect; the attributes
// of the eight parts in frame order.
struct ButtonFrameCase {
    const char* name;
    int16_t background;
    int16_t effect;
    uint8_t pressed;
    uint8_t parts[8]; // top-left, top, top-right, left, right, bottom-left, bottom, bottom-right
};

constexpr ButtonFrameCase button_frame_cases[] = {
    {"raised", 7, 0, 0, {0x7F, 0x7F, 0x70, 0x7F, 0x70, 0x7F, 0x70, 0x70}},
    {"pressed", 7, 0, 1, {0x70, 0x70, 0x7F, 0x70, 0x7F, 0x70, 0x7F, 0x7F}},
    {"raised_lit_from_the_right", 7, 3, 0, {0x70, 0x7F, 0x7F, 0x70, 0x7F, 0x70, 0x70, 0x7F}},
    {"pressed_lit_from_the_right", 7, 3, 1, {0x7F, 0x70, 0x70, 0x7F, 0x70, 0x7F, 0x7F, 0x70}},
    {"raised_on_white", 15, 0, 0, {0xF8, 0xF8, 0xF0, 0xF8, 0xF0, 0xF8, 0xF0, 0xF0}},
    {"raised_on_black", 0, 0, 0, {0x0F, 0x0F, 0x08, 0x0F, 0x08, 0x0F, 0x08, 0x08}},
    {"pressed_on_black", 0, 0, 1, {0x08, 0x08, 0x0F, 0x08, 0x0F, 0x08, 0x0F, 0x0F}},
    {"shadow_right_lights_from_the_left",
     7,
     2,
     0,
     {0x7F, 0x7F, 0x70, 0x7F, 0x70, 0x7F, 0x70, 0x70}},
};

// The frame's cells: the style 1 characters in the parts' attributes; the interior untouched.
inline void button_frame_cells(const ButtonFrameCase& c, CellRun* cells) {
    const uint8_t* p = c.parts;
    const CellRun runs[] = {
        {5, 10, 1, p[0], "\xDA"}, {5, 11, 3, p[1], "\xC4"}, {5, 14, 1, p[2], "\xBF"},
        {6, 10, 1, p[3], "\xB3"}, {6, 11, 3, 0x07, " "},    {6, 14, 1, p[4], "\xB3"},
        {7, 10, 1, p[5], "\xC0"}, {7, 11, 3, p[6], "\xC4"}, {7, 14, 1, p[7], "\xD9"},
        {0, 0, 0, 0, nullptr},
    };
    for (unsigned i = 0; i < sizeof runs / sizeof runs[0]; ++i)
        cells[i] = runs[i];
}

constexpr int button_frame_cell_runs = 10;

// ---- The mouse (host only) -----------------------------------------------------------------

// The fruit menu's buttons on row 13: APPLE 21 to 25 (26 is its right frame, still its own),
// BANANA 28 to 33, AVOCADO 36 to 42.
constexpr CellRun mouse_third_cells[] = {
    {13, 21, 0, 0x70, "APPLE"},
    {13, 28, 0, 0x70, "BANANA"},
    {13, 36, 0, 0x0F, "AVOCADO"},
    {0, 0, 0, 0, nullptr},
};

constexpr MenuMouseCase menu_mouse_cases[] = {
    {"click", &fruit_menu, {MOUSE_AT(13, 30, 1), MOUSE_AT(13, 30, 0)}, 2, 2, nullptr},
    {"drag_across_and_release",
     &fruit_menu,
     {MOUSE_AT(13, 22, 1), MOUSE_AT(13, 30, 1), MOUSE_AT(13, 38, 1), MOUSE_AT(13, 38, 0)},
     4,
     3,
     mouse_third_cells},
    {"drag_back",
     &fruit_menu,
     {MOUSE_AT(13, 38, 1), MOUSE_AT(13, 30, 1), MOUSE_AT(13, 22, 1), MOUSE_AT(13, 22, 0)},
     4,
     1,
     nullptr},
    // The release chooses by where the button was last down, not where it comes up.
    {"released_elsewhere",
     &fruit_menu,
     {MOUSE_AT(13, 38, 1), MOUSE_AT(13, 50, 0)},
     2,
     3,
     mouse_third_cells},
    // Dragged off the buttons before the release: nothing is chosen (at the end of the input an
    // Escape abandons the menu).
    {"dragged_off",
     &fruit_menu,
     {MOUSE_AT(13, 30, 1), MOUSE_AT(11, 30, 1), MOUSE_AT(11, 30, 0)},
     3,
     0,
     nullptr},
    // The cell after a text counts (text column + width: the first button's right frame); the
    // second button's left frame and its top row do not.
    {"frame_cells",
     &fruit_menu,
     {MOUSE_AT(13, 27, 1), MOUSE_AT(13, 27, 0), MOUSE_AT(12, 30, 1), MOUSE_AT(12, 30, 0),
      MOUSE_AT(13, 26, 1), MOUSE_AT(13, 26, 0)},
     6,
     1,
     nullptr},
    {"right_button_ignored",
     &fruit_menu,
     {MOUSE_AT(13, 30, 2), MOUSE_AT(13, 30, 0)},
     2,
     0,
     nullptr},
};
