// The text screen of the stand-in machine: an 80 x 25 buffer of character and attribute cells
// with the BIOS video services over it (mode 3, or mode 7 with the monochrome setting).
//
// Settings:
//   DOSHOST_MONO=1            the machine has a monochrome adapter: video mode 7, the B000h buffer
//   DOSHOST_SCREEN_DUMP=file  at the end of the program the final text screen is written to file
//                             (also when a signal ends it). A program that never touched the
//                             screen writes it only if the file is not there yet, so that the
//                             shell stand-in, ending after the program it ran, leaves that
//                             program's screen in the file.
//
// The screen dump is plain UTF-8 text of 51 lines, each ended by a line feed:
//
//   lines 1-25   the characters of rows 1 to 25, 80 per line, each code page 437 byte shown as
//                the character a PC draws for it (box frames, blocks, shades, the faces and
//                arrows of the control codes; 00h and FFh as a blank). Nothing is trimmed, so
//                column n of the screen is character n of its line.
//   lines 26-50  the attributes of rows 1 to 25: two upper-case hexadecimal digits per cell,
//                160 digits per line (background in the first digit, with 8 for blink;
//                foreground in the second). "1E" is yellow on blue, "07" white on black.
//   line 51      "cursor row R column C shape SSEE visible|hidden mode M": the cursor position
//                counted from 1 as the screen services count it, the cursor shape in hex (start
//                and end scan line), whether the shape hides it, and the video mode (3 or 7).
//
// For example the last line "cursor row 12 column 5 shape 0607 visible mode 3" says the cursor
// blinks as an underline in row 12, column 5 of a colour screen.
#include "platform/host/host.h"
#include "platform/host/host_console.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int rows = host_screen_rows;
constexpr int columns = host_screen_columns;
constexpr uint8_t blank_attribute = 0x07;
constexpr uint16_t colour_cursor = 0x0607;     // two scan lines at the foot of an 8-line cell
constexpr uint16_t monochrome_cursor = 0x0B0C; // the same on the 14-line monochrome cell
constexpr uint16_t cursor_hidden_bit = 0x2000; // bit 5 of the start line

uint8_t cells[host_screen_bytes];
uint8_t cursor_row = 0;
uint8_t cursor_column = 0;
uint16_t cursor_shape = colour_cursor;
uint8_t mode = 3;
uint32_t changes = 0;
bool cells_ready = false; // the buffer starts as blanks, not as zero bytes

uint8_t* cell_at(int row, int column) {
    return cells + (row * columns + column) * 2;
}

void blank_screen() {
    for (int i = 0; i < host_screen_bytes; i += 2) {
        cells[i] = ' ';
        cells[i + 1] = blank_attribute;
    }
    cells_ready = true;
}

void ensure_cells() {
    if (!cells_ready) blank_screen();
}

void changed() {
    ++changes;
}

// Scrolls rows top..bottom, columns left..right up by lines; the rows that come in are blanks.
void scroll_window(int lines, uint8_t attribute, int top, int left, int bottom, int right) {
    ensure_cells();
    if (bottom >= rows) bottom = rows - 1;
    if (right >= columns) right = columns - 1;
    if (top > bottom || left > right) return;
    int height = bottom - top + 1;
    if (lines == 0 || lines > height) lines = height;
    int width = (right - left + 1) * 2;
    for (int row = top; row + lines <= bottom; ++row) {
        memcpy(cell_at(row, left), cell_at(row + lines, left), width);
    }
    for (int row = bottom - lines + 1; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            cell_at(row, column)[0] = ' ';
            cell_at(row, column)[1] = attribute;
        }
    }
    changed();
}

// The teletype's line feed: one row down, or the whole screen up one line at the bottom, the
// new line taking the attribute of the cell the cursor is on.
void line_feed() {
    if (cursor_row + 1 < rows) {
        ++cursor_row;
        return;
    }
    scroll_window(1, cell_at(cursor_row, cursor_column)[1], 0, 0, rows - 1, columns - 1);
}

// Whether a store or load names the buffer of the adapter present; the other one is not there.
bool buffer_present(int monochrome) {
    return (monochrome != 0) == (mode == video_mode_monochrome);
}

char hex_digit(int value) {
    return "0123456789ABCDEF"[value & 15];
}

// Appends text to a dump being formatted; false when it does not fit.
bool append(char* buffer, size_t size, size_t* length, const char* text, size_t count) {
    if (*length + count > size) return false;
    memcpy(buffer + *length, text, count);
    *length += count;
    return true;
}

// Formats a number without the standard library, so that the dump works in a signal handler.
size_t format_number(char* out, unsigned value) {
    char digits[12];
    size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    for (size_t i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    return n;
}

} // namespace

// ---- The BIOS services ------------------------------------------------------------------------

uint8_t video_mode() {
    return mode;
}

int video_ega_answers() {
    return 1;
}

uint8_t video_stored_rows() {
    return rows - 1;
}

uint8_t video_columns() {
    return columns;
}

void video_get_cursor(uint8_t* row, uint8_t* column) {
    *row = cursor_row;
    *column = cursor_column;
}

void video_set_cursor(uint8_t row, uint8_t column) {
    cursor_row = row < rows ? row : rows - 1;
    cursor_column = column < columns ? column : columns - 1;
    changed();
}

uint16_t video_cursor_shape() {
    return cursor_shape;
}

void video_set_cursor_shape(uint16_t shape) {
    cursor_shape = shape;
    changed();
}

