// The text screen: detection, the two character paths, colour-tagged output, colours, cursor,
// framed boxes and filled rectangles.
#include "services/screen/screen.h"

#include "platform/platform.h"
#include "services/system/runtime.h"
#include "services/system/strings.h"

ScreenDescription screen_description = {3, 0, 0, 25, 80, 0x0607, 0};
ColourState colour_state = {7, 0, 0, 7, 0, 0, 0};
uint8_t colour_map[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
OutputMode output_mode = screen_output;

namespace {

// What a colour word does to the colours.
enum ColourEffect : uint8_t {
    effect_foreground, // foreground := map[colour]
    effect_blink,      // blink on
    effect_bold,       // foreground made bright
    effect_highlight,  // bright white on black
    effect_normal,     // back to the defaults
    effect_reverse,    // white background, black text when it was white on black
    effect_underline,  // underlined on a monochrome screen
};

struct ColourWord {
    const char* word; // small letters; the table is in ASCII order for the binary search
    uint8_t effect;   // a ColourEffect
    uint8_t colour;   // colour number for effect_foreground
};

constexpr ColourWord colour_words[colour_word_count] = {
    {"black", effect_foreground, 0},
    {"blink", effect_blink, 0},
    {"blue", effect_foreground, 1},
    {"bold", effect_bold, 0},
    {"bright blue", effect_foreground, 9},
    {"bright cyan", effect_foreground, 11},
    {"bright green", effect_foreground, 10},
    {"bright magenta", effect_foreground, 13},
    {"bright red", effect_foreground, 12},
    {"bright white", effect_foreground, 15},
    {"brown", effect_foreground, 6},
    {"cyan", effect_foreground, 3},
    {"gray", effect_foreground, 8},
    {"green", effect_foreground, 2},
    {"highlight", effect_highlight, 0},
    {"magenta", effect_foreground, 5},
    {"normal", effect_normal, 0},
    {"red", effect_foreground, 4},
    {"reverse", effect_reverse, 0},
    {"underline", effect_underline, 0},
    {"white", effect_foreground, 7},
    {"yellow", effect_foreground, 14},
};

constexpr uint8_t character_bell = 0x07;
constexpr uint8_t character_backspace = 0x08;
constexpr uint8_t character_tab = 0x09;
constexpr uint8_t character_line_feed = 0x0A;
constexpr uint8_t character_return = 0x0D;

// The attribute text output writes with.
uint8_t current_attribute() {
    return static_cast<uint8_t>(((colour_state.background << 4) + colour_state.foreground) |
                                colour_state.blink);
}

uint8_t fold_letter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 0x20) : c;
}

// Order of a tag (letters folded to small) against a colour word: <0, 0 or >0.
int compare_tag(const char* tag, int16_t length, const char* word) {
    for (int16_t i = 0; i < length; ++i) {
        uint8_t a = fold_letter(static_cast<uint8_t>(tag[i]));
        uint8_t b = static_cast<uint8_t>(word[i]);
        if (b == 0) return 1; // the tag is longer than the word
        if (a != b) return a < b ? -1 : 1;
    }
    return word[length] == 0 ? 0 : -1;
}

// The 1-based cursor position.
void cursor_at(uint8_t* row, uint8_t* column) {
    uint8_t r = 0;
    uint8_t c = 0;
    video_get_cursor(&r, &c);
    *row = static_cast<uint8_t>(r + 1);
    *column = static_cast<uint8_t>(c + 1);
}

