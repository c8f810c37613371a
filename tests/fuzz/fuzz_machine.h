// The stand-in machine a fuzzer drives: started once, headless, in a scratch directory of its
// own, and small helpers to cut a fuzzer's bytes into the texts a service takes.
#pragma once

#include "platform/host/host.h"
#include "platform/platform.h"
#include "services/system/runtime.h"

#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// The log of an unattended run, in place of the host backend's: a fuzzer's run is one, but what
// its inputs make the programs show would bury the fuzzer's own report on standard error.
void log_line(const char*) {}
void log_flush() {}

// Room reserved ahead for held writes, granted without asking the host: the fuzzers' scratch
// drive is a memory one, where reserving a megabyte ahead for every file written zeroes that
// megabyte (and cutting it back frees it), most of a short input's run; the drive never runs
// short here, which is all the host would have said.
extern "C" int fallocate(int, int, off_t, off_t) {
    return 0;
}
extern "C" int fallocate64(int, int, off_t, off_t) {
    return 0;
}

// The machine's serial and parallel ports are null devices: on a fuzzing host /dev/ttyS0 may be
// the console of the machine itself, where a read (COPY AUX) waits for ever and what is written
// lands on that console, and a printer takes what a fuzzer prints. A null device is a character
// device as they are, so what reaches a port is still seen going there; every other path opens
// as asked.
inline const char* port_as_null(const char* path) {
    bool port = std::strncmp(path, "/dev/ttyS", 9) == 0 || std::strncmp(path, "/dev/lp", 7) == 0;
    return port ? "/dev/null" : path;
}
extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    return static_cast<int>(syscall(SYS_openat, AT_FDCWD, port_as_null(path), flags, mode));
}
// The same call under its large-file name.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));

// A promise of the code under test, checked: when broken, what was promised goes to standard
// error and the run aborts, which libFuzzer reports with the stack and keeps as a crash file.
inline void promise(bool kept, const char* what) {
    if (kept) return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

// The fuzzer works in a scratch directory of its own: the corpus directories, files and
// dictionary named relative to where it was started are made absolute, and its findings go there
// unless the command line says where (libFuzzer reads its flags after this).
inline void keep_findings_here(int* argc, char*** argv) {
    static std::vector<std::string> words;
    static std::vector<char*> pointers;
    std::string here = std::filesystem::current_path().string() + "/";
    bool prefix_given = false;
    for (int i = 0; i < *argc; ++i) {
        std::string word = (*argv)[i];
        if (word.rfind("-artifact_prefix=", 0) == 0) prefix_given = true;
        if (i > 0 && !word.empty() && word[0] != '-' && word[0] != '/') word = here + word;
        if (word.rfind("-dict=", 0) == 0 && word.size() > 6 && word[6] != '/') word.insert(6, here);
        words.push_back(word);
    }
    if (!prefix_given) words.push_back("-artifact_prefix=" + here);
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(words.size());
    *argv = pointers.data();
}

// Starts the stand-in machine: standard output to the null device (headless, and the fuzzer's
// own report goes to standard error), a fresh current directory, the runtime's pools. The host
// backend's crash handlers are taken back off: libFuzzer keeps a handler it finds in place, and
// with the host's a broken promise would end the run with no report and no crash file.
inline void start_fuzz_machine(int* argc, char*** argv) {
    keep_findings_here(argc, argv);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/fuzz_XXXXXX";
    std::vector<char> dir(pattern.begin(), pattern.end());
    dir.push_back(0);
    if (!mkdtemp(dir.data()) || chdir(dir.data()) != 0) std::abort();
    static std::string scratch;
    scratch = dir.data();
    std::atexit([] { std::filesystem::remove_all(scratch); });
    setenv("DOSHOST_SOUND", "off", 1);
    setenv("DOSHOST_FAST_CLOCK", "1", 1);
    const int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
    struct sigaction before[5];
    for (int i = 0; i < 5; ++i)
        sigaction(crash_signals[i], nullptr, &before[i]);
    host_start(*argc, *argv);
    for (int i = 0; i < 5; ++i)
        sigaction(crash_signals[i], &before[i], nullptr);
    host_reset_drives();
    start_runtime();
}

// The input cut at each separator byte into at most count pieces (the last takes the rest).
inline std::vector<std::string> cut_input(const uint8_t* data, size_t size, char separator,
                                          size_t count) {
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == static_cast<uint8_t>(separator) && pieces.size() < count)
            pieces.emplace_back();
        else
            pieces.back() += static_cast<char>(data[i]);
    }
    pieces.resize(count);
    return pieces;
}

// A text as a program holds it: no byte after its first zero, at most limit characters.
inline std::string as_text(const std::string& piece, size_t limit) {
    std::string text = piece.substr(0, piece.find('\0'));
    return text.substr(0, limit);
}
