// Start-up batch files beside the data file that run the scheduler by its bare name. DOS looks
// for a bare ROTAPLAN in the current directory first, as ROTAPLAN.COM, ROTAPLAN.EXE and then
// ROTAPLAN.BAT: from the second boot on, the ROTAPLAN.BAT the last run wrote there is found
// before the program along PATH, runs the last boot's jobs again and never comes back.
#include "checker/checker.h"

#include "platform/platform.h"
#include "services/system/bytes.h"
#include "services/system/strings.h"
#include "services/system/text_file.h"

namespace {

constexpr uint8_t any_file = attribute_normal | attribute_read_only | attribute_hidden;
constexpr int16_t longest_name = 12; // NAME.EXT

const char* skip_blanks(const char* p) {
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

// The length of the command-line word at p: up to a blank or a byte DOS ends a word at.
int16_t word_length(const char* p) {
    int16_t n = 0;
    for (; p[n]; ++n)
        for (const char* end = " \t,;=/<>|"; *end; ++end)
            if (p[n] == *end) return n;
    return n;
}

// 1 when the line's command, or the batch file CALL names, is the bare word ROTAPLAN.
int16_t runs_bare_scheduler(const char* line) {
    const char* p = skip_blanks(line);
    while (*p == '@')
        p = skip_blanks(p + 1);
    int16_t n = word_length(p);
    if (same_word(p, "CALL", n)) {
        p = skip_blanks(p + n);
        n = word_length(p);
    }
    return same_word(p, "ROTAPLAN", n);
}

int16_t entry_exists(const char* name) {
    DosFoundFile found;
    return dos_find_first(name, any_file, &found) == dos_ok ? 1 : 0;
}

// The warnings for the lines of one batch file; how many.
int16_t check_batch_file(const char* name, const char* shown_name) {
    TextFile file = {};
    if (!open_text_file(name, "r", &file)) return 0;
    int16_t warnings = 0;
    StringValue line;
    for (uint32_t number = 1; !at_end_of_file(&file); ++number) {
        read_line(line, &file);
        if (!runs_bare_scheduler(line)) continue;
        say("<RED>");
        say_text(shown_name);
        say("<RED> LINE ");
        say_number(number, 1);
        say("<RED> RUNS ROTAPLAN BY ITS BARE NAME: ONCE ROTAPLAN.BAT IS WRITTEN HERE, THAT RUNS "
            "IN ITS PLACE (WRITE ROTAPLAN.COM)");
        end_line();
        ++warnings;
    }
    close_text_file(&file);
    return warnings;
}

} // namespace

int16_t check_start_up_files(const char* data_file) {
    int16_t directory = 0;
    for (int16_t i = 0; data_file[i]; ++i)
        if (data_file[i] == '\\' || data_file[i] == '/' || data_file[i] == ':')
            directory = static_cast<int16_t>(i + 1);
    if (directory > copy_limit - longest_name) return 0;
    StringValue name;
    copy_bytes(name, data_file, static_cast<uint16_t>(directory));
    char* own = name + directory;
    copy_string("ROTAPLAN.COM", own);
    if (entry_exists(name)) return 0;
    copy_string("ROTAPLAN.EXE", own);
    if (entry_exists(name)) return 0;
    // Reading a file starts a directory search of its own, so each batch file is found anew.
    int16_t warnings = 0;
    for (int16_t k = 0;; ++k) {
        copy_string("*.BAT", own);
        DosFoundFile found;
        uint16_t status = dos_find_first(name, any_file, &found);
        for (int16_t j = 0; j < k && status == dos_ok; ++j)
            status = dos_find_next(&found);
        if (status != dos_ok) return warnings;
        if (same_word(found.name, "ROTAPLAN.BAT", string_length(found.name))) continue;
        copy_string(found.name, own);
        warnings = static_cast<int16_t>(warnings + check_batch_file(name, own));
    }
}