void place_cursor(uint8_t row, uint8_t column) {
    video_set_cursor(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
}

// Scrolls the whole screen up one line; the new bottom line takes the attribute of the cell at
// the cursor, as the BIOS teletype does.
void scroll_screen() {
    uint8_t attribute = static_cast<uint8_t>(video_read_cell() >> 8);
    video_scroll_up(1, attribute, 0, 0, static_cast<uint8_t>(screen_description.rows - 1),
                    static_cast<uint8_t>(screen_description.columns - 1));
}

// Cursor one row down; on the bottom row the screen moves up instead.
void line_feed() {
    uint8_t row = 0;
    uint8_t column = 0;
    cursor_at(&row, &column);
    if (row >= screen_description.rows) {
        scroll_screen();
        return;
    }
    place_cursor(static_cast<uint8_t>(row + 1), column);
}

// Cursor one column on, wrapping to the next row and scrolling past the bottom.
void advance_cursor() {
    uint8_t row = 0;
    uint8_t column = 0;
    cursor_at(&row, &column);
    if (column < screen_description.columns) {
        place_cursor(row, static_cast<uint8_t>(column + 1));
        return;
    }
    if (row >= screen_description.rows) {
        place_cursor(row, 1);
        scroll_screen();
        return;
    }
    place_cursor(static_cast<uint8_t>(row + 1), 1);
}

// Carriage return, line feed, bell and backspace, alike on both screen paths; 1 when handled.
int screen_control(uint8_t c) {
    uint8_t row = 0;
    uint8_t column = 0;
    switch (c) {
    case character_return:
        cursor_at(&row, &column);
        place_cursor(row, 1);
        return 1;
    case character_line_feed:
        line_feed();
        return 1;
    case character_bell:
        video_teletype(character_bell);
        return 1;
    case character_backspace:
        cursor_at(&row, &column);
        if (column > 1) place_cursor(row, static_cast<uint8_t>(column - 1));
        return 1;
    default:
        return 0;
    }
}

// The character path of tagged output and boxes: the cell takes the current attribute.
void put_character(char ch) {
    uint8_t c = static_cast<uint8_t>(ch);
    if (c == 0) return;
    if (output_mode == dos_output) {
        dos_put_char(ch);
        return;
    }
    if (screen_control(c)) return;
    if (c == character_tab) {
        // The console expands the tab; the cursor is read back from the screen by the next
        // character written.
        dos_put_char(ch);
        return;
    }
    video_write_cell(c, current_attribute());
    advance_cursor();
}

// The plain character path: the cell keeps the attribute it has.
void put_plain_character(char ch) {
    uint8_t c = static_cast<uint8_t>(ch);
    if (c == 0) return;
    if (output_mode == dos_output) {
        dos_put_char(ch);
        return;
    }
    if (screen_control(c)) return;
    uint8_t attribute = static_cast<uint8_t>(video_read_cell() >> 8);
    video_write_cell(c, attribute);
    advance_cursor();
}

void build_colour_map() {
    for (uint8_t n = 0; n < 16; ++n) {
        if (!screen_description.monochrome)
            colour_map[n] = n;
        else if (n == 0)
            colour_map[n] = 0;
        else if (n <= 8)
            colour_map[n] = 7;
        else
            colour_map[n] = 15;
    }
}

void apply_colour_word(int16_t index) {
    const ColourWord& word = colour_words[index];
    ColourState& s = colour_state;
    switch (word.effect) {
    case effect_foreground:
        s.foreground = colour_map[word.colour];
        break;
    case effect_blink:
        s.blink = 0x80;
        break;
    case effect_bold:
        s.foreground = static_cast<uint8_t>(s.foreground | 8);
        break;
    case effect_highlight:
        s.foreground = colour_map[15];
        s.background = colour_map[0];
        break;
    case effect_normal:
        s.foreground = s.default_foreground;
        s.background = s.default_background;
        s.blink = 0;
        break;
    case effect_reverse:
        if (s.foreground == colour_map[7] && s.background == colour_map[0]) {
            s.reverse = 1;
            s.foreground = colour_map[0];
        }
        s.default_background = s.background;
        s.background = colour_map[7];
        break;
    case effect_underline:
        if (screen_description.monochrome) {
            s.foreground = 1;
            s.background = 1;
        }
        break;
    }
}

// Byte offset of a cell in the text buffer: a row is two bytes per column.
uint16_t cell_offset(int16_t row, int16_t column) {
    return static_cast<uint16_t>((row - 1) * screen_description.columns * 2 + (column - 1) * 2);
}

} // namespace

void detect_screen() {
    ScreenDescription& s = screen_description;
    s.mode = video_mode();
    s.monochrome = s.mode == video_mode_monochrome;
    s.snow_prone = !s.monochrome && !video_ega_answers();
    uint8_t stored = video_stored_rows();
    // Adapters before EGA leave the row count in the BIOS data unset.
    s.rows = stored <= 20 ? 25 : static_cast<uint8_t>(stored + 1);
    s.columns = video_columns();
    if (!s.cursor_hidden) s.saved_shape = video_cursor_shape();
}

void use_screen_output() {
    output_mode = screen_output;
}

void use_dos_output() {
    output_mode = dos_output;
}

int16_t colour_word_index(const char* tag, int16_t length) {
    int16_t low = 0;
    int16_t high = colour_word_count - 1;
    while (low <= high) {
        int16_t middle = static_cast<int16_t>((low + high) / 2);
        int order = compare_tag(tag, length, colour_words[middle].word);
        if (order == 0) return middle;
        if (order < 0)
            high = static_cast<int16_t>(middle - 1);
        else
            low = static_cast<int16_t>(middle + 1);
    }
    return -1;
}

