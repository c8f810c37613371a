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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
            places.push_back(last == '\\' || last == '/' || last == ':' ? element : element + "\\");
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

} // namespace

int start_program(const std::string& dos_path, const std::string& tail) {
    // The environment block and the command tail as DOS hands them on; the host backend adds the
    // drives as they are now and splits the tail into the host program's arguments.
    std::string environment;
    for (const std::string& entry : shell.environment)
        environment += entry + '\0';
    environment += '\0';
    size_t length = tail.size() > 126 ? 126 : tail.size();
    std::string command_tail(1, static_cast<char>(length));
    command_tail += tail.substr(0, length) + "\r";
    uint8_t exit_code = 0;
    ++shell.change_points; // a program may change any file, the batch file running included
    // The output of the line becomes the program's standard output while it runs.
    int saved = -1;
    bool moved = false;
    if (shell.output != STDOUT_FILENO) {
        saved = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 10);
        moved = dup2(shell.output, STDOUT_FILENO) >= 0;
    }
    uint16_t error = dos_execute(dos_path.c_str(), environment.c_str(),
                                 reinterpret_cast<const uint8_t*>(command_tail.data()), &exit_code);
    if (moved && saved >= 0) dup2(saved, STDOUT_FILENO);
    if (moved && saved < 0) close(STDOUT_FILENO); // it was closed before
    if (saved >= 0) close(saved);
    return error == dos_ok ? exit_code : -1;
}

bool run_program(const std::string& written, const std::string& arguments, bool call) {
    std::string name = unquote(written);
    if (name.empty()) return false;
    // A host program named by its absolute host path (COMSPEC on Linux names one) runs as such.
    struct stat st;
    if (name[0] == '/' && stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(name.c_str(), X_OK) == 0) {
        int code = start_program(name, arguments);
        if (code < 0) return false;
        shell.error_level = code;
        return true;
    }
    std::string last = name.substr(name.find_last_of("\\/:") + 1);
    if (last.empty()) return false;
    // A device's name, in any directory and with any extension, names the device: no program.
    if (host_device_named(last.c_str())) return false;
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
