#include "run_program.h"

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that holds the keys, open at its start and already unlinked; -1 when it cannot be made.
int key_file(const std::string& keys) {
    char path[] = "/tmp/run_program_keysXXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return -1;
    unlink(path);
    if (write(fd, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()) ||
        lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& settings, const std::string& directory,
                       const std::string* keys) {
    int key_fd = keys ? key_file(*keys) : -1;
    if (keys && key_fd < 0) return {"", -1};
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
        if (key_fd >= 0) close(key_fd);
        return {"", -1};
    }
    pid_t pid = fork();
    if (pid < 0) {
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        if (key_fd >= 0) close(key_fd);
        return {"", -1};
    }
    if (pid == 0) {
        // No controlling terminal, as on a machine at boot: what the program would show on the
        // terminal (DOS's CON) comes back on its output, wherever the tests are started from.
        setsid();
        if (key_fd >= 0) {
            dup2(key_fd, STDIN_FILENO);
            close(key_fd);
        }
        dup2(pipe_fds[1], STDOUT_FILENO);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
        for (const std::string& s : settings)
            putenv(const_cast<char*>(s.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipe_fds[1]);
    if (key_fd >= 0) close(key_fd);
    ProgramRun run{"", -1};
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, n);
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    return run;
}

namespace {

// The private directory of this test program's blank-free names, removed when it ends.
struct NameDirectory {
    std::string path;
    ~NameDirectory() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
};

NameDirectory name_directory;

} // namespace

std::string without_blanks(const std::string& program) {
    if (program.find(' ') == std::string::npos) return program;
    if (name_directory.path.empty()) {
        char pattern[] = "/tmp/run_program_names_XXXXXX";
        if (mkdtemp(pattern) == nullptr) return program;
        name_directory.path = pattern;
    }
    std::string link =
        name_directory.path + "/" + std::filesystem::path(program).filename().string();
    std::error_code error;
    std::filesystem::create_symlink(program, link, error);
    return error && error != std::errc::file_exists ? program : link;
}
