// The dialogue scheme, titled boxes and the message box.
#include "services/screen/dialogue.h"

#include "platform/platform.h"
#include "services/screen/screen.h"
#include "services/screen/timing.h"
#include "services/system/runtime.h"
#include "services/system/strings.h"

DialogueScheme dialogue_scheme = {15, 4, 0, 7, 15, 0, 4, 7, 4, 0, 1, 0, 1};
MessageBox message_box = {nullptr, 0, 0, 0, 0, 0, 7, nullptr, nullptr, 0, 0};

namespace {

// Code page 437 characters of the eight frame parts (rows) for styles 1 to 68 (columns).
constexpr uint8_t frame_styles[8][frame_style_count] = {
    // top-left
    {0xDA, 0xC9, 0xDB, 0xDB, 0xDB, 0xDA, 0xD6, 0xD5, 0xC9, 0xD6, 0xC9, 0xD5, 0xC9, 0xD5,
     0xDA, 0xD6, 0xDA, 0xD6, 0xD5, 0xDB, 0xDB, 0xDC, 0xDB, 0xDC, 0xCC, 0xC9, 0xC9, 0xC9,
     0xCB, 0xC9, 0xC9, 0xC9, 0xC3, 0xDA, 0xDA, 0xDA, 0xC2, 0xDA, 0xDA, 0xDA, 0xCE, 0xC9,
     0xC9, 0xC9, 0xC5, 0xDA, 0xDA, 0xDA, 0xCC, 0xC9, 0xCB, 0xC9, 0xC3, 0xDA, 0xC2, 0xDA,
     0xCE, 0xC5, 0xD8, 0xD7, 0xD7, 0xCE, 0xCE, 0xD8, 0xD8, 0xC5, 0xC5, 0xD7},
    // top edge
    {0xC4, 0xCD, 0xDB, 0xDB, 0xDB, 0xC4, 0xC4, 0xCD, 0xCD, 0xC4, 0xCD, 0xCD, 0xCD, 0xCD,
     0xC4, 0xC4, 0xC4, 0xC4, 0xCD, 0xDB, 0xDF, 0xDC, 0xDB, 0xDC, 0xCD, 0xCD, 0xCD, 0xCD,
     0xCD, 0xCD, 0xCD, 0xCD, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xCD, 0xCD,
     0xCD, 0xCD, 0xC4, 0xC4, 0xC4, 0xC4, 0xCD, 0xCD, 0xCD, 0xCD, 0xC4, 0xC4, 0xC4, 0xC4,
     0xCD, 0xC4, 0xCD, 0xC4, 0xC4, 0xCD, 0xCD, 0xCD, 0xCD, 0xC4, 0xC4, 0xC4},
    // top-right
    {0xBF, 0xBB, 0xDB, 0xDB, 0xDB, 0xB7, 0xBF, 0xBB, 0xB8, 0xB7, 0xBB, 0xBB, 0xB8, 0xB8,
     0xBF, 0xBF, 0xB7, 0xB7, 0xB8, 0xDB, 0xDB, 0xDC, 0xDB, 0xDC, 0xBB, 0xB9, 0xBB, 0xBB,
     0xBB, 0xCB, 0xBB, 0xBB, 0xBF, 0xB4, 0xBF, 0xBF, 0xBF, 0xC2, 0xBF, 0xBF, 0xBB, 0xCE,
     0xBB, 0xBB, 0xBF, 0xC5, 0xBF, 0xBF, 0xB9, 0xBB, 0xBB, 0xCB, 0xB4, 0xBF, 0xBF, 0xC2,
     0xCE, 0xC5, 0xD8, 0xD7, 0xD7, 0xD8, 0xCE, 0xCE, 0xD8, 0xD7, 0xC5, 0xC5},
    // left edge
    {0xB3, 0xBA, 0xDB, 0xB3, 0xBA, 0xB3, 0xBA, 0xB3, 0xBA, 0xBA, 0xBA, 0xB3, 0xBA, 0xB3,
     0xB3, 0xBA, 0xB3, 0xBA, 0xB3, 0xDD, 0xDB, 0xDD, 0xDD, 0xDD, 0xBA, 0xBA, 0xBA, 0xBA,
     0xBA, 0xBA, 0xBA, 0xBA, 0xB3, 0xB3, 0xB3, 0xB3, 0xB3, 0xB3, 0xB3, 0xB3, 0xBA, 0xBA,
     0xBA, 0xBA, 0xB3, 0xB3, 0xB3, 0xB3, 0xBA, 0xBA, 0xBA, 0xBA, 0xB3, 0xB3, 0xB3, 0xB3,
     0xBA, 0xB3, 0xB3, 0xBA, 0xBA, 0xBA, 0xBA, 0xB3, 0xB3, 0xB3, 0xB3, 0xBA},
    // right edge
    {0xB3, 0xBA, 0xDB, 0xB3, 0xBA, 0xBA, 0xB3, 0xBA, 0xB3, 0xBA, 0xBA, 0xBA, 0xB3, 0xB3,
     0xB3, 0xB3, 0xBA, 0xBA, 0xB3, 0xDE, 0xDB, 0xDE, 0xDE, 0xDE, 0xBA, 0xBA, 0xBA, 0xBA,
     0xBA, 0xBA, 0xBA, 0xBA, 0xB3, 0xB3, 0xB3, 0xB3, 0xB3, 0xB3, 0xB3, 0xB3, 0xBA, 0xBA,
     0xBA, 0xBA, 0xB3, 0xB3, 0xB3, 0xB3, 0xBA, 0xBA, 0xBA, 0xBA, 0xB3, 0xB3, 0xB3, 0xB3,
     0xBA, 0xB3, 0xB3, 0xBA, 0xBA, 0xB3, 0xBA, 0xBA, 0xB3, 0xBA, 0xB3, 0xB3},
    // bottom-left
    {0xC0, 0xC8, 0xDB, 0xC0, 0xC8, 0xD4, 0xC8, 0xC0, 0xD3, 0xC8, 0xD3, 0xD4, 0xC8, 0xC0,
     0xD4, 0xD3, 0xC0, 0xD3, 0xD4, 0xDB, 0xDB, 0xDF, 0xDF, 0xDB, 0xC8, 0xC8, 0xCC, 0xC8,
     0xC8, 0xC8, 0xCA, 0xC8, 0xC0, 0xC0, 0xC3, 0xC0, 0xC0, 0xC0, 0xC1, 0xC0, 0xC8, 0xC8,
     0xCE, 0xC8, 0xC0, 0xC0, 0xC5, 0xC0, 0xC8, 0xCC, 0xCA, 0xC8, 0xC0, 0xC3, 0xC1, 0xC0,
     0xCE, 0xC5, 0xD8, 0xD7, 0xCE, 0xCE, 0xD7, 0xD8, 0xC5, 0xC5, 0xD8, 0xD7},
    // bottom edge
    {0xC4, 0xCD, 0xDB, 0xC4, 0xCD, 0xCD, 0xCD, 0xC4, 0xC4, 0xCD, 0xC4, 0xCD, 0xCD, 0xC4,
     0xCD, 0xC4, 0xC4, 0xC4, 0xCD, 0xDB, 0xDC, 0xDF, 0xDF, 0xDB, 0xCD, 0xCD, 0xCD, 0xCD,
     0xCD, 0xCD, 0xCD, 0xCD, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xCD, 0xCD,
     0xCD, 0xCD, 0xC4, 0xC4, 0xC4, 0xC4, 0xCD, 0xCD, 0xCD, 0xCD, 0xC4, 0xC4, 0xC4, 0xC4,
     0xCD, 0xC4, 0xCD, 0xC4, 0xCD, 0xCD, 0xC4, 0xCD, 0xC4, 0xC4, 0xCD, 0xC4},
    // bottom-right
    {0xD9, 0xBC, 0xDB, 0xD9, 0xBC, 0xBC, 0xBE, 0xBD, 0xD9, 0xBC, 0xBD, 0xBC, 0xBE, 0xD9,
     0xBE, 0xD9, 0xBD, 0xBD, 0xBE, 0xDB, 0xDB, 0xDF, 0xDF, 0xDB, 0xBC, 0xBC, 0xBC, 0xB9,
     0xBC, 0xBC, 0xBC, 0xCA, 0xD9, 0xD9, 0xD9, 0xB4, 0xD9, 0xD9, 0xD9, 0xC1, 0xBC, 0xBC,
     0xBC, 0xCE, 0xD9, 0xD9, 0xD9, 0xC5, 0xBC, 0xB9, 0xBC, 0xCA, 0xD9, 0xB4, 0xD9, 0xC1,
     0xCE, 0xC5, 0xD8, 0xD7, 0xCE, 0xD8, 0xD7, 0xCE, 0xC5, 0xD7, 0xD8, 0xC5},
};

// Fills a rectangle with one character; rectangles of no cells are skipped.
void fill_part(int16_t foreground, int16_t background, uint8_t character, int16_t rows,
               int16_t columns, int16_t column, int16_t row) {
    if (rows < 1 || columns < 1) return;
    char text[2] = {static_cast<char>(character), 0};
    fill_cells(foreground, background, text, rows, columns, column, row);
}

// The eight frame characters of a box in frame colours.
void draw_frame(BoxFrame box, int16_t style) {
    const DialogueScheme& s = dialogue_scheme;
    int16_t fg = s.frame_foreground;
    int16_t bg = s.box_background;
    int16_t right = static_cast<int16_t>(box.column + box.width - 1);
    int16_t bottom = static_cast<int16_t>(box.row + box.height - 1);
    int16_t inner_width = static_cast<int16_t>(box.width - 2);
    int16_t inner_height = static_cast<int16_t>(box.height - 2);
    int16_t inner_column = static_cast<int16_t>(box.column + 1);
    fill_part(fg, bg, frame_character(style, frame_top_left), 1, 1, box.column, box.row);
    fill_part(fg, bg, frame_character(style, frame_top), 1, inner_width, inner_column, box.row);
    fill_part(fg, bg, frame_character(style, frame_top_right), 1, 1, right, box.row);
    fill_part(fg, bg, frame_character(style, frame_left), inner_height, 1, box.column,
              static_cast<int16_t>(box.row + 1));
    fill_part(fg, bg, frame_character(style, frame_right), inner_height, 1, right,
              static_cast<int16_t>(box.row + 1));
    fill_part(fg, bg, frame_character(style, frame_bottom_left), 1, 1, box.column, bottom);
    fill_part(fg, bg, frame_character(style, frame_bottom), 1, inner_width, inner_column, bottom);
    fill_part(fg, bg, frame_character(style, frame_bottom_right), 1, 1, right, bottom);
}

void blank_interior(BoxFrame box) {
    int16_t bg = dialogue_scheme.box_background;
    fill_part(bg, bg, ' ', static_cast<int16_t>(box.height - 2),
              static_cast<int16_t>(box.width - 2), static_cast<int16_t>(box.column + 1),
              static_cast<int16_t>(box.row + 1));
}

// The black shadow of box effects 2 (right and below) and 3 (left and below).
void draw_shadow(BoxFrame box) {
    int16_t effect = dialogue_scheme.box_effect;
    int16_t bottom = static_cast<int16_t>(box.row + box.height - 1);
    int16_t below = static_cast<int16_t>(box.row + box.height);
    int16_t from_row = static_cast<int16_t>(box.row + 1);
    if (bottom >= screen_description.rows) return;
    if (effect == 2 && box.column + box.width < screen_description.columns) {
        fill_part(0, 0, ' ', box.height, 2, static_cast<int16_t>(box.column + box.width), from_row);
        fill_part(0, 0, ' ', 1, box.width, static_cast<int16_t>(box.column + 2), below);
    } else if (effect == 3 && box.column - 2 >= 1) {
        fill_part(0, 0, ' ', box.height, 2, static_cast<int16_t>(box.column - 2), from_row);
        fill_part(0, 0, ' ', 1, box.width, static_cast<int16_t>(box.column - 2), below);
    }
}

// One picture of a box: the blanking of effect 1, the frame, the interior and the shadow.
void draw_explode_frame(BoxFrame box, int16_t style) {
    int16_t bg = dialogue_scheme.box_background;
    if (dialogue_scheme.box_effect == 1)
        draw_box(1, bg, bg, box.height, box.width, box.column, box.row);
    draw_frame(box, style);
    blank_interior(box);
    draw_shadow(box);
}

int same_box(BoxFrame a, BoxFrame b) {
    return a.row == b.row && a.column == b.column && a.width == b.width && a.height == b.height;
}

// Grows the box from its centre, one picture per clock tick, up to the step before the final box.
void explode_box(BoxFrame final_box, int16_t style) {
    BoxFrame box = explode_start(final_box);
    for (int16_t n = 1;; ++n) {
        draw_explode_frame(box, style);
        BoxFrame next = explode_step(final_box, n);
        if (same_box(next, final_box)) return;
        delay_ticks(1);
        box = next;
    }
}

int16_t clamp(int16_t value, int16_t lowest, int16_t highest) {
    if (value > highest) value = highest;
    if (value < lowest) value = lowest;
    return value;
}

char* store_line(int16_t k) {
    return message_box.lines + (k - 1) * message_line_room;
}

// Cuts or pads a line to the text width by the scheme's alignment, tags counted as characters.
void align_line(char* line, const char* text) {
    int16_t width = message_box.text_width;
    int16_t length = string_length(text);
    if (length >= width) {
        copy_bytes(line, text, static_cast<uint16_t>(width));
        line[width] = 0;
        return;
    }
    int16_t spare = static_cast<int16_t>(width - length);
    int16_t front = 0;
    if (dialogue_scheme.line_alignment == 2)
        front = spare;
    else if (dialogue_scheme.line_alignment == 1)
        front = static_cast<int16_t>(spare / 2);
    fill_bytes(line, ' ', static_cast<uint16_t>(width));
    copy_bytes(line + front, text, static_cast<uint16_t>(length));
    line[width] = 0;
}

} // namespace

