// The text screen: what kind of screen is present, colour-tagged and plain text output, colours,
// the cursor, framed boxes, filled rectangles, and the switch to the DOS console.
//
// Positions here are 1-based: row 1 is the top line, column 1 the left edge.
#pragma once

#include <cstdint>

// What detect_screen found out about the screen.
struct ScreenDescription {
    uint8_t mode;          // video mode reported by the platform
    uint8_t monochrome;    // 1 on a monochrome adapter (mode 7), which has its own text buffer
    uint8_t snow_prone;    // 1 on a colour adapter older than EGA: direct writes wait for retrace
    uint8_t rows;          // number of text rows
    uint8_t columns;       // number of text columns
    uint16_t saved_shape;  // cursor start line (high byte) and end line (low byte) while visible
    uint8_t cursor_hidden; // 1 between hide_cursor and show_cursor
};

extern ScreenDescription screen_description;

// The colours text output writes with, and what "<normal>" and reset_colours return to.
struct ColourState {
    uint8_t foreground;         // colour of the next character written
    uint8_t background;         // background of the next character written
    uint8_t blink;              // 0 or 80h, OR-ed into every attribute text output writes
    uint8_t default_foreground; // colour that "<normal>" and reset_colours return to
    uint8_t default_background; // background that "<normal>" and reset_colours return to
    uint8_t default_captured;   // 1 once a print_tagged has taken the foreground as the default
    uint8_t reverse;            // 1 while "<reverse>" has turned white on black into black on white
};

extern ColourState colour_state;

// Colour number -> colour the colour words use; rebuilt by every print_tagged.
extern uint8_t colour_map[16];

// Where the character paths send their characters.
enum OutputMode : uint8_t {
    screen_output = 0, // written into screen cells with attributes
    dos_output = 1,    // handed to the DOS standard output, without attributes
};

extern OutputMode output_mode;

// Number of colour words a tag may hold.
constexpr int16_t colour_word_count = 22;

// Fills the screen description from the platform: adapter, snow, rows, columns, cursor shape.
void detect_screen();
// Routes both character paths to the screen.
void use_screen_output();
// Routes both character paths to the DOS standard output.
void use_dos_output();

// Writes the expanded text at the cursor, applying colour words and the tilde escape.
void print_tagged(const char* text);
// destination := the characters print_tagged shows for the text, without its colour tags
// (room for 129 bytes).
void untagged_text(char* destination, const char* text);
// cells := what print_tagged would put in the cells from the cursor on (attribute high,
// character low), the colours in force changed as print_tagged changes them; their count, or -1
// when it would do more than fill cells of one row (a control character, more than room cells,
// output not on the screen).
int16_t tagged_cells(const char* text, uint16_t* cells, int16_t room);
// The cell at a row and column (from 1): attribute high, character low.
uint16_t screen_cell(int16_t row, int16_t column);
// Puts count cells on a row from a column on.
void put_screen_cells(int16_t row, int16_t column, const uint16_t* cells, int16_t count);
// 1 when count cells of a row from a column are the cells given.
int16_t screen_cells_shown(int16_t row, int16_t column, const uint16_t* cells, int16_t count);
// Stores a cell at a row and column (from 1) straight into the text buffer.
void put_screen_cell(int16_t row, int16_t column, uint16_t cell);
// Writes the text as it stands through the plain character path: no tags, no attribute change.
void print_plain(const char* text);
// Current and default colours := the given ones; on a monochrome screen a foreground 9 is 15.
void set_colours(int16_t foreground, int16_t background);
// Current colours := the defaults; blink, reverse and the captured default are cleared.
void reset_colours();

// Places the cursor; rows and columns beyond the screen are clamped (low bytes, signed).
void move_cursor(int16_t column, int16_t row);
// Blanks the whole screen in white on black and puts the cursor at row 1, column 1.
void clear_screen();
// Blanks a rectangle in the given colours and frames it (style 1 single lines, else double).
void draw_box(int16_t style, int16_t foreground, int16_t background, int16_t height, int16_t width,
              int16_t column, int16_t row);
// Stores the text's first character in every cell of a rectangle straight into screen memory.
void fill_cells(int16_t foreground, int16_t background, const char* text, int16_t rows,
                int16_t columns, int16_t column, int16_t row);
// Saves the cursor shape and makes the cursor invisible, unless it is hidden already.
void hide_cursor();
// Puts the saved cursor shape back.
void show_cursor();

// Index of the colour word a tag spells (letters in either case), or -1 when it is none.
int16_t colour_word_index(const char* tag, int16_t length);
// The colour word at an index of the sorted table, in small letters.
const char* colour_word(int16_t index);
