// The program prefix, environment, memory, end, standard output and date of the stand-in machine.
#include "platform/host/host.h"
#include "platform/host/host_console.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

uint8_t command_tail[128] = {0, '\r'};
std::string program_path;
std::vector<char> environment_block = {0, 0};
uint16_t environment_changes = 0; // replacements of environment_block

// Memory handed out by dos_allocate: each block carries its size in front of it.
uint32_t memory_limit = 65536;
uint32_t memory_in_use = 0;
struct BlockHeader {
    uint32_t size;
    uint32_t magic;
};
constexpr uint32_t block_magic = 0x4B4F4C42; // "BLOK"

std::string own_executable() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return std::string();
    path[n] = 0;
    return path;
}

bool is_executable(const std::string& path) {
    return !path.empty() && access(path.c_str(), X_OK) == 0;
}

// The shell stand-in, looked for beside the program and in the build tree's stand-in folder.
std::string find_shell_standin() {
    std::string dir = program_path.substr(0, program_path.rfind('/') + 1);
    for (const char* candidate :
         {"dosbat", "../standins/shell/dosbat", "../../standins/shell/dosbat",
          "../../../standins/shell/dosbat"}) {
        std::string path = dir + candidate;
        if (is_executable(path)) {
            char resolved[4096];
            if (realpath(path.c_str(), resolved)) return resolved;
        }
    }
    return std::string();
}

// The words of a tail, each after one space: the tail a DOS program gets when its arguments
// are joined again.
std::string joined_words(const char* text) {
    std::string joined;
    for (const char* p = text; *p;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p) break;
        joined += ' ';
        while (*p && *p != ' ' && *p != '\t')
            joined += *p++;
    }
    return joined;
}

void build_environment(const char* const* entries, bool fill_comspec) {
    ++environment_changes;
    environment_block.clear();
    bool has_comspec = false;
    for (const char* const* e = entries; e && *e; ++e) {
        if (!**e) continue;
        if (strncasecmp(*e, "COMSPEC=", 8) == 0) has_comspec = true;
        environment_block.insert(environment_block.end(), *e, *e + strlen(*e) + 1);
    }
    if (fill_comspec && !has_comspec) {
        std::string shell = find_shell_standin();
        if (!shell.empty()) {
            std::string entry = "COMSPEC=" + shell;
            environment_block.insert(environment_block.end(), entry.c_str(),
                                     entry.c_str() + entry.size() + 1);
        }
    }
    environment_block.push_back(0);
    if (environment_block.size() < 2) environment_block.push_back(0);
}

} // namespace

void host_set_command_tail(const char* text) {
    size_t n = strlen(text);
    if (n > 126) n = 126;
    command_tail[0] = static_cast<uint8_t>(n);
    memcpy(command_tail + 1, text, n);
    command_tail[n + 1] = '\r';
}

void host_set_environment(const char* const* entries) {
    build_environment(entries, false);
}

void host_set_memory_limit(uint32_t bytes) {
    memory_limit = bytes;
}

uint32_t host_memory_in_use() {
    return memory_in_use;
}

void host_start(int argc, char** argv) {
    program_path = own_executable();
    if (program_path.empty() && argc > 0) program_path = argv[0];
    if (const char* why = host_drive_fault()) {
        const char* name = strrchr(program_path.c_str(), '/');
        fprintf(stderr, "%s: %s: nothing done\n", name ? name + 1 : program_path.c_str(), why);
        exit(1);
    }
    host_keep_console();
    // The tail as DOS keeps it: a space, the words separated by spaces, at most 126 characters.
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        tail += ' ';
        tail += argv[i];
    }
    // A program of ours that started this one gave the tail exactly as written; it counts only
    // when it holds the very arguments we got (a foreign program in between may have passed the
    // setting on with arguments of its own).
    const char* exact = getenv("DOSHOST_TAIL");
    if (exact && joined_words(exact) == joined_words(tail.c_str())) tail = exact;
    unsetenv("DOSHOST_TAIL");
    host_take_directories();
    host_set_command_tail(tail.c_str());
    build_environment(environ, true);
    if (const char* limit = getenv("DOSHOST_MEMORY")) {
        char* end = nullptr;
        unsigned long value = strtoul(limit, &end, 10);
        if (end != limit && *end == 0) memory_limit = static_cast<uint32_t>(value);
    }
    host_console_start();
}

uint16_t dos_version() {
    return 0x0500;
}

const uint8_t* dos_command_tail() {
    return command_tail;
}

const char* dos_program_path() {
    if (program_path.empty()) program_path = own_executable();
    return program_path.c_str();
}

const char* dos_top_environment() {
    static bool built = false;
    if (!built && environment_block.size() <= 2 && environment_block[0] == 0) {
        built = true;
        build_environment(environ, true);
    }
    built = true;
    return environment_block.data();
}

uint16_t dos_environment_changes() {
    return environment_changes;
}

void dos_shrink_program() {}

void* dos_allocate(uint16_t size) {
    if (size == 0 || memory_in_use + size > memory_limit) return nullptr;
    auto* header = static_cast<BlockHeader*>(malloc(sizeof(BlockHeader) + size));
    if (!header) return nullptr;
    header->size = size;
    header->magic = block_magic;
    memory_in_use += size;
    return header + 1;
}

void dos_release(void* block) {
    if (!block) return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    if (header->magic != block_magic) return; // not a block of ours: DOS would refuse it too
    header->magic = 0;
    memory_in_use -= header->size;
    free(header);
}

void dos_terminate(uint8_t exit_code) {
    exit(exit_code);
}

void dos_write_stdout(const char* text, uint16_t length) {
    log_flush(); // a journal that takes both outputs keeps them in the order they were written
    if (host_console_write(text, length)) return; // the console is the screen on a terminal
    while (length > 0) {
        ssize_t n = write(STDOUT_FILENO, text, length);
        if (n <= 0) return; // a closed or full output loses the text, as DOS would
        text += n;
        length = static_cast<uint16_t>(length - n);
    }
}

void dos_put_char(char c) {
    // The DOS console expands a tab to the next multiple of eight; on a file or pipe the tab
    // itself is what a redirected DOS program writes, so it goes through unchanged.
    dos_write_stdout(&c, 1);
}

void dos_get_date(uint16_t* year, uint8_t* month, uint8_t* day) {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    *year = static_cast<uint16_t>(local.tm_year + 1900);
    *month = static_cast<uint8_t>(local.tm_mon + 1);
    *day = static_cast<uint8_t>(local.tm_mday);
}
