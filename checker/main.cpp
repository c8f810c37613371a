// bootcheck's start-up: which file it checks, on which date, and the exit code of the check.
//
//   BOOTCHK [data-file [date]] [/P:n] [/N:n]   the scheduler's data file (ROTAPLAN.DAT), on a
//                                               date; /N: the next n due dates of each dated line
//   BOOTCHK /C control-file [word ...]    the cleaner's control file
#include "checker/checker.h"

#include "services/system/runtime.h"
#include "services/system/strings.h"

namespace {

// DOS leaves this program little room: the usage is one line, the manual page says the rest.
void usage() {
    say("BOOTCHK [data-file [MM-DD-YYYY]] [/P:n] [/N:n] | BOOTCHK /C control-file [words]");
    end_line();
}

int switch_is(const char* word, char letter) {
    return word[0] == '/' && (word[1] | 0x20) == (letter | 0x20);
}

// *count := the number of 1 to 99 digits stands for; 0 when it is none.
int due_count_of(const char* digits, int16_t* count) {
    int16_t n = 0;
    int16_t k = 0;
    for (; digits[k] >= '0' && digits[k] <= '9' && k < 2; ++k)
        n = static_cast<int16_t>(n * 10 + (digits[k] - '0'));
    if (k == 0 || digits[k] != 0 || n == 0) return 0;
    *count = n;
    return 1;
}

} // namespace

int program_main() {
    start_runtime();
    start_output();
    StringValue word = {};
    StringValue file = {};
    StringValue date = {};
    int16_t pick = 0;
    int16_t due_count = 0;
    int16_t plain_words = 0;
    for (int16_t k = 1; k <= 9; ++k) {
        command_word(word, k);
        if (!word[0]) break;
        if (switch_is(word, 'C') && word[2] == 0) return check_sweep(static_cast<int16_t>(k + 1));
        if (switch_is(word, 'P') && word[2] == ':' && word[3] >= '0' && word[3] <= '5' &&
            word[4] == 0) {
            pick = static_cast<int16_t>(word[3] - '0');
        } else if (switch_is(word, 'N') && word[2] == ':' && due_count_of(word + 3, &due_count)) {
        } else if (word[0] == '/' || plain_words == 2) {
            usage();
            return finding_stop;
        } else {
            copy_string(word, plain_words++ == 0 ? file : date);
        }
    }
    if (!file[0]) assign_string(file, "ROTAPLAN.DAT");
    return check_plan(file, date, pick, due_count);
}
