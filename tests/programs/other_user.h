// Running a program as the unprivileged user nobody, for the tests that need a second user: the
// program is copied to a place nobody may reach (the build may lie under a home only its owner
// can enter), and what this machine lacks for it is told, so that such a test skips with a reason.
#pragma once

#include <filesystem>
#include <grp.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

constexpr uid_t nobody_user = 65534;
constexpr gid_t nobody_group = 65534;

// Becomes nobody; false when the process may not.
inline bool become_nobody() {
    return setgroups(0, nullptr) == 0 && setgid(nobody_group) == 0 && setuid(nobody_user) == 0;
}

// Copies program into directory (which nobody must be able to enter) as a file nobody may run,
// and says why nobody cannot run it there: the empty text when it can.
inline std::string place_for_nobody(const std::filesystem::path& program,
                                    const std::filesystem::path& directory,
                                    std::filesystem::path* placed) {
    if (getuid() != 0) return "not run as root, so there is no second user to become";
    *placed = directory / program.filename();
    std::error_code error;
    std::filesystem::copy_file(program, *placed, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) return "cannot copy " + program.string() + ": " + error.message();
    std::filesystem::permissions(*placed, std::filesystem::perms::owner_all |
                                              std::filesystem::perms::group_exec |
                                              std::filesystem::perms::others_exec);
    pid_t pid = fork();
    if (pid == 0) {
        if (!become_nobody()) _exit(2);
        _exit(access(placed->c_str(), X_OK) == 0 ? 0 : 3);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return "cannot fork";
    if (WEXITSTATUS(status) == 2) return "this process may not become the user nobody";
    if (WEXITSTATUS(status) == 3) return "nobody cannot reach " + directory.string();
    return "";
}
