// The dialogue scheme every titled box reads, titled boxes with their growing animation and
// shadows, and the message box that shows the newest messages at its bottom.
#pragma once

#include <cstdint>

// Colours, frame style and effects of all titled boxes, set once at start-up.
struct DialogueScheme {
    int16_t title_foreground; // box titles
    int16_t title_background;
    int16_t text_foreground; // message-box lines and menu header lines
    int16_t text_background;
    int16_t focus_foreground; // the option button that has the focus
    int16_t focus_background;
    int16_t frame_foreground; // frame characters of titled boxes
    int16_t box_background;   // frame background, box interior, button faces
    int16_t frame_style;      // 1 to 68; 0 draws no box; anything else is style 1
    int16_t box_effect;       // 0 none, 1 blank first, 2 shadow right, 3 shadow left
    int16_t line_alignment;   // 0 left, 1 centred, 2 right
    int16_t keep_interior;    // 1: the interior is not blanked, unless the box explodes
    int16_t explode;          // 1: the box grows from its centre before it is drawn
};

extern DialogueScheme dialogue_scheme;

// Number of frame styles.
constexpr int16_t frame_style_count = 68;

// The eight characters of a frame, in the order of frame_character's part numbers.
enum FramePart : uint8_t {
    frame_top_left,
    frame_top,
    frame_top_right,
    frame_left,
    frame_right,
    frame_bottom_left,
    frame_bottom,
    frame_bottom_right,
};

// A box on the screen: top row, left column and size.
struct BoxFrame {
    int16_t row;
    int16_t column;
    int16_t width;
    int16_t height;
};

// Most lines the message box shows and keeps.
constexpr int16_t message_store_lines = 51;
// Room of one stored message line.
constexpr int16_t message_line_room = 128;

// What the message box needs between its calls.
struct MessageBox {
    char* lines;             // text_lines (1 at least) x message_line_room bytes; 1 the newest
    int16_t text_lines;      // lines shown: box height - 2
    int16_t text_width;      // box width - 2
    int16_t text_column;     // box column + 1
    int16_t bottom_row;      // row of the newest line: box row + box height - 2
    int16_t text_foreground; // colours of the lines, taken from the scheme at opening
    int16_t text_background;
    uint16_t* drawn;     // the text rows' cells as the box last left them, newest row first
    int8_t* shown;       // per text row, how many cells from its left its line fills; -1 unknown
    uint8_t drawn_known; // drawn and shown hold what the box left on the screen
    uint32_t left_at;    // the video changes counted when the box last finished drawing
};

extern MessageBox message_box;

// Stores the scheme; an effect outside 0 to 3 and an alignment outside 0 to 2 are stored as 0.
void set_dialogue_scheme(int16_t title_foreground, int16_t title_background,
                         int16_t text_foreground, int16_t text_background, int16_t focus_foreground,
                         int16_t focus_background, int16_t frame_foreground, int16_t box_background,
                         int16_t frame_style, int16_t box_effect, int16_t line_alignment,
                         int16_t keep_interior, int16_t explode);

// The character of one part of a frame style (1 to 68).
uint8_t frame_character(int16_t style, uint8_t part);
// Characters the text occupies once its colour tags are taken out.
int16_t visible_length(const char* text);

// The first box of the growing animation towards a final box.
BoxFrame explode_start(BoxFrame final_box);
// The box of step n (from 1) of the growing animation towards a final box.
BoxFrame explode_step(BoxFrame final_box, int16_t n);
// Draws a framed box in the scheme's colours with its title centred in the top edge.
void draw_titled_box(const char* title, int16_t row, int16_t column, int16_t width, int16_t height,
                     int16_t style);

// Draws an empty titled box in the scheme's frame style and takes a fresh, empty line store.
void open_message_box(const char* title, int16_t row, int16_t column, int16_t width,
                      int16_t height);
// Adds the text as the newest line and redraws the lines, newest on the bottom row.
void add_message_line(const char* text);
// Gives the line store back; the box stays on the screen.
void close_message_box();
