// The menu box: a titled box centred on the screen with header lines and a row of up to five
// option buttons, driven by the keyboard and the mouse, that returns the option chosen.
#pragma once

#include "services/system/strings.h"

#include <cstdint>

// Elements of the two arrays a menu reads: header lines and options.
constexpr int16_t menu_header_lines = 51;
constexpr int16_t menu_option_count = 5;

// One option button, as the menu places it.
struct OptionButton {
    int16_t option;   // place of the option in the options array, 1 to 5
    const char* text; // the option's text, "&" marks included
    int16_t row;      // row of the text
    int16_t column;   // column of the text's first character
    int16_t width;    // visible length, less 1 when the text holds a "&"
};

// Whether a mouse driver answers; it is looked for at the first menu of a run.
enum MouseDriverState : uint8_t {
    mouse_not_looked_for = 0,
    mouse_found = 1,
    mouse_missing = 2,
};

extern uint8_t mouse_driver_state;

// Draws the 3-row frame of an option button in style 1 characters: lit from the left (from the
// right with box effect 3) when raised, the other way round when pressed. Ends in white on black.
void draw_button_frame(int16_t row, int16_t column, int16_t width, int pressed);

// Shows the menu of menu_header (lines up to the first empty one) and menu_options (empty ones
// are not offered) with the prompt as title, and returns the place of the option chosen (1 to 5),
// 0 when the choice is abandoned (abort mode 0: Escape starts the choice again) or no option is
// offered, -1 when header line 1 is empty. The box stays on the screen.
int16_t menu_box(const char* prompt, int16_t abort_mode, StringArray menu_header,
                 StringArray menu_options);