const char* colour_word(int16_t index) {
    return colour_words[index].word;
}

namespace {

// Where walk_tagged puts what a tagged text shows: the screen (at the cursor, in its colours),
// the bare characters, or the cells it would fill.
struct TaggedSink {
    char* plain;     // the characters, when set
    uint16_t* cells; // the cells (attribute high, character low), when set
    int16_t room;    // of cells
    int16_t count;   // characters or cells stored; -1 once a character is no plain cell
};

// Shows an expanded tagged text through the character path with its colours, or stores it in
// the sink as the screen would show it.
void walk_tagged(const char* work, TaggedSink* sink) {
    auto show = [&](char c) {
        if (!sink) {
            put_character(c);
        } else if (sink->plain) {
            if (sink->count < expand_limit) sink->plain[sink->count++] = c;
        } else if (sink->count >= 0) {
            // A control character moves the cursor, and a row has room for so many cells only.
            uint8_t byte = static_cast<uint8_t>(c);
            bool control = byte == character_return || byte == character_line_feed ||
                           byte == character_bell || byte == character_backspace ||
                           byte == character_tab;
            if (control || sink->count >= sink->room)
                sink->count = -1;
            else
                sink->cells[sink->count++] =
                    static_cast<uint16_t>((current_attribute() << 8) | byte);
        }
    };
    bool colours = !sink || !sink->plain;
    int16_t i = 0;
    while (work[i]) {
        char c = work[i];
        if (c == '~') {
            // "~<" shows the "<" and opens no tag.
            if (work[i + 1] == '<') {
                show('<');
                i += 2;
            } else {
                show('~');
                ++i;
            }
            continue;
        }
        if (c != '<') {
            show(c);
            ++i;
            continue;
        }
        int16_t end = static_cast<int16_t>(i + 1);
        while (work[end] && work[end] != '>')
            ++end;
        if (work[end] == '>') {
            int16_t index = colour_word_index(work + i + 1, static_cast<int16_t>(end - i - 1));
            if (index >= 0) {
                if (colours) apply_colour_word(index);
                i = static_cast<int16_t>(end + 1);
                continue;
            }
        }
        // No colour word: the "<" and the character after it are text as they stand.
        show('<');
        ++i;
        if (work[i]) {
            show(work[i]);
            ++i;
        }
    }
    if (sink && sink->plain) sink->plain[sink->count] = 0;
}

// What print_tagged does before the text: the colour map, the default foreground captured.
void begin_tagged() {
    build_colour_map();
    ColourState& s = colour_state;
    if (!s.default_captured) {
        s.default_foreground = s.foreground;
        s.default_captured = 1;
    }
    if (s.reverse && s.foreground == colour_map[7]) s.foreground = colour_map[0];
}

} // namespace

void print_tagged(const char* text) {
    begin_tagged();
    char* work = take_work_buffer();
    expand_text(1, work, text);
    walk_tagged(work, nullptr);
    give_work_buffer(work);
}

int16_t tagged_cells(const char* text, uint16_t* cells, int16_t room) {
    if (output_mode != screen_output) return -1;
    begin_tagged();
    char* work = take_work_buffer();
    expand_text(1, work, text);
    TaggedSink sink = {nullptr, cells, room, 0};
    walk_tagged(work, &sink);
    give_work_buffer(work);
    return sink.count;
}

uint16_t screen_cell(int16_t row, int16_t column) {
    return video_load(screen_description.monochrome, cell_offset(row, column));
}

void put_screen_cells(int16_t row, int16_t column, const uint16_t* cells, int16_t count) {
    video_store_cells(screen_description.monochrome, cell_offset(row, column), cells,
                      static_cast<uint16_t>(count), screen_description.snow_prone);
}

int16_t screen_cells_shown(int16_t row, int16_t column, const uint16_t* cells, int16_t count) {
    return video_cells_equal(screen_description.monochrome, cell_offset(row, column), cells,
                             static_cast<uint16_t>(count))
               ? 1
               : 0;
}

void put_screen_cell(int16_t row, int16_t column, uint16_t cell) {
    video_store(screen_description.monochrome, cell_offset(row, column),
                static_cast<uint8_t>(cell & 0xFF), static_cast<uint8_t>(cell >> 8),
                screen_description.snow_prone);
}

void untagged_text(char* destination, const char* text) {
    char* work = take_work_buffer();
    expand_text(1, work, text);
    TaggedSink sink = {destination, nullptr, 0, 0};
    walk_tagged(work, &sink);
    give_work_buffer(work);
}

