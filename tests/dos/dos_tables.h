// The tables the DOS check program runs, by name and number of cases, so that the host test can
// tell that every case of every table came back. Also the few facts of the DOS run that the
// batch file, the check program and the host test share.
#pragma once

#include "tests/cases/dates_cases.h"
#include "tests/cases/runtime_cases.h"
#include "tests/cases/strings_cases.h"
#include "tests/cases/text_file_cases.h"

#include <cstdint>

template <typename T, uint16_t N> constexpr uint16_t count_of(const T (&)[N]) {
    return N;
}

enum DosTableId : uint8_t {
    table_setup, // the environment entries the cases assume are there
    table_expand,
    table_cut,
    table_mid,
    table_pos,
    table_trim,
    table_upcase,
    table_remove,
    table_compare,
    table_words,
    table_env,
    table_arithmetic,
    table_pack,
    table_ordered,
    table_text_to_date,
    table_short_date,
    table_date_to_text,
    table_text_to_number,
    table_number_to_text,
    table_add_days,
    table_add_months,
    table_read,
    table_long_lines,
    table_file_exists,
    table_dos, // checks of the DOS machine itself, see dos_checks
    table_count
};

struct DosTable {
    const char* name;
    uint16_t cases;
};

// Checks of the DOS backend and the DOS machine that have no host twin.
enum DosCheck : uint8_t {
    check_word_zero,       // command_word 0 is the program's full path
    check_percent_zero,    // "%0" expands to the same path
    check_secondary_env,   // a variable set in a secondary interpreter is not seen
    check_secondary_path,  // the first interpreter's value is
    check_heap_reuse,      // a released block is handed out again
    check_heap_merge,      // released neighbours merge into one block
    check_heap_exhausted,  // allocation fails when the segment is full, and recovers
    check_release_foreign, // a pointer that is no block is refused
    check_children,        // every child run came back with exit code 0
    check_video,           // text buffer, cursor and BIOS cell services agree
    check_video_bios,      // teletype, scrolling and the cursor shape
    check_clock,           // the tick counter moves
    check_drives,          // current drive and directory, free space, critical handler
    check_keyboard,        // no key waits in a run without a keyboard
    check_speaker,         // the speaker bits of port 61h follow what was written
    check_mouse,           // the driver answers and keeps the position it was given
    check_empty_write,     // writing no bytes leaves a file as it was; the cut is its own call
    check_count
};

inline constexpr uint16_t environment_entries() {
    return count_of(env_environment) - 1 + count_of(strings_environment) - 1;
}

inline constexpr DosTable dos_tables[table_count] = {
    {"setup", environment_entries()},
    {"expand", count_of(expand_cases)},
    {"cut", count_of(cut_cases)},
    {"mid", count_of(mid_cases)},
    {"pos", count_of(pos_cases)},
    {"trim", count_of(trim_cases)},
    {"upcase", count_of(upcase_cases)},
    {"remove", count_of(remove_cases)},
    {"compare", count_of(compare_cases)},
    {"words", count_of(word_cases)},
    {"env", count_of(env_cases)},
    {"arithmetic", count_of(arithmetic_cases)},
    {"pack", count_of(pack_cases)},
    {"ordered", count_of(ordered_dates)},
    {"text_to_date", count_of(text_to_date_cases)},
    {"short_date", count_of(short_date_cases)},
    {"date_to_text", count_of(date_to_text_cases)},
    {"text_to_number", count_of(text_to_number_cases)},
    {"number_to_text", count_of(number_to_text_cases)},
    {"add_days", count_of(add_days_cases)},
    {"add_months", count_of(add_months_cases)},
    {"read", count_of(read_cases)},
    {"long_lines", static_cast<uint16_t>(2 * count_of(long_line_lengths))},
    {"file_exists", count_of(file_exists_cases)},
    {"dos", check_count},
};

// The names under which the check program runs: its own, and the copies the batch file makes,
// which run the cases of one command tail and the check under a secondary interpreter.
inline constexpr const char* check_program = "SVCCHECK.COM";
inline constexpr const char* tail_program = "SVCTAIL.COM";
inline constexpr const char* secondary_program = "SVCSUB.COM";
// The file all of them append their results to.
inline constexpr const char* results_file = "CHECKS.TXT";
// What the secondary interpreter sets before it starts the check.
inline constexpr const char* secondary_variable = "SECONDARY";
inline constexpr const char* secondary_path = "C:\\SECOND";
