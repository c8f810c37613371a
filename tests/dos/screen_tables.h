// The screen, wipe, tone, dialogue and menu tables the DOS screen check runs, by name and number of
// cases, so that the host test can tell that every case of every table came back; and the files
// the run leaves.
#pragma once

#include "tests/cases/dialogue_cases.h"
#include "tests/cases/menu_cases.h"
#include "tests/cases/screen_cases.h"
#include "tests/cases/timing_cases.h"

#include <cstdint>

enum ScreenTableId : uint8_t {
    screen_table_cells,   // screen_cases: tagged output, colours, cursor, boxes, DOS output
    screen_table_boxes,   // dialogue_cases: titled boxes and the message box
    screen_table_explode, // explode_cases: the boxes of the growing animation
    screen_table_wipe,    // wipe_cases: whole wipes
    screen_table_pattern, // wipe_pattern_cases: wipes stopped part way
    screen_table_tune,    // tune_cases
    screen_table_tone,    // tone_cases
    screen_table_menu,    // menu_cases: menus answered by keys in the BIOS keyboard buffer
    screen_table_button,  // button_frame_cases
    screen_table_mouse,   // the mouse driver answers and keeps the position it is given
    screen_table_count
};

struct ScreenTable {
    const char* name;
    uint16_t cases;
};

#define SCREEN_TABLE_SIZE(table) static_cast<uint16_t>(sizeof table / sizeof table[0])

inline constexpr ScreenTable screen_tables[screen_table_count] = {
    {"screen", SCREEN_TABLE_SIZE(screen_cases)},
    {"boxes", SCREEN_TABLE_SIZE(dialogue_cases)},
    {"explode", SCREEN_TABLE_SIZE(explode_cases)},
    {"wipe", SCREEN_TABLE_SIZE(wipe_cases)},
    {"wipe_pattern", SCREEN_TABLE_SIZE(wipe_pattern_cases)},
    {"tune", SCREEN_TABLE_SIZE(tune_cases)},
    {"tone", SCREEN_TABLE_SIZE(tone_cases)},
    {"menu", SCREEN_TABLE_SIZE(menu_cases)},
    {"button", SCREEN_TABLE_SIZE(button_frame_cases)},
    {"mouse", 1},
};

#undef SCREEN_TABLE_SIZE

// One line per case: "<table> <index> ok", "... skip <why>" or "... FAIL <what differed>";
// for every screen case also "output <index> <from> <to>", the bytes of standard output it
// wrote; "done" at the end.
inline constexpr const char* screen_results_file = "SCREEN.TXT";
// Where the batch file sends the check program's standard output.
inline constexpr const char* screen_output_file = "SCREEN.OUT";
