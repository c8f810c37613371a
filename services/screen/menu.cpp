// The menu box: layout, option buttons, the choice by keys and mouse, and the result.
#include "services/screen/menu.h"

#include "platform/platform.h"
#include "services/screen/dialogue.h"
#include "services/screen/screen.h"
#include "services/screen/timing.h"

uint8_t mouse_driver_state = mouse_not_looked_for;

namespace {

constexpr uint8_t key_enter = 0x0D;
constexpr uint8_t key_escape = 0x1B;
constexpr uint8_t key_tab = 0x09;
constexpr uint8_t scan_shift_tab = 0x0F;
constexpr uint8_t scan_home = 0x47;
constexpr uint8_t scan_up = 0x48;
constexpr uint8_t scan_left = 0x4B;
constexpr uint8_t scan_right = 0x4D;
constexpr uint8_t scan_end = 0x4F;
constexpr uint8_t scan_down = 0x50;

// Weight of a row against a column in the distance between two buttons.
constexpr int16_t row_weight = 128;
// Clock ticks a chosen button stays pressed, during which a key abandons the choice.
constexpr uint16_t pressed_ticks = 3;

// Where the menu box and its buttons are.
struct MenuLayout {
    int16_t header_lines; // header lines shown
    int16_t row;          // top row of the box
    int16_t column;       // left column of the box
    int16_t width;
    int16_t height;
    int16_t total; // columns of the button group: each button's width + 2
};

OptionButton buttons[menu_option_count];
int16_t button_count = 0;

// What the focus moves to or a key asks for.
enum MenuAction : uint8_t {
    action_none,    // nothing to do
    action_choose,  // the focused button is chosen
    action_abandon, // the choice is abandoned
};

int contains_ampersand(const char* text) {
    for (int16_t i = 0; text[i]; ++i)
        if (text[i] == '&') return 1;
    return 0;
}

int16_t button_width(const char* text) {
    int16_t width = visible_length(text);
    return contains_ampersand(text) ? static_cast<int16_t>(width - 1) : width;
}

// The character after the first "&", or 0 when the text has none.
uint8_t hot_key(const char* text) {
    for (int16_t i = 0; text[i]; ++i)
        if (text[i] == '&') return static_cast<uint8_t>(text[i + 1]);
    return 0;
}

uint8_t fold_letter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 0x20) : c;
}

// Whether the box background is one of the light ones, on which option texts are black.
int light_background() {
    int16_t bg = dialogue_scheme.box_background;
    return bg == 7 || bg == 15 || bg == 2 || bg == 3;
}

void put_cell(int16_t foreground, int16_t background, uint8_t character, int16_t column,
              int16_t row) {
    char text[2] = {static_cast<char>(character), 0};
    fill_cells(foreground, background, text, 1, 1, column, row);
}

// The header lines, the box size and its place on the screen, and the width of the buttons.
MenuLayout measure_menu(StringArray menu_header, StringArray menu_options) {
    MenuLayout m = {0, 0, 0, 0, 0, 0};
    int16_t widest = 0;
    while (m.header_lines < menu_header.count &&
           string_element(menu_header, static_cast<int16_t>(m.header_lines + 1))[0]) {
        ++m.header_lines;
        int16_t length = visible_length(string_element(menu_header, m.header_lines));
        if (length > widest) widest = length;
    }
    int16_t options = 0;
    for (int16_t k = 1; k <= menu_option_count && k <= menu_options.count; ++k) {
        const char* text = string_element(menu_options, k);
        if (!text[0]) continue;
        ++options;
        m.total = static_cast<int16_t>(m.total + button_width(text) + 2);
    }
    if (m.total + 4 > widest) widest = static_cast<int16_t>(m.total + 4);
    m.width = static_cast<int16_t>(widest + 2);
    m.height = static_cast<int16_t>(m.header_lines + (options ? 5 : 2));
    m.column = static_cast<int16_t>((screen_description.columns + 2 - m.width) / 2);
    m.row = static_cast<int16_t>((screen_description.rows + 2 - m.height) / 2);
    return m;
}

