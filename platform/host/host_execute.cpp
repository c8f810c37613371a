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
#include "platform/host/host.h"
#include "platform/host/host_console.h"
#include "platform/platform.h"

#include <cerrno>
#include <csignal>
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

bool is_executable_file(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0;
}

// The settings the child gets from us, not from the block it is handed.
bool replaced_setting(const char* entry) {
    return strncasecmp(entry, "DOSHOST_DRIVE_", 14) == 0 ||
           strncasecmp(entry, "DOSHOST_START_DRIVE=", 20) == 0 ||
           strncasecmp(entry, tail_setting, sizeof tail_setting - 1) == 0;
}

std::vector<std::string> child_environment(const char* environment, const std::string& tail) {
    std::vector<std::string> entries;
    for (const char* entry = environment; entry && *entry; entry += strlen(entry) + 1)
        if (!replaced_setting(entry)) entries.emplace_back(entry);
    char setting[host_path_room];
    for (int i = 0; host_drive_setting(i, setting, sizeof setting); ++i)
        entries.emplace_back(setting);
    entries.push_back(tail_setting + tail);
    return entries;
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
    char path[host_path_room];
    uint16_t error = host_resolve_program(program, path, sizeof path);
    if (error != dos_ok) {
        if (program[0] != '/' || !is_executable_file(program)) return error;
        strncpy(path, program, sizeof path - 1);
        path[sizeof path - 1] = 0;
    }
    std::string tail(reinterpret_cast<const char*>(command_tail + 1), command_tail[0]);
    std::vector<std::string> words = tail_words(tail);
    std::vector<std::string> entries = child_environment(environment, tail);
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
            if (fd != report[1]) close(fd);
        execve(path, argv.data(), envp.data());
        int failure = errno;
        ssize_t ignored = write(report[1], &failure, sizeof failure);
        (void)ignored;
        _exit(127);
    }
    close(report[1]);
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
    host_console_resume();
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return result;
}