void set_dialogue_scheme(int16_t title_foreground, int16_t title_background,
                         int16_t text_foreground, int16_t text_background, int16_t focus_foreground,
                         int16_t focus_background, int16_t frame_foreground, int16_t box_background,
                         int16_t frame_style, int16_t box_effect, int16_t line_alignment,
                         int16_t keep_interior, int16_t explode) {
    DialogueScheme& s = dialogue_scheme;
    s.title_foreground = title_foreground;
    s.title_background = title_background;
    s.text_foreground = text_foreground;
    s.text_background = text_background;
    s.focus_foreground = focus_foreground;
    s.focus_background = focus_background;
    s.frame_foreground = frame_foreground;
    s.box_background = box_background;
    s.frame_style = frame_style;
    s.box_effect = (box_effect >= 0 && box_effect <= 3) ? box_effect : 0;
    s.line_alignment = (line_alignment >= 0 && line_alignment <= 2) ? line_alignment : 0;
    s.keep_interior = keep_interior;
    s.explode = explode;
}

uint8_t frame_character(int16_t style, uint8_t part) {
    if (style < 1 || style > frame_style_count) style = 1;
    if (part > frame_bottom_right) part = frame_top_left;
    return frame_styles[part][style - 1];
}

int16_t visible_length(const char* text) {
    int16_t length = string_length(text);
    if (length == 0) return 0;
    int has_open = 0;
    int has_close = 0;
    for (int16_t i = 0; text[i]; ++i) {
        if (text[i] == '<') has_open = 1;
        if (text[i] == '>') has_close = 1;
    }
    if (!has_open || !has_close) return length;
    int16_t i = 0;
    while (text[i]) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        int16_t j = static_cast<int16_t>(i + 1);
        while (text[j] && text[j] != '>' && text[j] != '<')
            ++j;
        if (!text[j]) break;
        if (text[j] == '<') {
            i = j; // a new "<" drops what was collected
            continue;
        }
        if (colour_word_index(text + i + 1, static_cast<int16_t>(j - i - 1)) >= 0)
            length = static_cast<int16_t>(length - (j - i + 1));
        i = static_cast<int16_t>(j + 1);
    }
    return length;
}