void video_write_cell(uint8_t character, uint8_t attribute) {
    ensure_cells();
    uint8_t* cell = cell_at(cursor_row, cursor_column);
    cell[0] = character;
    cell[1] = attribute;
    changed();
}

void video_teletype(uint8_t character) {
    ensure_cells();
    switch (character) {
    case 0x07:
        host_terminal_bell();
        return;
    case 0x08:
        if (cursor_column > 0) --cursor_column;
        break;
    case 0x0A:
        line_feed();
        break;
    case 0x0D:
        cursor_column = 0;
        break;
    default:
        // In text modes the teletype keeps the attribute the cell already has.
        cell_at(cursor_row, cursor_column)[0] = character;
        if (++cursor_column >= columns) {
            cursor_column = 0;
            line_feed();
        }
        break;
    }
    changed();
}

void video_scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                     uint8_t right) {
    scroll_window(lines, attribute, top, left, bottom, right);
}

uint16_t video_read_cell() {
    ensure_cells();
    const uint8_t* cell = cell_at(cursor_row, cursor_column);
    return static_cast<uint16_t>(cell[0] | cell[1] << 8);
}

void video_store(int monochrome, uint16_t offset, uint8_t character, uint8_t attribute, int) {
    ensure_cells();
    if (!buffer_present(monochrome)) return;
    if (offset < host_screen_bytes) cells[offset] = character;
    if (offset + 1u < host_screen_bytes) cells[offset + 1] = attribute;
    changed();
}

uint16_t video_load(int monochrome, uint16_t offset) {
    ensure_cells();
    if (!buffer_present(monochrome)) return 0xFFFF; // no memory answers there
    uint16_t low = offset < host_screen_bytes ? cells[offset] : 0;
    uint16_t high = offset + 1u < host_screen_bytes ? cells[offset + 1] : 0;
    return static_cast<uint16_t>(low | high << 8);
}

uint32_t video_changes() {
    return changes;
}

void video_store_cells(int monochrome, uint16_t offset, const uint16_t* cells, uint16_t count,
                       int wait_retrace) {
    for (uint16_t i = 0; i < count; ++i)
        video_store(monochrome, static_cast<uint16_t>(offset + 2 * i),
                    static_cast<uint8_t>(cells[i]), static_cast<uint8_t>(cells[i] >> 8),
                    wait_retrace);
}

int video_cells_equal(int monochrome, uint16_t offset, const uint16_t* cells, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i)
        if (video_load(monochrome, static_cast<uint16_t>(offset + 2 * i)) != cells[i]) return 0;
    return 1;
}

// ---- Seams of the stand-in --------------------------------------------------------------------

void host_set_monochrome(int on) {
    mode = on ? video_mode_monochrome : 3;
    host_reset_screen();
}

void host_reset_screen() {
    blank_screen();
    cursor_row = 0;
    cursor_column = 0;
    cursor_shape = mode == video_mode_monochrome ? monochrome_cursor : colour_cursor;
    changed();
}

// ---- What the terminal part and the dump read -------------------------------------------------

const uint8_t* host_screen_cells() {
    ensure_cells();
    return cells;
}

uint32_t host_screen_changes() {
    return changes;
}

int host_screen_monochrome() {
    return mode == video_mode_monochrome;
}

int host_console_write(const char* text, uint16_t length) {
    // Standard output may have been sent to a file since the start; then it is no console.
    if (!host_terminal_in_use() || !isatty(STDOUT_FILENO)) return 0;
    for (uint16_t i = 0; i < length; ++i) {
        uint8_t c = static_cast<uint8_t>(text[i]);
        if (c == '\t') {
            // The DOS console expands a tab with blanks to the next multiple of eight.
            do
                video_teletype(' ');
            while (cursor_column % 8 != 0);
        } else {
            video_teletype(c);
        }
    }
    return 1;
}

size_t host_format_screen_dump(char* buffer, size_t size) {
    ensure_cells();
    size_t length = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            char utf8[3];
            int n = cp437_to_utf8(cell_at(row, column)[0], utf8);
            if (!append(buffer, size, &length, utf8, n)) return 0;
        }
        if (!append(buffer, size, &length, "\n", 1)) return 0;
    }
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            uint8_t attribute = cell_at(row, column)[1];
            char hex[2] = {hex_digit(attribute >> 4), hex_digit(attribute)};
            if (!append(buffer, size, &length, hex, 2)) return 0;
        }
        if (!append(buffer, size, &length, "\n", 1)) return 0;
    }
    char line[96];
    size_t n = 0;
    auto add = [&](const char* text) {
        size_t count = strlen(text);
        memcpy(line + n, text, count);
        n += count;
    };
    add("cursor row ");
    n += format_number(line + n, cursor_row + 1u);
    add(" column ");
    n += format_number(line + n, cursor_column + 1u);
    add(" shape ");
    for (int shift = 12; shift >= 0; shift -= 4)
        line[n++] = hex_digit(cursor_shape >> shift);
    add(cursor_shape & cursor_hidden_bit ? " hidden" : " visible");
    add(" mode ");
    n += format_number(line + n, mode);
    line[n++] = '\n';
    if (!append(buffer, size, &length, line, n)) return 0;
    return length;
}

int host_write_screen_dump(const char* path) {
    // Large enough for three bytes a character; static so that a signal handler can use it.
    static char dump[rows * (columns * 3 + 1) + rows * (columns * 2 + 1) + 96];
    size_t length = host_format_screen_dump(dump, sizeof dump);
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    size_t done = 0;
    while (done < length) {
        ssize_t n = write(fd, dump + done, length - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    return done == length;
}
