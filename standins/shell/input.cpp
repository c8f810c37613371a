// Reading lines: from a batch file and from standard input.
//
// DOS reads a batch file anew for every line, at the offset the line before ended, so that a
// batch file may be rewritten while it runs, by itself or by the programs it starts. The same
// holds here, more cheaply: the file being run stays open and is read through the host's buffer
// (and so do the files that CALLed it, with the labels found in them), and it is opened and read
// anew from the offset reached whenever it may have changed since: after a program ran, output went
// into it, or the keyboard was waited for (each a change point), and when the host no longer shows
// the same file, size and times under its path. That question is asked after every command that
// replaces, renames or removes files (COPY, DEL, REN, MD, RD, which never write into a file where
// it is); for changes by someone else while the lines run unattended it costs a system call, so
// then it is asked at most once a millisecond.
#include "standins/shell/shell.h"

#include "platform/host/host.h"
#include "platform/platform.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr char end_of_file = 0x1A; // Ctrl-Z ends a batch file as DOS reads it
constexpr size_t host_path_room = 4096;

// A batch file kept open: the one whose line was read last, and those left for it by a CALL.
struct OpenBatch {
    bool open = false;
    std::string name;     // its DOS name
    std::string path;     // the host path the name led to when it was opened
    uint16_t handle = 0;  // read only, so the host reads it through a buffer
    struct stat seen {};  // the host's facts of the path then
    uint32_t changes = 0; // shell.change_points then
    uint32_t names = 0;   // shell.name_changes when the host was last asked
    int64_t asked = 0;    // when the host was last asked about it (monotonic nanoseconds)
    bool indexed = false; // labels holds every label of the bytes as they are
    // Each label of the file (the first line of a name counts) with the offset after its line,
    // read in one pass at the first GOTO, so that no GOTO reads the file from its start again.
    std::unordered_map<std::string, uint32_t> labels;
};

constexpr int64_t ask_every = 1000000; // nanoseconds between questions to the host
constexpr size_t files_left = 4;       // batch files kept open while a CALLed one runs

OpenBatch open_batch;
// The batch files left for another, the latest last: a CALL returns to its caller's handle,
// buffer and labels, which hold as long as the caller is unchanged (still_current).
std::vector<OpenBatch> left_batches;