BoxFrame explode_start(BoxFrame final_box) {
    return BoxFrame{static_cast<int16_t>(final_box.row + final_box.height / 2 - 1),
                    static_cast<int16_t>(final_box.column + final_box.width / 2 - 3), 6, 3};
}

BoxFrame explode_step(BoxFrame final_box, int16_t n) {
    int16_t across = 1;
    if (final_box.width > 60)
        across = 12;
    else if (final_box.width > 40)
        across = 8;
    else if (final_box.width > 20)
        across = 4;
    int16_t down = final_box.height > 18 ? 4 : 2;
    int16_t top = static_cast<int16_t>(final_box.row + final_box.height / 2 - down * n);
    int16_t left = static_cast<int16_t>(final_box.column + final_box.width / 2 - across * n);
    BoxFrame next;
    next.row = top < final_box.row ? final_box.row : top;
    next.column = left < final_box.column ? final_box.column : left;
    next.width = clamp(static_cast<int16_t>(2 * across * n), 3, final_box.width);
    next.height = clamp(static_cast<int16_t>(2 * down * n), 3, final_box.height);
    return next;
}

void draw_titled_box(const char* title, int16_t row, int16_t column, int16_t width, int16_t height,
                     int16_t style) {
    if (style == 0) return;
    if (style < 1 || style > frame_style_count) style = 1;
    // A frame needs a row and a column between its edges.
    if (width < 3 || height < 3) return;
    const DialogueScheme& s = dialogue_scheme;
    BoxFrame box = {row, column, width, height};

    if (s.explode == 1) explode_box(box, style);
    if (s.box_effect == 1)
        draw_box(1, s.box_background, s.box_background, height, width, column, row);
    draw_frame(box, style);
    if (!(s.keep_interior == 1 && s.explode != 1)) blank_interior(box);
    draw_shadow(box);

    set_colours(s.title_foreground, s.title_background);
    move_cursor(static_cast<int16_t>(column + width / 2 - visible_length(title) / 2), row);
    print_tagged(title);
    print_plain("\r\n");
    reset_colours();
    set_colours(7, 0);
}

