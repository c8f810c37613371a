// The log of an unattended run: when no terminal shows the screen (a start-up under a service
// manager), the lines a program shows its user go to standard error as well, one per line, in
// UTF-8, so that the journal keeps what the screen showed. It stands alone in its file so that a
// test build of a program can put its own in its place.
#include "platform/host/host_console.h"
#include "platform/platform.h"

#include <string>
#include <unistd.h>

void log_line(const char* text) {
    if (host_terminal_drawing()) return;
    std::string out;
    for (const char* p = text; *p; ++p) {
        char bytes[4];
        int n = cp437_to_utf8(static_cast<uint8_t>(*p), bytes);
        out.append(bytes, static_cast<size_t>(n));
    }
    out += '\n';
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = write(STDERR_FILENO, out.data() + done, out.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}