int64_t monotonic_now() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool same_facts(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Whether the open batch file is the named one, unchanged since it was opened.
bool still_current(const std::string& name) {
    if (!open_batch.open || open_batch.name != name || open_batch.changes != shell.change_points)
        return false;
    // The lines of a batch file CALLed with its output going into a file (it may be this one).
    if (shell.files_written > 0) return false;
    int64_t now = monotonic_now();
    if (open_batch.names == shell.name_changes && now - open_batch.asked < ask_every) return true;
    open_batch.names = shell.name_changes;
    open_batch.asked = now;
    struct stat facts;
    return stat(open_batch.path.c_str(), &facts) == 0 && same_facts(facts, open_batch.seen);
}

// Whether an opened batch file may be run: as root, only one that is root's and that no one else
// may write, as careful tools refuse such files, since another user's lines would run as root.
// The file is asked through the handle that is read, so it is the file whose lines run.
bool trusted_batch_file(uint16_t handle, const std::string& name) {
    if (geteuid() != 0) return true;
    struct stat st;
    if (fstat(handle, &st) == 0 && st.st_uid == 0 && !(st.st_mode & (S_IWGRP | S_IWOTH)))
        return true;
    std::string text = "Batch file not run: another user owns it or may write it - " + name + "\n";
    ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
    (void)ignored;
    return false;
}

// Makes the named batch file the open one when it was left open for another, and leaves the
// one open till now for it.
void take_up_left(const std::string& name) {
    if (open_batch.open && open_batch.name == name) return;
    OpenBatch taken;
    for (size_t i = 0; i < left_batches.size(); ++i) {
        if (left_batches[i].name != name) continue;
        taken = std::move(left_batches[i]);
        left_batches.erase(left_batches.begin() + static_cast<ptrdiff_t>(i));
        break;
    }
    if (open_batch.open) {
        if (left_batches.size() == files_left) {
            dos_close_file(left_batches.front().handle);
            left_batches.erase(left_batches.begin());
        }
        left_batches.push_back(std::move(open_batch));
    }
    open_batch = std::move(taken);
}

// A handle on the named batch file as it is now; false when it cannot be opened.
bool batch_handle(const std::string& name, uint16_t* handle) {
    take_up_left(name);
    if (still_current(name)) {
        *handle = open_batch.handle;
        return true;
    }
    if (open_batch.open) dos_close_file(open_batch.handle);
    open_batch = OpenBatch();
    char path[host_path_room];
    uint16_t opened;
    if (host_resolve_name(name.c_str(), path, sizeof path) != dos_ok ||
        dos_open_file(name.c_str(), access_read, &opened) != dos_ok)
        return false;
    if (!trusted_batch_file(opened, name)) {
        dos_close_file(opened);
        return false;
    }
    open_batch.open = true;
    open_batch.name = name;
    open_batch.path = path;
    open_batch.handle = opened;
    open_batch.changes = shell.change_points;
    open_batch.names = shell.name_changes;
    open_batch.asked = monotonic_now();
    // Facts that cannot be had never match, so the file is then opened for every line.
    if (stat(path, &open_batch.seen) != 0) open_batch.changes = shell.change_points - 1;
    *handle = opened;
    return true;
}

// Reads from the offset to the next line feed; false when nothing is left.
bool read_line_at(uint16_t handle, uint32_t offset, std::string* line, uint32_t* next) {
    uint32_t position;
    bool got = false;
    line->clear();
    if (dos_seek_file(handle, seek_from_start, static_cast<int32_t>(offset), &position) == dos_ok) {
        char buffer[256];
        uint16_t done = 0;
        bool ended = false;
        uint32_t at = offset;
        while (!ended && dos_read_file(handle, buffer, sizeof buffer, &done) == dos_ok && done) {
            // The bytes of this line in what was read: up to its line feed, or a Ctrl-Z before.
            const char* feed = static_cast<const char*>(memchr(buffer, '\n', done));
            size_t take = feed ? static_cast<size_t>(feed - buffer) + 1 : done;
            const char* stop = static_cast<const char*>(memchr(buffer, end_of_file, take));
            if (stop) take = static_cast<size_t>(stop - buffer);
            ended = stop || feed;
            if (take > 0) got = true;
            at = stop ? UINT32_MAX : at + static_cast<uint32_t>(take); // nothing after a Ctrl-Z
            size_t text = feed && !stop ? take - 1 : take;             // without the line feed
            // A zero byte would cut every name at it when the name is handed on: "DEL *",
            // zero, ".TXT" must not erase the files without an extension. It is dropped.
            if (!memchr(buffer, 0, text)) {
                line->append(buffer, text);
                continue;
            }
            for (size_t i = 0; i < text; ++i)
                if (buffer[i]) *line += buffer[i];
        }
        *next = at;
    }
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return got || !line->empty();
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The label a line defines (its first eight characters, upper-cased), or "" for another line.
std::string label_of(const char* line, size_t length) {
    size_t i = 0;
    while (i < length && is_blank(line[i]))
        ++i;
    if (i == length || line[i] != ':') return std::string();
    // The end of the line without its blanks, then its line end, then the blanks before that.
    size_t end = length;
    while (end > i && is_blank(line[end - 1]))
        --end;
    while (end > i && (line[end - 1] == '\r' || line[end - 1] == '\n'))
        --end;
    while (end > i && is_blank(line[end - 1]))
        --end;
    std::string name;
    for (size_t j = i + 1; j < end && name.size() < 8; ++j) {
        char c = line[j];
        if (is_blank(c) || c == '+' || c == '=' || c == ',' || c == ';') break;
        name += c;
    }
    return upper(name);
}

// Reads the file from its start for the line of every label (upper-cased, at most eight
// characters), keeping for each name the offset after its first line. DOS compares the first
// eight characters of a label, regardless of case, and reads no further than a Ctrl-Z.
void index_labels(uint16_t handle, std::unordered_map<std::string, uint32_t>* labels) {
    labels->clear();
    uint32_t position;
    if (dos_seek_file(handle, seek_from_start, 0, &position) != dos_ok) return;
    std::string text;   // the bytes read and not yet looked at, from a line's start on
    uint32_t start = 0; // the offset of text in the file
    char buffer[16384];
    uint16_t done = 0;
    bool ended = false;
    while (!ended) {
        if (dos_read_file(handle, buffer, sizeof buffer, &done) != dos_ok || done == 0) {
            ended = true;
        } else {
            const char* stop = static_cast<const char*>(memchr(buffer, end_of_file, done));
            if (stop) {
                done = static_cast<uint16_t>(stop - buffer);
                ended = true;
            }
            text.append(buffer, done);
        }
        // Every whole line, and at the end the line left without its line feed.
        size_t at = 0;
        for (;;) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos && !(ended && at < text.size())) break;
            size_t next = end == std::string::npos ? text.size() : end + 1;
            std::string name = label_of(text.data() + at, next - at);
            if (!name.empty()) labels->emplace(name, start + static_cast<uint32_t>(next));
            at = next;
        }
        text.erase(0, at);
        start += static_cast<uint32_t>(at);
    }
}

} // namespace

void batch_file_written(uint64_t device, uint64_t inode) {
    auto written = [&](const OpenBatch& batch) {
        return batch.open && static_cast<uint64_t>(batch.seen.st_dev) == device &&
               static_cast<uint64_t>(batch.seen.st_ino) == inode;
    };
    bool any = written(open_batch);
    for (const OpenBatch& batch : left_batches)
        any = any || written(batch);
    if (any) ++shell.change_points;
}

void close_batch_file() {
    if (open_batch.open) dos_close_file(open_batch.handle);
    open_batch = OpenBatch();
    for (const OpenBatch& batch : left_batches)
        dos_close_file(batch.handle);
    left_batches.clear();
}

bool read_batch_line(BatchFile& batch, std::string* line, bool* missing) {
    if (missing) *missing = false;
    if (batch.offset == UINT32_MAX) return false;
    uint16_t handle;
    if (!batch_handle(batch.name, &handle)) {
        if (missing) *missing = true;
        return false;
    }
    uint32_t next = batch.offset;
    if (!read_line_at(handle, batch.offset, line, &next)) return false;
    batch.offset = next;
    return true;
}

bool find_label(const BatchFile& batch, const std::string& label, uint32_t* offset) {
    uint16_t handle;
    if (!batch_handle(batch.name, &handle)) return false;
    std::string wanted = upper(label.substr(0, 8));
    if (!open_batch.indexed) {
        index_labels(handle, &open_batch.labels);
        open_batch.indexed = true;
    }
    auto found = open_batch.labels.find(wanted);
    if (wanted.empty() || found == open_batch.labels.end()) return false;
    *offset = found->second;
    return true;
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