void open_message_box(const char* title, int16_t row, int16_t column, int16_t width,
                      int16_t height) {
    MessageBox& m = message_box;
    close_message_box();
    m.text_lines = clamp(static_cast<int16_t>(height - 2), 0, message_store_lines);
    // Only the lines the box shows are ever read again: the store keeps those (one at least, so
    // that an open box always has one), not all it could hold.
    int16_t kept = m.text_lines > 0 ? m.text_lines : 1;
    m.lines = static_cast<char*>(allocate_block(static_cast<uint16_t>(kept * message_line_room)));
    for (int16_t k = 1; k <= kept; ++k)
        store_line(k)[0] = 0;
    m.text_foreground = dialogue_scheme.text_foreground;
    m.text_background = dialogue_scheme.text_background;
    m.text_width = clamp(static_cast<int16_t>(width - 2), 0, message_line_room - 1);
    m.text_column = static_cast<int16_t>(column + 1);
    m.bottom_row = static_cast<int16_t>(row + height - 2);
    if (m.text_lines > 0 && m.text_width > 0) {
        m.drawn = static_cast<uint16_t*>(
            allocate_block(static_cast<uint16_t>(m.text_lines * m.text_width * sizeof(uint16_t))));
        m.shown = static_cast<int8_t*>(allocate_block(static_cast<uint16_t>(m.text_lines)));
    }
    draw_titled_box(title, row, column, width, height, dialogue_scheme.frame_style);
}