// The button table: the options side by side in their order, one group centred in the box.
void place_buttons(const MenuLayout& m, StringArray menu_options) {
    button_count = 0;
    int16_t column = static_cast<int16_t>(m.column + m.width / 2 - m.total / 2 + 1);
    for (int16_t k = 1; k <= menu_option_count && k <= menu_options.count; ++k) {
        const char* text = string_element(menu_options, k);
        if (!text[0]) continue;
        OptionButton& b = buttons[button_count++];
        b.option = k;
        b.text = text;
        b.row = static_cast<int16_t>(m.row + m.height - 3);
        b.column = column;
        b.width = button_width(text);
        column = static_cast<int16_t>(column + b.width + 2);
    }
}

void draw_header(const MenuLayout& m, StringArray menu_header) {
    const DialogueScheme& s = dialogue_scheme;
    set_colours(s.text_foreground, s.text_background);
    for (int16_t i = 1; i <= m.header_lines; ++i) {
        const char* line = string_element(menu_header, i);
        int16_t column = static_cast<int16_t>(m.column + 1);
        if (s.line_alignment == 1)
            column = static_cast<int16_t>(m.column + m.width / 2 - visible_length(line) / 2);
        else if (s.line_alignment == 2)
            column = static_cast<int16_t>(m.column + m.width - 1 - visible_length(line));
        move_cursor(column, static_cast<int16_t>(m.row + i));
        print_tagged(line);
        print_plain("\r\n");
        reset_colours();
    }
}

// The frame of a button: one column left of its text, a row above and below.
void draw_frame_of(const OptionButton& b, int pressed) {
    draw_button_frame(static_cast<int16_t>(b.row - 1), static_cast<int16_t>(b.column - 1),
                      static_cast<int16_t>(b.width + 2), pressed);
}

// A button's text and the blanks after it up to its width; every "&" is hidden and the character
// after it is in the hot-key colours, unless the button has the focus.
void draw_option(const OptionButton& b, int focused) {
    const DialogueScheme& s = dialogue_scheme;
    int16_t background = focused ? s.focus_background : s.box_background;
    int16_t text = focused ? s.focus_foreground : (light_background() ? 0 : 7);
    int16_t hot = focused ? text : (light_background() ? 0 : 15);
    int16_t shown = 0;
    int marked = 0;
    for (int16_t i = 0; b.text[i] && shown < b.width; ++i) {
        uint8_t c = static_cast<uint8_t>(b.text[i]);
        if (c == '&') {
            marked = 1;
            continue;
        }
        put_cell(marked ? hot : text, background, c, static_cast<int16_t>(b.column + shown), b.row);
        marked = 0;
        ++shown;
    }
    for (; shown < b.width; ++shown)
        put_cell(text, background, ' ', static_cast<int16_t>(b.column + shown), b.row);
}

int mouse_in_use() {
    return mouse_driver_state == mouse_found;
}

// Draws the two buttons whose focus changes, with the pointer out of the way of the cells.
void move_focus(int16_t* focus, int16_t to) {
    if (to == *focus) return;
    if (mouse_in_use()) mouse_hide();
    draw_option(buttons[*focus], 0);
    draw_option(buttons[to], 1);
    if (mouse_in_use()) mouse_show();
    *focus = to;
}