void print_plain(const char* text) {
    for (int16_t i = 0; text[i]; ++i)
        put_plain_character(text[i]);
}

void set_colours(int16_t foreground, int16_t background) {
    if (screen_description.monochrome && foreground == 9) foreground = 15;
    colour_state.foreground = static_cast<uint8_t>(foreground);
    colour_state.default_foreground = static_cast<uint8_t>(foreground);
    colour_state.background = static_cast<uint8_t>(background);
    colour_state.default_background = static_cast<uint8_t>(background);
    colour_state.default_captured = 0;
}

void reset_colours() {
    colour_state.foreground = colour_state.default_foreground;
    colour_state.background = colour_state.default_background;
    colour_state.blink = 0;
    colour_state.reverse = 0;
    colour_state.default_captured = 0;
}

void move_cursor(int16_t column, int16_t row) {
    // Only the low bytes count, as signed numbers.
    int16_t r = static_cast<int8_t>(row & 0xFF);
    int16_t c = static_cast<int8_t>(column & 0xFF);
    if (r > screen_description.rows) r = static_cast<int16_t>(screen_description.rows - 1);
    if (c > screen_description.columns) c = screen_description.columns;
    // Row or column 0 and the "negative" bytes name no cell; keep the cursor on the screen.
    if (r < 1) r = 1;
    if (c < 1) c = 1;
    place_cursor(static_cast<uint8_t>(r), static_cast<uint8_t>(c));
}

void clear_screen() {
    video_scroll_up(0, 0x07, 0, 0, static_cast<uint8_t>(screen_description.rows - 1),
                    static_cast<uint8_t>(screen_description.columns - 1));
    place_cursor(1, 1);
}

void draw_box(int16_t style, int16_t foreground, int16_t background, int16_t height, int16_t width,
              int16_t column, int16_t row) {
    if (height < 1 || width < 1) return;
    if (screen_description.monochrome) {
        if (foreground == 1) foreground = 7;
        if (foreground == 9) foreground = 15;
    }
    int16_t bottom = static_cast<int16_t>(row + height - 1);
    int16_t right = static_cast<int16_t>(column + width - 1);
    video_scroll_up(0, static_cast<uint8_t>(background * 16 + foreground),
                    static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1),
                    static_cast<uint8_t>(bottom - 1), static_cast<uint8_t>(right - 1));

    uint8_t saved_foreground = colour_state.foreground;
    uint8_t saved_background = colour_state.background;
    colour_state.foreground = static_cast<uint8_t>(foreground);
    colour_state.background = static_cast<uint8_t>(background);

    static constexpr char single_line[6] = {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'};
    static constexpr char double_line[6] = {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'};
    const char* set = style == 1 ? single_line : double_line;

    move_cursor(column, row);
    put_character(set[0]);
    for (int16_t c = static_cast<int16_t>(column + 1); c <= right; ++c)
        put_character(set[4]);
    move_cursor(right, row);
    put_character(set[1]);
    for (int16_t r = static_cast<int16_t>(row + 1); r <= bottom - 1; ++r) {
        move_cursor(column, r);
        put_character(set[5]);
        move_cursor(right, r);
        put_character(set[5]);
    }
    move_cursor(column, bottom);
    put_character(set[2]);
    for (int16_t c = static_cast<int16_t>(column + 1); c <= right - 1; ++c)
        put_character(set[4]);
    move_cursor(right, bottom);
    put_character(set[3]);

    colour_state.foreground = saved_foreground;
    colour_state.background = saved_background;
}

void fill_cells(int16_t foreground, int16_t background, const char* text, int16_t rows,
                int16_t columns, int16_t column, int16_t row) {
    uint8_t character = static_cast<uint8_t>(text[0]);
    uint8_t attribute = static_cast<uint8_t>(background * 16 + foreground);
    for (int16_t r = row; r < row + rows; ++r) {
        if (r < 1 || r > screen_description.rows) continue;
        for (int16_t c = column; c < column + columns; ++c) {
            if (c < 1 || c > screen_description.columns) continue;
            video_store(screen_description.monochrome, cell_offset(r, c), character, attribute,
                        screen_description.snow_prone);
        }
    }
}

void hide_cursor() {
    if (screen_description.cursor_hidden) return;
    screen_description.saved_shape = video_cursor_shape();
    screen_description.cursor_hidden = 1;
    video_set_cursor_shape(static_cast<uint16_t>(0x2000 | (screen_description.saved_shape & 0xFF)));
}

void show_cursor() {
    video_set_cursor_shape(screen_description.saved_shape);
    screen_description.cursor_hidden = 0;
}
