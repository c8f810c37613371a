// A program that shows what reached it: its own name (the last part of its path, in capitals),
// its command tail exactly as it came and the value of the environment variable SHOWVAR, one line
// each on standard output:
//
//   SHOWARGS LOCAL.COM
//   TAIL [ a  b]
//   SHOWVAR [value]        (or "SHOWVAR none" when it is not set)
//
// The runner's tests start it under many names and as the command interpreter. Freestanding, so
// it is built for DOS (SHOWARGS.COM) as well as for the host.
#include "platform/platform.h"
#include "services/system/runtime.h"
#include "services/system/strings.h"

namespace {

void write(const char* text, int16_t length) {
    dos_write_stdout(text, static_cast<uint16_t>(length));
}

void write(const char* text) {
    write(text, string_length(text));
}

} // namespace

int program_main() {
    start_runtime();
    const char* path = dos_program_path();
    int16_t start = 0;
    for (int16_t i = 0; path[i]; ++i)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':')
            start = static_cast<int16_t>(i + 1);
    StringValue name;
    copy_string(path + start, name);
    for (int16_t i = 0; name[i]; ++i)
        if (name[i] >= 'a' && name[i] <= 'z') name[i] = static_cast<char>(name[i] - 0x20);
    write("SHOWARGS ");
    write(name);
    write("\r\nTAIL [");
    const uint8_t* tail = dos_command_tail();
    write(reinterpret_cast<const char*>(tail + 1), tail[0]);
    write("]\r\n");
    const char* value = find_env("SHOWVAR");
    if (value) {
        write("SHOWVAR [");
        write(value);
        write("]\r\n");
    } else {
        write("SHOWVAR none\r\n");
    }
    return 0;
}