// The nearest button in a direction (column step and row step, one of them 0), or -1. Distance
// is the column difference plus 128 times the row difference.
int16_t nearest_button(int16_t focus, int16_t across, int16_t down) {
    const OptionButton& from = buttons[focus];
    int16_t best = -1;
    int32_t best_distance = 0;
    for (int16_t j = 0; j < button_count; ++j) {
        int32_t columns = buttons[j].column - from.column;
        int32_t rows = buttons[j].row - from.row;
        int32_t distance;
        if (across) {
            distance = (columns + row_weight * rows) * across;
        } else {
            if (rows * down <= 0) continue;
            distance = rows * down * row_weight + (columns < 0 ? -columns : columns);
        }
        if (distance <= 0) continue;
        if (best < 0 || distance < best_distance) {
            best = j;
            best_distance = distance;
        }
    }
    return best;
}

// The first button after the focused one, wrapping round and ending with it, whose hot key is the
// character (letters in either case), or -1.
int16_t hot_key_button(int16_t focus, uint8_t key) {
    for (int16_t n = 1; n <= button_count; ++n) {
        int16_t j = static_cast<int16_t>((focus + n) % button_count);
        uint8_t hot = hot_key(buttons[j].text);
        if (hot && fold_letter(hot) == fold_letter(key)) return j;
    }
    return -1;
}

// Reads one key (an extended key whole) and acts on it.
MenuAction handle_key(int16_t* focus) {
    uint8_t key = key_read();
    int16_t last = static_cast<int16_t>(button_count - 1);
    int16_t to = *focus;
    if (key == key_enter) return action_choose;
    if (key == key_escape) return action_abandon;
    if (key == key_tab) {
        to = static_cast<int16_t>((*focus + 1) % button_count);
    } else if (key == 0) {
        uint8_t scan = key_read();
        if (scan == scan_right) {
            to = nearest_button(*focus, 1, 0);
            if (to < 0) to = 0;
        } else if (scan == scan_left) {
            to = nearest_button(*focus, -1, 0);
            if (to < 0) to = last;
        } else if (scan == scan_up || scan == scan_down) {
            to = nearest_button(*focus, 0, scan == scan_down ? 1 : -1);
            if (to < 0) to = *focus;
        } else if (scan == scan_shift_tab) {
            to = static_cast<int16_t>((*focus + last) % button_count);
        } else if (scan == scan_home) {
            to = 0;
        } else if (scan == scan_end) {
            to = last;
        }
    } else {
        int16_t hot = hot_key_button(*focus, key);
        if (hot < 0) return action_none;
        move_focus(focus, hot);
        return action_choose;
    }
    move_focus(focus, to);
    return action_none;
}

// The button whose text row holds the cell, from its text column to text column + width, or -1.
int16_t button_at(int16_t row, int16_t column) {
    for (int16_t j = 0; j < button_count; ++j) {
        const OptionButton& b = buttons[j];
        if (row == b.row && column >= b.column && column <= b.column + b.width) return j;
    }
    return -1;
}

// What the mouse did since the last look: the left button held on a button takes the focus, its
// release chooses the button under the last place where it was held.
struct MouseTrack {
    int held;    // the left button was down at the last look
    int16_t row; // where it was last down
    int16_t column;
};

MenuAction handle_mouse(int16_t* focus, MouseTrack* track) {
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t pressed = 0;
    mouse_read(&x, &y, &pressed);
    int16_t row = static_cast<int16_t>(y / 8 + 1);
    int16_t column = static_cast<int16_t>(x / 8 + 1);
    if (pressed & 1) {
        track->held = 1;
        track->row = row;
        track->column = column;
        int16_t under = button_at(row, column);
        if (under >= 0) move_focus(focus, under);
        return action_none;
    }
    if (!track->held) return action_none;
    track->held = 0;
    int16_t under = button_at(track->row, track->column);
    if (under < 0) return action_none;
    move_focus(focus, under);
    return action_choose;
}

