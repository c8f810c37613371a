// A program of ours started by another of ours takes over the drives' current directories its
// parent handed it (DOSHOST_DIRECTORY_<letter>) and, when it ends, writes its own back into the
// pipe DOSHOST_REPORT names, as DOS keeps them for every program (see host_execute.cpp).
#include "platform/host/host.h"
#include "platform/platform.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char directory_setting[] = "DOSHOST_DIRECTORY_";
constexpr int drive_letters = 26;

int report_fd = -1; // the pipe to the parent for the drives' state at the end, or -1

// The state a program leaves: a line "<letter>=<directory>" for every drive, then "*=<letter>"
// for the current one.
std::string drive_state() {
    std::string text;
    for (int drive = 0; drive < drive_letters; ++drive) {
        char directory[80];
        if (dos_current_directory(static_cast<uint8_t>(drive + 1), directory) != dos_ok) continue;
        text += static_cast<char>('A' + drive);
        text += std::string("=") + directory + "\n";
    }
    text += std::string("*=") + static_cast<char>('A' + dos_current_drive()) + "\n";
    return text;
}

void report_drive_state() {
    if (report_fd < 0) return;
    std::string text = drive_state();
    ssize_t ignored = write(report_fd, text.data(), text.size()); // one write: it fits the pipe
    (void)ignored;
    close(report_fd);
    report_fd = -1;
}

} // namespace

void host_take_directories() {
    int current = dos_current_drive();
    for (int drive = 0; drive < drive_letters; ++drive) {
        std::string name = std::string(directory_setting) + static_cast<char>('A' + drive);
        const char* value = getenv(name.c_str());
        // The current drive's directory is the working directory the program started in.
        if (value && drive != current && !strstr(value, ".."))
            host_set_directory(
                (std::string(1, static_cast<char>('A' + drive)) + ":\\" + value).c_str());
        unsetenv(name.c_str());
    }
    const char* report = getenv("DOSHOST_REPORT");
    if (report) {
        char* end = nullptr;
        long fd = strtol(report, &end, 10);
        struct stat st;
        if (end != report && *end == 0 && fd > 2 && fd < 1024 &&
            fstat(static_cast<int>(fd), &st) == 0 && S_ISFIFO(st.st_mode)) {
            report_fd = static_cast<int>(fd);
            fcntl(report_fd, F_SETFD, FD_CLOEXEC); // for this program only, not for its own
            atexit(report_drive_state);
        }
        unsetenv("DOSHOST_REPORT");
    }
}
