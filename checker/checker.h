// bootcheck: what the scheduler would do with a data file on a date, and what the cleaner would
// do with a control file, shown line by line without writing a file or running a command. It
// runs the programs' own code: the same line classification, date rules and record preparation.
#pragma once

#include "services/system/dates.h"

#include <cstdint>

// The exit code of a check: the worst it found.
enum Finding : int16_t {
    finding_clean = 0,   // nothing to say
    finding_warning = 1, // something the user should look at
    finding_stop = 2,    // the program would stop, or a line would be lost
};

// ---- output.cpp: colours on the console, plain text when redirected ----------------------------

// Chooses the output: the screen in colour when standard output is the console, else plain text.
void start_output();
// A text of ours, with colour tags.
void say(const char* tagged);
// The user's text as it stands: nothing in it is expanded or taken for a tag.
void say_raw(const char* text, uint16_t length);
// The same for a zero-terminated text.
void say_text(const char* text);
// A number, right-aligned in width columns.
void say_number(uint32_t n, int16_t width);
// Ends the line; the colours go back to the defaults.
void end_line();
// 1 when the line just read from the file ended in a carriage return with no line feed after
// it (the programs read what follows as the next line).
int16_t ended_by_lone_return(struct TextFile* file);
// 1 when a and b are the same letters regardless of case (no expansion).
int same_word(const char* a, const char* b, int16_t length_a);

// ---- plan.cpp: the scheduler's data file
// ---------------------------------------------------------

// Shows what the scheduler would do with the data file on the date (empty: today), a menu
// answered with the option pick (0: none picked), and when due_count is not 0 the table of the
// next due_count due dates of each dated line; returns a Finding.
int16_t check_plan(const char* file_name, const char* date_text, int16_t pick, int16_t due_count);

// ---- due_table.cpp ------------------------------------------------------------------------------

// The table's row of the current dated line (its keyword and the date it was read with, before
// the run on the preview's date moved it on): the next count days its section comes due.
void due_table_row(int16_t keyword, DateValue date, int16_t count);

// ---- old_line.cpp -------------------------------------------------------------------------------

// The advice given beside an *OLD line, which costs every boot its alarm.
const char* old_line_advice();

// ---- sweep.cpp: the cleaner's control file
// --------------------------------------------------------

// Shows what the cleaner would do, started with the command-line words from first_word on (the
// control file, then its other words); returns a Finding.
int16_t check_sweep(int16_t first_word);

// ---- start_up.cpp: start-up batch files beside the data file
// -------------------------------------

// Warns of each line of a batch file beside the data file that runs the scheduler by its bare
// name where no ROTAPLAN.COM or ROTAPLAN.EXE stands beside it; returns how many it warned of.
int16_t check_start_up_files(const char* data_file);
