// Loading and running a program of the stand-in machine (int 21h 4B00h) and waiting for its end.
//
// The DOS name is found through the drive map (NAME.COM and NAME.EXE also find an executable
// host file NAME); a name that the map does not find but that is an absolute host path of an
// executable file is taken as it stands, so that COMSPEC may name a host program. The program
// gets the environment block it is given, with the drive settings of this machine in place of
// any it held, so that it sees the same drives and the same current drive; our handle 1 is its
// standard output, and the console is handed back to the terminal while it runs.
//
// The command tail reaches it twice: split at blanks into its arguments, which is what any host
// program expects, and exactly as written in the setting DOSHOST_TAIL, which host_start of our own
// programs takes instead of joining the arguments (so runs of blanks survive). host_start uses it
// only when its words are the arguments it was started with, and removes it from the environment.
//
// On DOS the current directory of every drive, and the current drive, belong to the system: a
// program sees them as its parent left them, and what it changes stays when it ends. Here a
// program of ours gets them in the settings DOSHOST_DIRECTORY_<letter> (the current drive's
// directory is the host's working directory it starts in) and, when it ends, writes them back
// into a pipe named by DOSHOST_REPORT, which the parent reads and takes over.
#include "platform/host/host.h"
#include "platform/host/host_console.h"
#include "platform/platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint16_t dos_invalid_format = 11;
constexpr uint16_t host_path_room = 4096;
constexpr char tail_setting[] = "DOSHOST_TAIL=";
constexpr char directory_setting[] = "DOSHOST_DIRECTORY_";
constexpr char report_setting[] = "DOSHOST_REPORT=";
constexpr int drive_letters = 26;

bool is_executable_file(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0;
}

// The settings the child gets from us, not from the block it is handed.
bool replaced_setting(const char* entry) {
    return strncasecmp(entry, "DOSHOST_DRIVE_", 14) == 0 ||
           strncasecmp(entry, "DOSHOST_START_DRIVE=", 20) == 0 ||
           strncasecmp(entry, tail_setting, sizeof tail_setting - 1) == 0 ||
           strncasecmp(entry, directory_setting, sizeof directory_setting - 1) == 0 ||
           strncasecmp(entry, report_setting, sizeof report_setting - 1) == 0;
}

std::vector<std::string> child_environment(const char* environment, const std::string& tail,
                                           int report) {
    std::vector<std::string> entries;
    for (const char* entry = environment; entry && *entry; entry += strlen(entry) + 1)
        if (!replaced_setting(entry)) entries.emplace_back(entry);
    char setting[host_path_room];
    for (int i = 0; host_drive_setting(i, setting, sizeof setting); ++i)
        entries.emplace_back(setting);
    for (int drive = 0; drive < drive_letters; ++drive) {
        char directory[80];
        if (dos_current_directory(static_cast<uint8_t>(drive + 1), directory) != dos_ok ||
            !*directory)
            continue;
        entries.push_back(std::string(directory_setting) + static_cast<char>('A' + drive) + "=" +
                          directory);
    }
    if (report >= 0) entries.push_back(report_setting + std::to_string(report));
    entries.push_back(tail_setting + tail);
    return entries;
}

// Takes over the drives' state a program of ours wrote when it ended; a program that wrote
// nothing (a foreign one, or one that was killed) leaves ours as it was. Every directory is
// looked up anew beneath its drive, so nothing the program wrote leads elsewhere.
void take_drive_state(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0 && text.size() < 65536)
        text.append(buffer, static_cast<size_t>(n));
    int current = -1;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) break; // a line cut short counts for nothing
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.size() < 2 || line[1] != '=') continue;
        std::string value = line.substr(2);
        if (line[0] == '*') {
            if (value.size() == 1 && value[0] >= 'A' && value[0] <= 'Z') current = value[0] - 'A';
            continue;
        }
        if (line[0] < 'A' || line[0] > 'Z' || value.find("..") != std::string::npos) continue;
        host_set_directory((std::string(1, line[0]) + ":\\" + value).c_str());
    }
    if (current >= 0) dos_select_drive(static_cast<uint8_t>(current));
}

std::vector<std::string> tail_words(const std::string& tail) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < tail.size()) {
        while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < tail.size() && tail[i] != ' ' && tail[i] != '\t')
            ++i;
        if (i > start) words.push_back(tail.substr(start, i - start));
    }
    return words;
}

uint16_t error_of_exec(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return dos_file_not_found;
    case ENOEXEC:
        return dos_invalid_format;
    case ENOMEM:
    case E2BIG:
        return dos_not_enough_memory;
    default:
        return dos_access_denied;
    }
}

} // namespace

uint16_t dos_execute(const char* program, const char* environment, const uint8_t* command_tail,
                     uint8_t* exit_code) {
    // The program may read what this one wrote, and needs the room held ahead for its own.
    host_release_held_room();
    log_flush();
    char path[host_path_room];
    uint16_t error = host_resolve_program(program, path, sizeof path);
    if (error != dos_ok) {
        if (program[0] != '/' || !is_executable_file(program)) return error;
        strncpy(path, program, sizeof path - 1);
        path[sizeof path - 1] = 0;
    }
    std::string tail(reinterpret_cast<const char*>(command_tail + 1), command_tail[0]);
    std::vector<std::string> words = tail_words(tail);
    // The pipe for the drives' state the program leaves; read once it has ended, never waited on
    // (a program it started may still hold it).
    int state[2] = {-1, -1};
    if (pipe2(state, O_CLOEXEC | O_NONBLOCK) != 0) state[0] = state[1] = -1;
    std::vector<std::string> entries = child_environment(environment, tail, state[1]);
    std::vector<char*> argv{path};
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    // The child reports a failed start through a pipe that its successful start closes.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return dos_not_enough_memory;
    // As system() does: while the child runs, a break at the keyboard is the child's.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction old_int, old_quit;
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    host_console_suspend();
    pid_t pid = fork();
    if (pid == 0) {
        sigaction(SIGINT, &old_int, nullptr);
        sigaction(SIGQUIT, &old_quit, nullptr);
        close(report[0]);
        // Our open files are no business of the child's: only standard input, output and
        // error are handed on.
        for (int fd = 3; fd < 256; ++fd)
            if (fd != report[1] && fd != state[1]) close(fd);
        if (state[1] >= 0) fcntl(state[1], F_SETFD, 0);
        execve(path, argv.data(), envp.data());
        int failure = errno;
        ssize_t ignored = write(report[1], &failure, sizeof failure);
        (void)ignored;
        _exit(127);
    }
    close(report[1]);
    if (state[1] >= 0) close(state[1]);
    uint16_t result = dos_ok;
    if (pid < 0) {
        result = dos_not_enough_memory;
    } else {
        int failure = 0;
        ssize_t n;
        do {
            n = read(report[0], &failure, sizeof failure);
        } while (n < 0 && errno == EINTR);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (n == static_cast<ssize_t>(sizeof failure)) {
            result = error_of_exec(failure);
        } else if (WIFEXITED(status)) {
            *exit_code = static_cast<uint8_t>(WEXITSTATUS(status));
        } else {
            *exit_code = static_cast<uint8_t>(128 + WTERMSIG(status));
        }
    }
    close(report[0]);
    if (state[0] >= 0) {
        if (result == dos_ok) take_drive_state(state[0]);
        close(state[0]);
    }
    host_console_resume();
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return result;
}
