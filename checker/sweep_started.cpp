// BOOTCHK.COM's check of a control file. The cleaner's reading and pass and DISK's listing do not
// fit in one 64 KiB segment beside the scheduler's pass, so on DOS they are a program of their
// own, BOOTCHKC.COM, which this one starts from its own directory with the words that follow /C.
// Its output goes where this program's goes, and its exit code is this program's.
#include "checker/checker.h"

#include "platform/platform.h"
#include "services/system/bytes.h"
#include "services/system/runtime.h"

namespace {

constexpr char second_program[] = "BOOTCHKC.COM";
// The exit code when the check could not be started at all: above every finding.
constexpr int16_t check_not_started = 3;
constexpr uint16_t path_room = 128 + sizeof second_program;

// path := the second program in the directory this program was started from (the current
// directory where the platform does not record the program's path).
void second_program_path(char* path) {
    const char* own = program_context.program_path ? program_context.program_path : "";
    int16_t directory = 0;
    for (int16_t i = 0; own[i] && i < 128; ++i)
        if (own[i] == '\\' || own[i] == ':') directory = static_cast<int16_t>(i + 1);
    copy_bytes(path, own, static_cast<uint16_t>(directory));
    copy_bytes(path + directory, second_program, sizeof second_program);
}

// tail := the words first to 9 of this program's command tail as they stand, in the prefix form
// (a length byte, the text, a carriage return): the second program's words 1 to 9 are these.
void words_from(uint8_t* tail, int16_t first) {
    const uint8_t* own = program_context.command_tail;
    const char* text = reinterpret_cast<const char*>(own + 1);
    int16_t length = own[0];
    int16_t from = length;
    int16_t to = length;
    int16_t i = 0;
    for (int16_t word = 1; word <= 9; ++word) {
        int16_t blanks = i;
        while (i < length && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= length || text[i] == '\r') break;
        if (word == first) from = blanks;
        while (i < length && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
            ++i;
        if (word >= first) to = i;
    }
    if (to < from) to = from;
    tail[0] = static_cast<uint8_t>(to - from);
    copy_bytes(tail + 1, text + from, static_cast<uint16_t>(to - from));
    tail[1 + to - from] = '\r';
}

} // namespace

int16_t check_sweep(int16_t first_word) {
    char path[path_room];
    uint8_t tail[130];
    second_program_path(path);
    words_from(tail, first_word);
    uint8_t exit_code = 0;
    uint16_t error = dos_execute(path, dos_top_environment(), tail, &exit_code);
    if (error == dos_ok) return exit_code;
    say("<RED>THE CHECK OF A CONTROL FILE IS A PROGRAM OF ITS OWN: ");
    say_text(path);
    end_line();
    if (error == dos_file_not_found || error == dos_path_not_found) {
        say("<RED>IT IS NOT THERE: COPY ");
        say(second_program);
        say("<RED> BESIDE BOOTCHK.COM");
    } else if (error == dos_not_enough_memory) {
        say("<RED>THERE IS NOT ENOUGH MEMORY TO START IT: IT NEEDS 64 KIB");
    } else {
        say("<RED>DOS CANNOT START IT: DOS ERROR ");
        say_number(error, 1);
    }
    end_line();
    return check_not_started;
}
