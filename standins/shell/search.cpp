// The program search as DOS makes it, and the start of a program found.
//
// A name without a directory is looked for in the current directory, then in each directory of
// PATH (DOS names separated by ";"); a name with a directory only there. In each place .COM,
// .EXE and .BAT are tried in that order, or only the extension written. A .COM or .EXE is also
// found as the executable host file of the name without it (the host backend's rule), so the
// programs of the host build run under their DOS names.
#include "standins/shell/shell.h"

#include "platform/host/host.h"
#include "platform/platform.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

constexpr size_t host_path_room = 4096;

// The places a program name is looked for, each ready to take the name behind it.
std::vector<std::string> search_places(const std::string& name) {
    if (name.find_first_of("\\/:") != std::string::npos) return {""};
    std::vector<std::string> places = {""};
    std::string path;
    if (!find_variable("PATH", &path)) return places;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(';', start);
        if (end == std::string::npos) end = path.size();
        std::string element = trim(path.substr(start, end - start));
        if (!element.empty()) {
            char last = element.back();
            places.push_back(last == '\\' || last == '/' || last == ':' ? element
                                                                       : element + "\\");
        }
        start = end + 1;
    }
    return places;
}

bool is_batch_file(const std::string& dos_name) {
    char path[host_path_room];
    struct stat st;
    return host_resolve_name(dos_name.c_str(), path, sizeof path) == dos_ok &&
           stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// The environment a program gets: the interpreter's, with the drives as they are now.
std::vector<std::string> program_environment() {
    std::vector<std::string> entries;
    for (const std::string& entry : shell.environment)
        if (entry.compare(0, 14, "DOSHOST_DRIVE_") != 0 &&
            entry.compare(0, 20, "DOSHOST_START_DRIVE=") != 0)
            entries.push_back(entry);
    char setting[host_path_room];
    for (int i = 0; host_drive_setting(i, setting, sizeof setting); ++i)
        entries.push_back(setting);
    return entries;
}

} // namespace

int start_program(const std::string& dos_path, const std::string& tail) {
    char path[host_path_room];
    if (host_resolve_program(dos_path.c_str(), path, sizeof path) != dos_ok) return -1;
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    // The tail is split at blanks into the host program's arguments; the host backend of a
    // program of ours joins them into its DOS command tail again.
    std::vector<std::string> words;
    std::string word;
    for (char c : tail) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<char*> argv = {path};
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = program_environment();
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    // While the program runs, Ctrl-C is its own; the interpreter waits on.
    struct sigaction ignore = {}, old_int, old_quit;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid;
    int error = posix_spawn(&pid, path, nullptr, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    int code = -1;
    if (error == 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status))
            code = WEXITSTATUS(status);
        else
            code = 128 + WTERMSIG(status); // a program killed by a signal ends with a failure
        if (code < 0 || code > 255) code = 255;
    }
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return code;
}

bool run_program(const std::string& written, const std::string& arguments, bool call) {
    std::string name = unquote(written);
    if (name.empty()) return false;
    std::string last = name.substr(name.find_last_of("\\/:") + 1);
    if (last.empty()) return false;
    size_t dot = last.rfind('.');
    std::vector<std::string> extensions = {".COM", ".EXE", ".BAT"};
    std::string base = name;
    if (dot != std::string::npos && dot > 0) {
        std::string extension = upper(last.substr(dot));
        if (extension != ".COM" && extension != ".EXE" && extension != ".BAT") return false;
        extensions = {extension};
        base = name.substr(0, name.size() - (last.size() - dot));
    }
    for (const std::string& place : search_places(name)) {
        for (const std::string& extension : extensions) {
            std::string candidate = place + base + extension;
            if (extension == ".BAT") {
                if (!is_batch_file(candidate)) continue;
                start_batch(candidate, written, arguments, call);
                return true;
            }
            int code = start_program(candidate, arguments);
            if (code < 0) continue;
            shell.error_level = code;
            return true;
        }
    }
    return false;
}
