// Fuzzes the command runner: a command line read (redirection, program name, extension, tail),
// its program searched (current directory, a drive, PATH with its "." and ".." forms) and run.
// Programs are not started: the machine's execute service is replaced by a recording one.
// Input: the value of PATH, the byte 01h, then the command line (at most 127 characters, as a
// program passes it). Drives C: (the scratch directory, with TOOL.COM, BIN\RUN.EXE, BIN\JOB.BAT,
// SUB\DEEP.COM and COMMAND.COM) and D: (DTOOL.COM) are there.
//
// What is checked: the search without running (command_found) and the run agree on whether
// anything is started; what is started is a file of one of the drives; a program started
// directly gets the tail the reading rules give: after the name (its written extension dropped),
// the blanks skipped, one space and the rest of the line up to its redirection.
#include "fuzz_machine.h"
#include "platform/platform.h"
#include "services/system/command.h"
#include "services/system/strings.h"

#include <sys/stat.h>

namespace {

struct Run {
    std::string program; // the host path of the program
    std::string tail;    // its command tail
};

std::vector<Run> runs;
std::string scratch_root;

// A program file of the machine: not empty, as an empty file holds no program.
void make_file(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    promise(f != nullptr, "the fuzzer can make its machine's files");
    std::fputs("\xC3", f); // a return, the shortest program
    std::fclose(f);
    chmod(path.c_str(), 0755);
}

bool blank(char c) {
    return c == ' ' || c == '\t';
}

// The tail a program started directly gets for the (expanded) line.
std::string modelled_tail(std::string line) {
    size_t redirection = line.find('>');
    if (redirection != std::string::npos && redirection + 1 < line.size())
        line = line.substr(0, redirection);
    size_t i = 0;
    while (i < line.size() && blank(line[i]))
        ++i;
    size_t end = i;
    while (end < line.size() && !blank(line[end]) && line[end] != '/')
        ++end;
    // The extension: a dot of the name with no backslash after it in the name; it and what
    // follows up to a blank go ('/' included).
    for (size_t dot = i; dot < end; ++dot) {
        if (line[dot] != '.') continue;
        if (line.substr(dot, end - dot).find('\\') != std::string::npos) continue;
        size_t word_end = dot;
        while (word_end < line.size() && !blank(line[word_end]))
            ++word_end;
        end = word_end;
        break;
    }
    while (end < line.size() && blank(line[end]))
        ++end;
    return end < line.size() ? " " + line.substr(end) : std::string();
}

bool inside_drives(const std::string& path) {
    std::string root = scratch_root + "/";
    return path.compare(0, root.size(), root) == 0 && path.find("/../") == std::string::npos;
}

} // namespace

// The machine's execute service, recording.
uint16_t dos_execute(const char* program, const char*, const uint8_t* command_tail,
                     uint8_t* exit_code) {
    char path[4096];
    if (host_resolve_program(program, path, sizeof path) != 0) return 2; // file not found
    if (!std::filesystem::is_regular_file(path)) return 5;               // access denied
    runs.push_back(
        {path, std::string(reinterpret_cast<const char*>(command_tail + 1), command_tail[0])});
    *exit_code = 0;
    return 0;
}

int program_main() {
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    start_fuzz_machine(argc, argv);
    scratch_root = std::filesystem::current_path().string();
    for (const char* name :
         {"TOOL.COM", "BIN/RUN.EXE", "BIN/JOB.BAT", "SUB/DEEP.COM", "COMMAND.COM", "d/DTOOL.COM"})
        make_file(scratch_root + "/" + name);
    setenv("DOSHOST_DRIVE_C", scratch_root.c_str(), 1);
    setenv("DOSHOST_DRIVE_D", (scratch_root + "/d").c_str(), 1);
    host_reset_drives();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> pieces = cut_input(data, size, '\x01', 2);
    std::string path = "PATH=" + as_text(pieces[0], 120);
    const char* environment[] = {path.c_str(), "COMSPEC=C:\\COMMAND.COM", nullptr};
    host_set_environment(environment);
    std::string line = as_text(pieces[1], 127);
    dos_select_drive(2);

    runs.clear();
    int16_t found = command_found(line.c_str());
    promise(found == 0 || found == 1, "the search answers yes or no");
    promise(runs.empty(), "the search runs nothing");
    run_command(line.c_str(), launch_execute);
    dos_select_drive(2);
    // Left by a redirection of the line, in any directory of the drives: the machine's own
    // files stay (left there, they would slow every later search and answer it).
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_root)) {
        std::string name = entry.path().string().substr(scratch_root.size() + 1);
        bool machine = name == "BIN" || name == "SUB" || name == "d";
        for (const char* file : {"TOOL.COM", "BIN/RUN.EXE", "BIN/JOB.BAT", "SUB/DEEP.COM",
                                 "COMMAND.COM", "d/DTOOL.COM"})
            machine = machine || name == file;
        if (!machine) left.push_back(entry.path());
    }
    for (const std::filesystem::path& path : left)
        std::filesystem::remove_all(path);

    promise(runs.size() <= 1, "a command line starts one program at most");
    StringValue expanded_line;
    expand_text(1, expanded_line, line.c_str());
    promise((found == 1) == (runs.size() == 1),
            "the search finds a program exactly when the run starts one");
    if (runs.empty()) return 0;
    promise(inside_drives(runs[0].program), "what is started is a file of one of the drives");
    if (runs[0].program != scratch_root + "/COMMAND.COM") {
        promise(runs[0].tail == modelled_tail(expanded_line),
                "a program gets the rest of its line, one space before it, as its tail");
    }
    return 0;
}
