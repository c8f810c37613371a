// The scheduler's program-wide state and the operations its parts share.
//
// One run reads ROTAPLAN.DAT from the top, decides section by section which job lines are due,
// writes them to ROTAPLAN.BAT, writes every line to ROTAPLAN.TMP (the dated lines that ran moved
// on to their next date) and copies ROTAPLAN.TMP over ROTAPLAN.DAT at the end.
#pragma once

#include <cstdint>

#include "services/screen/menu.h"
#include "services/system/dates.h"
#include "services/system/strings.h"
#include "services/system/text_file.h"

// The eleven keywords, in the order of keyword_table; keyword_none is a job line.
enum Keyword : int16_t {
    keyword_daily,
    keyword_weekly,
    keyword_monthly,
    keyword_yearly,
    keyword_date,
    keyword_end,
    keyword_old,
    keyword_pass,
    keyword_choice,
    keyword_read,
    keyword_menu,
    keyword_none,
};

// What a keyword line does to the section after it.
enum KeywordKind : uint8_t {
    kind_dated,   // on when its date has come; a due line moves on by its period
    kind_section, // on or off, whatever the date ("*END", "*OLD", "*PASS")
    kind_menu,    // a menu and its answer ("*CHOICE", "*READ", "MENU")
};

// How a due dated line moves on.
enum Period : uint8_t {
    period_none,  // not a dated keyword
    period_day,   // to the first day after the run's
    period_week,  // by whole weeks
    period_month, // by whole months, a day beyond a month spilling into the next
    period_year,  // by whole years, month and day kept
    period_once,  // "*DATE": becomes "*OLD"
};

// One keyword: its text, what it does and what the message box says when it takes effect.
struct KeywordRow {
    const char* name;    // as a line spells it, in capitals ("*DAILY")
    uint8_t kind;        // KeywordKind
    uint8_t period;      // Period
    const char* message; // shown when it is due, found or processed
    uint8_t severity;    // of the message
};

// Every keyword, in the order they are tested; a keyword's Keyword is its row.
extern const KeywordRow keyword_table[keyword_none];

// The keyword is a dated one (keyword_none is not).
bool keyword_dated(int16_t keyword);

// Characters of a dated line's date text that its date is read from.
constexpr int16_t date_text_limit = 71;
// The file the jobs are written to before it takes the name ROTAPLAN.BAT.
constexpr const char* batch_side_name = "ROTAPLAN.$$$";
// The file a run leaves when it did not update ROTAPLAN.DAT and so ran no job.
constexpr const char* failure_name = "ROTAPLAN.ERR";

// How a line reaches ROTAPLAN.TMP.
enum NextForm : uint8_t {
    next_as_written, // as it stands in the data file, without its leading blanks
    next_rewritten,  // the current line: a period keyword moved on to its next date
    next_old,        // "*OLD", four spaces and the date text as written: a one-time date that ran
};

// Why ROTAPLAN.DAT must not be replaced at the end of the run; update_allowed when it may.
enum UpdateBlock : uint8_t {
    update_allowed,
    data_unreadable,   // ROTAPLAN.DAT is there but could not be opened or read to its end
    next_not_created,  // ROTAPLAN.TMP could not be created
    next_incomplete,   // a write to ROTAPLAN.TMP fell short
    batch_not_created, // the batch file could not be created
    batch_incomplete,  // a write to ROTAPLAN.BAT fell short
    batch_not_placed,  // the complete batch file could not be renamed to ROTAPLAN.BAT
};

// What a message tells the user of the run.
enum Severity : uint8_t {
    severity_note,    // what the run did, as it should ("*DAILY PROCESSED!", "*DATE" become "*OLD")
    severity_warning, // something to look at: a line read otherwise than it may be meant
    severity_loss,    // a job line left out of ROTAPLAN.BAT
};

// What the program that runs the pass gives it: where its messages and its menus go and, for a
// run that only shows what it would do (the checker's preview), where every byte meant for
// ROTAPLAN.BAT or ROTAPLAN.TMP and every line handled go instead; then no file is written and
// no tune played.
struct PassHooks {
    void (*message)(uint8_t severity, const char* text); // a line for the message box
    int16_t (*menu)(); // the menu of menu_header and menu_options: the pick, 0 for none
    void (*output)(int16_t file, const char* bytes, uint16_t count); // preview: 1 .BAT, 2 .TMP
    void (*line_done)(int16_t keyword); // preview: a line's branch has run
};

