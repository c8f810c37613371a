// SCRDUMP FILE: writes the text screen as DOS left it to FILE, so that a host test can read the
// screen a program left behind in DOSBox: 25 lines of 80 characters (code page 437), then 25 lines
// of 80 attributes as two hex digits each, every line ended by CR LF.
#include "platform/platform.h"

namespace {

void put(uint16_t handle, const char* bytes, uint16_t count) {
    uint16_t done = 0;
    dos_write_file(handle, bytes, count, &done);
}

} // namespace

int program_main() {
    const uint8_t* tail = dos_command_tail();
    char name[128];
    uint16_t n = 0;
    for (uint16_t i = 1; i <= tail[0] && n + 1u < sizeof name; ++i)
        if (tail[i] != ' ') name[n++] = static_cast<char>(tail[i]);
    name[n] = 0;
    uint16_t handle = 0;
    if (dos_create_file(name, attribute_normal, &handle) != dos_ok) return 1;
    int monochrome = video_mode() == video_mode_monochrome;
    char line[162];
    for (int pass = 0; pass < 2; ++pass) {
        for (uint16_t row = 0; row < 25; ++row) {
            uint16_t length = 0;
            for (uint16_t column = 0; column < 80; ++column) {
                uint16_t cell =
                    video_load(monochrome, static_cast<uint16_t>((row * 80 + column) * 2));
                if (pass == 0) {
                    line[length++] = static_cast<char>(cell & 0xFF);
                } else {
                    const char digits[] = "0123456789ABCDEF";
                    line[length++] = digits[(cell >> 12) & 15];
                    line[length++] = digits[(cell >> 8) & 15];
                }
            }
            line[length++] = '\r';
            line[length++] = '\n';
            put(handle, line, length);
        }
    }
    dos_close_file(handle);
    return 0;
}
