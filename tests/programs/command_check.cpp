// Runs the command runner's cases (tests/cases/command_cases.h) on either target, one case per
// start, so that each case meets its own environment:
//
//   RUNCHECK SETUP   writes the text files of the tree (the directories and program copies are
//                    made by whoever starts it)
//   RUNCHECK n       prepares case n's file, then hands its line to run_command, or asks
//                    command_found and prints "FOUND 0" or "FOUND 1"
//
// Output goes to the DOS console, so that what the runner prints lands on standard output (or
// in the file a line redirects to). Freestanding: built as RUNCHECK.COM and for the host.
#include "platform/platform.h"
#include "services/screen/screen.h"
#include "services/system/command.h"
#include "services/system/dates.h"
#include "services/system/runtime.h"
#include "services/system/strings.h"
#include "tests/cases/command_cases.h"

namespace {

// Writes a file of the given bytes; name is taken from the root of the current drive.
void write_file(const char* name, const char* text) {
    StringValue path;
    path[0] = '\\';
    copy_string(name, path + 1);
    uint16_t handle = 0;
    if (dos_create_file(path, attribute_normal, &handle) != dos_ok) return;
    uint16_t done;
    dos_write_file(handle, text, static_cast<uint16_t>(string_length(text)), &done);
    dos_close_file(handle);
}

void setup() {
    for (const FixtureFile& file : command_fixture)
        if (file.text) write_file(file.name, file.text);
}

void run_case(const CommandCase& c) {
    if (c.file && c.before) {
        StringValue name;
        assign_string(name, "HERE\\");
        append_string(c.file, name);
        write_file(name, c.before);
    }
    if (c.probe) {
        const char* answer = command_found(c.line) ? "FOUND 1\r\n" : "FOUND 0\r\n";
        dos_write_stdout(answer, 9);
        return;
    }
    run_command(c.line, launch_execute);
}

} // namespace

int program_main() {
    start_runtime();
    use_dos_output();
    StringValue word;
    command_word(word, 1);
    if (compare_nocase(word, "SETUP") == 0) {
        setup();
        return 0;
    }
    int32_t n = text_to_number(word);
    if (word[0] < '0' || word[0] > '9' || n < 0 || n >= command_case_count) return 2;
    run_case(command_cases[n]);
    return 0;
}
