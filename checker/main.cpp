// bootcheck's start-up: which file it checks, on which date, and the exit code of the check.
//
//   BOOTCHK [data-file [date]] [/P:n]     the scheduler's data file (ROTAPLAN.DAT), on a date
//   BOOTCHK /C control-file [word ...]    the cleaner's control file
#include "checker/checker.h"

#include "services/system/runtime.h"
#include "services/system/strings.h"

namespace {

// DOS leaves this program little room: the usage is one line, the manual page says the rest.
void usage() {
    say("BOOTCHK [data-file [MM-DD-YYYY]] [/P:n]  or  BOOTCHK /C control-file [word ...]");
    end_line();
}

int switch_is(const char* word, char letter) {
    return word[0] == '/' && (word[1] | 0x20) == (letter | 0x20);
}

} // namespace

int program_main() {
    start_runtime();
    start_output();
    StringValue word = {};
    StringValue file = {};
    StringValue date = {};
    int16_t pick = 0;
    int16_t plain_words = 0;
    for (int16_t k = 1; k <= 9; ++k) {
        command_word(word, k);
        if (!word[0]) break;
        if (switch_is(word, 'C') && word[2] == 0) return check_sweep(static_cast<int16_t>(k + 1));
        if (switch_is(word, 'P') && word[2] == ':' && word[3] >= '0' && word[3] <= '5' &&
            word[4] == 0) {
            pick = static_cast<int16_t>(word[3] - '0');
        } else if (word[0] == '/' || plain_words == 2) {
            usage();
            return finding_stop;
        } else {
            copy_string(word, plain_words++ == 0 ? file : date);
        }
    }
    if (!file[0]) assign_string(file, "ROTAPLAN.DAT");
    return check_plan(file, date, pick);
}