namespace {

// The cells of text row k (1 the newest, at the bottom) as the box last left them.
uint16_t* drawn_row(int16_t k) {
    return message_box.drawn + (k - 1) * message_box.text_width;
}

// The text rows lie whole on the screen, and writing a line and the return and line feed after
// it neither wraps nor scrolls the screen: the box may redraw only the cells that change.
bool box_on_screen() {
    const MessageBox& m = message_box;
    const ScreenDescription& d = screen_description;
    int16_t top = static_cast<int16_t>(m.bottom_row - m.text_lines + 1);
    return m.drawn && output_mode == screen_output && top >= 1 && m.bottom_row < d.rows &&
           m.text_column >= 1 && m.text_column + m.text_width - 1 <= d.columns;
}

// The screen still shows the text rows as the box left them.
bool box_as_drawn() {
    const MessageBox& m = message_box;
    if (!m.drawn_known) return false;
    // Nothing has written to the screen since the box drew: it shows what the box left.
    if (video_changes() == m.left_at) return true;
    for (int16_t k = 1; k <= m.text_lines; ++k)
        if (!screen_cells_shown(static_cast<int16_t>(m.bottom_row - k + 1), m.text_column,
                                drawn_row(k), m.text_width))
            return false;
    return true;
}

// The cells a stored line fills from the left of its row, in the box's colours; -1 when it does
// more than fill cells.
int16_t line_cells(const char* line, uint16_t* cells) {
    const MessageBox& m = message_box;
    set_colours(m.text_foreground, m.text_background);
    int16_t count = tagged_cells(line, cells, m.text_width);
    reset_colours();
    return count;
}

// Every shown line written at its row as it always was, cell by cell with its colours; then what
// the screen shows is taken as the box's own.
void redraw_all_lines() {
    MessageBox& m = message_box;
    set_colours(m.text_foreground, m.text_background);
    for (int16_t k = 1; k <= m.text_lines; ++k) {
        move_cursor(m.text_column, static_cast<int16_t>(m.bottom_row - k + 1));
        print_tagged(store_line(k));
        print_plain("\r\n");
        reset_colours();
    }
    m.drawn_known = 0;
    if (!box_on_screen()) return;
    m.drawn_known = 1;
    uint16_t cells[message_line_room];
    for (int16_t k = 1; k <= m.text_lines; ++k) {
        uint16_t* row = drawn_row(k);
        for (int16_t c = 0; c < m.text_width; ++c)
            row[c] = screen_cell(static_cast<int16_t>(m.bottom_row - k + 1),
                                 static_cast<int16_t>(m.text_column + c));
        int16_t count = line_cells(store_line(k), cells);
        m.shown[k - 1] = static_cast<int8_t>(count);
        if (count < 0) m.drawn_known = 0;
    }
}

// The newest line added to a box the screen shows as it left it: each older line moves up a row
// with the cells it fills (the rest of a row keeps what it showed), the new one fills the bottom
// row; only the span of cells that change is written, and the cursor ends where the full drawing
// leaves it. False, with nothing written, when the new line does more than fill cells.
bool move_lines_up() {
    MessageBox& m = message_box;
    uint16_t cells[message_line_room];
    int16_t count = line_cells(store_line(1), cells);
    if (count < 0) return false;
    for (int16_t k = m.text_lines; k >= 1; --k) {
        uint16_t* row = drawn_row(k);
        const uint16_t* from = k > 1 ? drawn_row(static_cast<int16_t>(k - 1)) : cells;
        int16_t fill = k > 1 ? m.shown[k - 2] : count;
        // The span from the first cell that changes to the last, in one store.
        int16_t first = 0;
        while (first < fill && row[first] == from[first])
            ++first;
        int16_t last = fill;
        while (last > first && row[last - 1] == from[last - 1])
            --last;
        if (last > first) {
            copy_bytes(row + first, from + first, static_cast<uint16_t>((last - first) * 2));
            put_screen_cells(static_cast<int16_t>(m.bottom_row - k + 1),
                             static_cast<int16_t>(m.text_column + first), row + first,
                             static_cast<int16_t>(last - first));
        }
        m.shown[k - 1] = static_cast<int8_t>(k > 1 ? m.shown[k - 2] : count);
    }
    move_cursor(1, static_cast<int16_t>(m.bottom_row - m.text_lines + 2));
    return true;
}

} // namespace

