// Reading lines: from a batch file (reopened for every line at the offset reached, as DOS does,
// so that a batch file may be rewritten by the programs it runs) and from standard input.
#include "standins/shell/shell.h"

#include "platform/platform.h"

#include <cerrno>
#include <unistd.h>

namespace {

constexpr char end_of_file = 0x1A; // Ctrl-Z ends a batch file as DOS reads it

// Reads from the offset to the next line feed; false when nothing is left.
bool read_line_at(const std::string& name, uint32_t offset, std::string* line, uint32_t* next) {
    uint16_t handle;
    if (dos_open_file(name.c_str(), access_read, &handle) != dos_ok) return false;
    uint32_t position;
    bool got = false;
    line->clear();
    if (dos_seek_file(handle, seek_from_start, static_cast<int32_t>(offset), &position) == dos_ok) {
        char buffer[256];
        uint16_t done = 0;
        bool ended = false;
        uint32_t at = offset;
        while (!ended && dos_read_file(handle, buffer, sizeof buffer, &done) == dos_ok && done) {
            for (uint16_t i = 0; i < done; ++i) {
                char c = buffer[i];
                if (c == end_of_file) {
                    ended = true;
                    at = UINT32_MAX; // nothing after a Ctrl-Z is read
                    break;
                }
                got = true;
                ++at;
                if (c == '\n') {
                    ended = true;
                    break;
                }
                // A zero byte would cut every name at it when the name is handed on: "DEL *",
                // zero, ".TXT" must not erase the files without an extension. It is dropped.
                if (c) *line += c;
            }
        }
        *next = at;
    }
    dos_close_file(handle);
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return got || !line->empty();
}

} // namespace

bool read_batch_line(BatchFile& batch, std::string* line) {
    if (batch.offset == UINT32_MAX) return false;
    uint32_t next = batch.offset;
    if (!read_line_at(batch.name, batch.offset, line, &next)) return false;
    batch.offset = next;
    return true;
}

bool find_label(const BatchFile& batch, const std::string& label, uint32_t* offset) {
    // The whole file is read once; DOS compares the first eight characters of a label,
    // regardless of case, and reads no further than a Ctrl-Z.
    uint16_t handle;
    if (dos_open_file(batch.name.c_str(), access_read, &handle) != dos_ok) return false;
    std::string text;
    char buffer[4096];
    uint16_t done;
    while (dos_read_file(handle, buffer, sizeof buffer, &done) == dos_ok && done)
        text.append(buffer, done);
    dos_close_file(handle);
    text = text.substr(0, text.find(end_of_file));
    std::string wanted = upper(label.substr(0, 8));
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        size_t next = end == std::string::npos ? text.size() : end + 1;
        std::string line = trim(text.substr(at, next - at));
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        line = trim(line);
        if (!line.empty() && line[0] == ':') {
            size_t stop = line.find_first_of(" \t+=,;", 1);
            std::string name = line.substr(1, stop == std::string::npos ? stop : stop - 1);
            if (upper(name.substr(0, 8)) == wanted) {
                *offset = static_cast<uint32_t>(next);
                return true;
            }
        }
        at = next;
    }
    return false;
}

std::string prompt_text() {
    std::string pattern;
    if (!find_variable("PROMPT", &pattern)) pattern = "$P$G";
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '$' || i + 1 == pattern.size()) {
            out += pattern[i];
            continue;
        }
        char code = static_cast<char>(pattern[++i] & ~0x20);
        uint8_t drive = dos_current_drive();
        char directory[80] = "";
        switch (code) {
        case 'P':
            dos_current_directory(0, directory);
            out += static_cast<char>('A' + drive);
            out += ":\\";
            out += upper(directory); // DOS shows its names in capitals
            break;
        case 'N':
            out += static_cast<char>('A' + drive);
            break;
        case 'G':
            out += '>';
            break;
        case 'L':
            out += '<';
            break;
        case 'B':
            out += '|';
            break;
        case 'Q':
            out += '=';
            break;
        case '_':
            out += "\r\n";
            break;
        case 'E':
            out += '\x1b';
            break;
        case 'H':
            out += '\b';
            break;
        case '$' & ~0x20:
            out += '$';
            break;
        default:
            break; // DOS shows nothing for a code it does not know
        }
    }
    return out;
}

bool read_console_line(std::string* line, bool prompt) {
    if (prompt) put_text(prompt_text());
    line->clear();
    char c;
    for (;;) {
        ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) {
            if (!break_pressed) continue;
            break_pressed = 0;
            say(isatty(STDIN_FILENO) ? "" : "^C"); // a terminal shows the ^C itself
            line->clear();
            return true;
        }
        if (n <= 0) {
            if (!line->empty()) break;
            if (prompt && !isatty(STDIN_FILENO)) say(""); // the prompt's line ends here
            return false;
        }
        if (c == '\n') break;
        if (c) *line += c; // a zero byte is dropped, as from a batch line
    }
    if (!line->empty() && line->back() == '\r') line->pop_back();
    if (prompt && !isatty(STDIN_FILENO)) say(*line); // piped: the line shows after its prompt
    return true;
}
