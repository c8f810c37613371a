// A test build of the scheduler records the message box as it stands on the screen each time a
// line is added: the log of shown lines, which the platform keeps for unattended runs, is
// replaced here by one that reads the box back from the text buffer. It is freestanding, so the
// same record comes from the host and from DOS.
//
// BOXTRACE.TXT gets, per line shown: "> " and the line, then the six text rows of the box (rows
// 19 to 24, columns 11 to 68), each as its 58 characters, a space and the 58 attributes in hex.
#include "platform/platform.h"
#include "services/screen/screen.h"

namespace {

constexpr uint8_t first_row = 18;    // 0-based: screen row 19
constexpr uint8_t first_column = 10; // 0-based: screen column 11
constexpr uint8_t rows = 6;
constexpr uint8_t columns = 58;

void put(uint16_t handle, const char* bytes, uint16_t count) {
    uint16_t done = 0;
    dos_write_file(handle, bytes, count, &done);
}

} // namespace

void log_line(const char* text) {
    uint16_t handle = 0;
    if (dos_open_file("BOXTRACE.TXT", access_both, &handle) != dos_ok &&
        dos_create_file("BOXTRACE.TXT", attribute_normal, &handle) != dos_ok)
        return;
    uint32_t end = 0;
    dos_seek_file(handle, seek_from_end, 0, &end);
    put(handle, "> ", 2);
    uint16_t length = 0;
    while (text[length] != 0)
        ++length;
    put(handle, text, length);
    put(handle, "\r\n", 2);
    static const char hex[] = "0123456789ABCDEF";
    for (uint8_t r = 0; r < rows; ++r) {
        char line[columns * 3 + 3];
        for (uint8_t c = 0; c < columns; ++c) {
            uint16_t offset = static_cast<uint16_t>(((first_row + r) * 80 + first_column + c) * 2);
            uint16_t cell = video_load(screen_description.monochrome, offset);
            uint8_t attribute = static_cast<uint8_t>(cell >> 8);
            line[c] = static_cast<char>(cell & 0xFF);
            line[columns + 1 + 2 * c] = hex[attribute >> 4];
            line[columns + 2 + 2 * c] = hex[attribute & 15];
        }
        line[columns] = ' ';
        line[columns * 3 + 1] = '\r';
        line[columns * 3 + 2] = '\n';
        put(handle, line, sizeof line);
    }
    dos_close_file(handle);
}
void log_flush() {}
