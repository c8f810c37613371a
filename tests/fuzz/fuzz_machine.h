// The stand-in machine a fuzzer drives: started once, headless, in a scratch directory of its
// own, and small helpers to cut a fuzzer's bytes into the texts a service takes.
#pragma once

#include "platform/host/host.h"
#include "services/system/runtime.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// Starts the stand-in machine: standard output to the null device (headless, and the fuzzer's
// own report goes to standard error), a fresh current directory, the runtime's pools.
inline void start_fuzz_machine(int* argc, char*** argv) {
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
    host_start(*argc, *argv);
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
