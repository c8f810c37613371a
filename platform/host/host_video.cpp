// The text screen of the stand-in machine: an 80 x 25 buffer of character and attribute cells.
#include "platform/platform.h"

namespace {

constexpr int screen_rows = 25;
constexpr int screen_columns = 80;
uint8_t cells[screen_rows * screen_columns * 2];
uint8_t cursor_row = 0;
uint8_t cursor_column = 0;
uint16_t cursor_shape = 0x0607;

} // namespace

uint8_t video_mode() {
    return 3;
}
int video_ega_answers() {
    return 1;
}
uint8_t video_stored_rows() {
    return screen_rows - 1;
}
uint8_t video_columns() {
    return screen_columns;
}

void video_get_cursor(uint8_t* row, uint8_t* column) {
    *row = cursor_row;
    *column = cursor_column;
}

void video_set_cursor(uint8_t row, uint8_t column) {
    cursor_row = row < screen_rows ? row : screen_rows - 1;
    cursor_column = column < screen_columns ? column : screen_columns - 1;
}

uint16_t video_cursor_shape() {
    return cursor_shape;
}
void video_set_cursor_shape(uint16_t shape) {
    cursor_shape = shape;
}

void video_store(int, uint16_t offset, uint8_t character, uint8_t attribute, int) {
    if (offset + 1u >= sizeof cells) return;
    cells[offset] = character;
    cells[offset + 1] = attribute;
}

uint16_t video_load(int, uint16_t offset) {
    if (offset + 1u >= sizeof cells) return 0;
    return static_cast<uint16_t>(cells[offset] | cells[offset + 1] << 8);
}
