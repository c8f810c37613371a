// The scheduler's own code run in a forked process on the host backend, so that a test can set
// up the backend's fault seams before the program starts.
#pragma once

#include "platform/host/host.h"
#include "platform/platform.h"
#include "tests/programs/scheduler_run.h"

#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// Runs the scheduler in dir, headless on a fast clock and without sound, after fault has set up
// the machine; comspec, when given, is the command interpreter it starts for its closing copy.
inline SchedulerRun run_with_fault(const RunDirectory& dir, const std::function<void()>& fault,
                                   const char* comspec = nullptr) {
    RunDirectory side;
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(side.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(side.file("log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0 || chdir(dir.path.c_str()) != 0) _exit(126);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        setenv("DOSHOST_FAST_CLOCK", "1", 1);
        setenv("DOSHOST_SOUND", "off", 1);
        if (comspec) setenv("COMSPEC", comspec, 1);
        char name[] = "rotaplan";
        char* argv[] = {name, nullptr};
        host_start(1, argv);
        host_reset_drives();
        fault();
        dos_terminate(static_cast<uint8_t>(program_main()));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return collect_run(status, side);
}
