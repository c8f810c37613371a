// A program for the interpreter's tests, built for the host and for DOS (EXITWITH.COM): it writes
// "EXITWITH" and the words of its command tail, each after one blank, then, when SHOWVAR names a
// variable, a line NAME=value (or NAME unset), and ends with the number of its first word as exit
// code, so that a batch file's IF ERRORLEVEL has something to test.
#include "platform/platform.h"
#include "services/system/runtime.h"
#include "services/system/strings.h"

namespace {

void write(const char* text) {
    dos_write_stdout(text, static_cast<uint16_t>(string_length(text)));
}

} // namespace

int program_main() {
    start_runtime();
    const uint8_t* tail = dos_command_tail();
    const char* text = reinterpret_cast<const char*>(tail + 1);
    int length = tail[0];
    write("EXITWITH");
    int code = 0, word = 0;
    for (int i = 0; i < length;) {
        while (i < length && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i == length) break;
        write(" ");
        ++word;
        for (; i < length && text[i] != ' ' && text[i] != '\t'; ++i) {
            if (word == 1 && text[i] >= '0' && text[i] <= '9') code = code * 10 + text[i] - '0';
            dos_write_stdout(text + i, 1);
        }
    }
    write("\r\n");
    if (const char* name = find_env("SHOWVAR")) {
        write(name);
        const char* value = find_env(name);
        write(value ? "=" : " unset");
        if (value) write(value);
        write("\r\n");
    }
    return code & 0xFF;
}
