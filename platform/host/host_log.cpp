// The log of an unattended run: when no terminal shows the screen (a start-up under a service
// manager), the lines a program shows its user go to standard error as well, one per line, in
// UTF-8, so that the journal keeps what the screen showed. It stands alone in its file so that a
// test build of a program can put its own in its place.
//
// A run shows tens of thousands of lines; they are held and written in large pieces, and the
// backend hands them over (log_flush) before anything else could look: before a program is
// started, a wait for the clock or a key, a write to standard output, the end and a signal.
#include "platform/host/host_console.h"
#include "platform/platform.h"

#include <cstdlib>
#include <unistd.h>

namespace {

// What is held: a fixed array, so that a signal handler may write it out.
constexpr size_t held_room = 16384;
char held[held_room];
volatile size_t held_count = 0; // bytes of held that are complete lines

void write_all(const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t n = write(STDERR_FILENO, bytes, count);
        if (n <= 0) return; // a closed standard error loses the log, as it always did
        bytes += n;
        count -= static_cast<size_t>(n);
    }
}

} // namespace

void log_flush() {
    size_t count = held_count;
    held_count = 0;
    write_all(held, count);
}

void log_line(const char* text) {
    if (host_terminal_drawing()) return;
    static bool flushed_at_exit = false;
    if (!flushed_at_exit) {
        flushed_at_exit = true;
        atexit(log_flush);
    }
    size_t n = held_count;
    for (const char* p = text;; ++p) {
        if (n + 4 > held_room) {
            // A line longer than what is left: what it has so far goes out first.
            held_count = n;
            log_flush();
            n = 0;
        }
        if (*p == 0) break;
        n += static_cast<size_t>(cp437_to_utf8(static_cast<uint8_t>(*p), held + n));
    }
    held[n++] = '\n';
    held_count = n; // the line counts only once it is whole
}