// One round of choosing, focus on the first button: the chosen button's index, or -1 when the
// choice was abandoned. Ends with the colours of before, the cursor shown and the pointer gone.
int16_t choose_button() {
    int16_t focus = 0;
    for (int16_t j = 0; j < button_count; ++j)
        draw_option(buttons[j], j == focus);
    hide_cursor();
    ColourState before = colour_state;
    if (mouse_driver_state == mouse_not_looked_for)
        mouse_driver_state = mouse_reset() ? mouse_found : mouse_missing;
    if (mouse_in_use()) mouse_show();

    MouseTrack track = {0, 0, 0};
    MenuAction action = action_none;
    while (action == action_none) {
        // Without a driver the keyboard is all there is: wait for it instead of polling.
        if (!mouse_in_use() || key_waiting())
            action = handle_key(&focus);
        else
            action = handle_mouse(&focus, &track);
    }

    colour_state = before;
    show_cursor();
    if (mouse_in_use()) {
        // The reset leaves the pointer hidden with the driver's count where a show brings it
        // back; a hide after it would need two shows.
        mouse_hide();
        mouse_reset();
    }
    return action == action_choose ? focus : static_cast<int16_t>(-1);
}

// White on black, the cursor shown: how every menu leaves the screen.
void end_menu() {
    set_colours(7, 0);
    show_cursor();
}

} // namespace

void draw_button_frame(int16_t row, int16_t column, int16_t width, int pressed) {
    int16_t background = dialogue_scheme.box_background;
    int16_t light = background == 15 ? 8 : 15;
    int16_t dark = background == 0 ? 8 : 0;
    if (pressed) {
        int16_t swap = light;
        light = dark;
        dark = swap;
    }
    // The top edge is always lit and the bottom edge always in shade; the corners and sides
    // follow the side the light comes from.
    int from_right = dialogue_scheme.box_effect == 3;
    int16_t left_side = from_right ? dark : light;
    int16_t right_side = from_right ? light : dark;
    int16_t right = static_cast<int16_t>(column + width - 1);
    int16_t bottom = static_cast<int16_t>(row + 2);
    int16_t middle = static_cast<int16_t>(row + 1);
    put_cell(left_side, background, frame_character(1, frame_top_left), column, row);
    for (int16_t c = static_cast<int16_t>(column + 1); c < right; ++c)
        put_cell(light, background, frame_character(1, frame_top), c, row);
    put_cell(right_side, background, frame_character(1, frame_top_right), right, row);
    put_cell(left_side, background, frame_character(1, frame_left), column, middle);
    put_cell(right_side, background, frame_character(1, frame_right), right, middle);
    put_cell(left_side, background, frame_character(1, frame_bottom_left), column, bottom);
    for (int16_t c = static_cast<int16_t>(column + 1); c < right; ++c)
        put_cell(dark, background, frame_character(1, frame_bottom), c, bottom);
    put_cell(right_side, background, frame_character(1, frame_bottom_right), right, bottom);
    set_colours(7, 0);
}

int16_t menu_box(const char* prompt, int16_t abort_mode, StringArray menu_header,
                 StringArray menu_options) {
    if (menu_header.count < 1 || !string_element(menu_header, 1)[0]) return -1;
    MenuLayout m = measure_menu(menu_header, menu_options);
    hide_cursor();
    draw_titled_box(prompt, m.row, m.column, m.width, m.height, dialogue_scheme.frame_style);
    draw_header(m, menu_header);
    place_buttons(m, menu_options);
    for (int16_t j = 0; j < button_count; ++j)
        draw_frame_of(buttons[j], 0);
    // Nothing to choose: the answer is "abandoned" at once, whatever the abort mode.
    if (button_count == 0) {
        end_menu();
        return 0;
    }

    for (;;) {
        int16_t chosen = choose_button();
        if (chosen >= 0) {
            draw_frame_of(buttons[chosen], 1);
            wait_ticks_or_key(pressed_ticks);
            draw_frame_of(buttons[chosen], 0);
            if (!key_interrupt) {
                end_menu();
                return buttons[chosen].option;
            }
        }
        if (abort_mode != 0) {
            end_menu();
            return 0;
        }
        place_buttons(m, menu_options);
    }
}