void add_message_line(const char* text) {
    MessageBox& m = message_box;
    if (!m.lines || m.text_lines < 1) return;
    char* cut = take_work_buffer();
    copy_string(text, cut);
    if (cut[0] == 0) {
        cut[0] = ' ';
        cut[1] = 0;
    }
    for (int16_t k = m.text_lines; k >= 2; --k)
        copy_bytes(store_line(k), store_line(static_cast<int16_t>(k - 1)), message_line_room);
    align_line(store_line(1), cut);
    // The box shows only the newest lines, and only to someone watching: the platform keeps each
    // one for the log of an unattended run as well.
    char* plain = take_work_buffer();
    untagged_text(plain, cut);
    give_work_buffer(cut);

    // On a slow machine a box drawn cell by cell takes longer than the work it reports.
    if (!(box_on_screen() && box_as_drawn() && move_lines_up())) redraw_all_lines();
    m.left_at = video_changes();
    log_line(plain);
    give_work_buffer(plain);
}

void close_message_box() {
    MessageBox& m = message_box;
    if (m.lines) release_block(m.lines);
    if (m.drawn) release_block(m.drawn);
    if (m.shown) release_block(m.shown);
    m.lines = nullptr;
    m.drawn = nullptr;
    m.shown = nullptr;
    m.drawn_known = 0;
}