// Everything one run knows, created at start-up and alive until exit.
struct Scheduler {
    uint8_t section_on;       // job lines go to ROTAPLAN.BAT while set
    int16_t chosen_option;    // option picked in the last menu, 1 to 5; 0 for none
    StringValue current_line; // the line being handled, normalised (expanded, leading blanks off)
    StringValue keyword;      // its first word, upper-cased, when it is a keyword
    int16_t first_space;      // position of the first space in current_line, 0 if none
    StringArray menu_header;  // heading lines of the menu box (51)
    StringArray menu_options; // option texts of the menu box (5)
    TextFile data_file;       // ROTAPLAN.DAT, read
    TextFile next_file;       // ROTAPLAN.TMP, written
    TextFile batch_file;      // ROTAPLAN.BAT, written
    DateValue today;          // the date of the run
    uint8_t today_readable;   // the clock's year lies in 1980 to 2107, which a DateValue holds
    DateValue due_date;       // the date of the current dated line
    StringValue date_text;    // the text after the keyword, trimmed
    StringValue raw_line;     // the current line as read, unexpanded (its first 121 characters)
    uint32_t line_number;     // of the current line, from 1
    uint32_t line_offset;     // where the current line starts in the data file
    uint32_t line_length;     // its full length in the data file, beyond 121 too
    uint32_t keep_offset;     // where the part of it that ROTAPLAN.TMP keeps as written starts
    uint32_t raw_offset;      // where raw_line starts in the data file: after a long line's
                              // leading run of text that expands to blanks alone
    uint32_t raw_length;      // the length of the line from there, without trailing blanks
                              // beyond what raw_line holds
    uint8_t next_form;        // how the current line goes to ROTAPLAN.TMP (NextForm)
    uint8_t update_block;     // why the data file is not to be replaced (UpdateBlock)
    uint8_t next_failed;      // a write to ROTAPLAN.TMP fell short: it is written no more
    uint8_t batch_failed;     // a write to ROTAPLAN.BAT fell short: it is written no more
    uint8_t date_readable;    // the current dated line's date is of a form the rules read
    const PassHooks* hooks;   // set by the program before the pass
    uint8_t preview;          // the hooks take the output: no file written, no tune played
};

extern Scheduler scheduler;

// ---- pass.cpp: the reading loop ----------------------------------------------------------------

// Every line of ROTAPLAN.DAT in turn: classified, its branch run, written on to ROTAPLAN.TMP.
void reading_loop();
// The state a pass starts from: no section on, no option picked, no line read, nothing failed,
// the menu reset.
void reset_pass();
// Adds a line to the message box, through the hooks.
void show_message(uint8_t severity, const char* text);
// Shows the menu of menu_header and menu_options through the hooks; the pick.
int16_t ask_menu();
// Menu title line 1 and an empty line 2 (which ends the heading); every option empty.
void reset_menu();

// ---- data_file.cpp: the line model and the three files --------------------------------------

// The keyword's text ("*DAILY"), for keyword_daily to keyword_menu.
const char* keyword_text(int16_t keyword);

// Opens ROTAPLAN.DAT for reading and creates ROTAPLAN.TMP and ROTAPLAN.BAT, noting what failed.
void open_scheduler_files();
// Reads the next data line into raw_line and current_line (normalised); 0 at the end.
int16_t read_data_line();
// The keyword of the normalised current line (and keyword and first_space set), or keyword_none.
int16_t recognise_keyword();
// Writes the current line to ROTAPLAN.TMP in its next_form.
void write_next_line();
// Writes the current job line to ROTAPLAN.BAT, or leaves it out with a warning when it is cut.
void write_batch_line();
// Warns of a line longer than 121 characters, which ROTAPLAN.TMP keeps whole and ROTAPLAN.BAT
// leaves out rather than run cut short; after the line's branch has run.
void warn_long_line(int16_t keyword);
// Notes a data file that stopped before its end, then closes the three files (and notes a close
// that reports a write that did not reach the file).
void close_scheduler_files();
// Keeps the data file as it is at the end of the run, for the first reason found.
void block_update(uint8_t reason);
// Adds a red message naming a line number: before, the number, after.
void add_line_message(uint8_t severity, const char* before, uint32_t number, const char* after);
// destination := text whose "<", "~" and "%" show as themselves in a message.
void quote_for_message(char* destination, const char* text, int16_t limit);

// ---- due_dates.cpp: the dated keywords -------------------------------------------------------

// today := the date of the run.
void read_today();
// Reads the date of the current dated line; section_on when it is today or earlier.
void check_due();
// date := the date of a date text (trimmed) as a dated line's rules read it; 0 when they cannot.
int16_t read_date(const char* text, DateValue* date);
// Rewrites the due current line of a dated keyword: a period keyword to its next date after
// today, "*DATE" to "*OLD".
void advance_date(int16_t keyword);

// ---- menus.cpp: the menu keywords ------------------------------------------------------------

// The "*CHOICE" line: the user picks one of its options.
void run_choice();
// The "*READ" line: the user picks one of its options.
void run_read();
// The "MENU" line: section_on when its option is the one picked last.
void menu_match();

// ---- banners.cpp: the opening and the closing of the run -------------------------------------

// Wipe, hidden cursor, start banner and start tune.
void open_run();
// The jobs renamed to ROTAPLAN.BAT and the copy of ROTAPLAN.TMP over ROTAPLAN.DAT (unless the
// update is blocked) and its check; after a failure a ROTAPLAN.BAT that runs no job, ROTAPLAN.ERR,
// the alarm and a pause to read the box; the message box's lines released, end banner, end
// tune, wipe.
void close_run();
void show_start_banner();
void show_end_banner();
