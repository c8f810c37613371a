// The boot-time disk cleaner: the settings read from its control file, the checks and reports,
// the drives, and the cleaning pass that has DISK list the files and the batch files erase them.
#pragma once

#include "services/system/strings.h"
#include "services/system/text_file.h"

#include <cstdint>

// Most drives and most extensions a control file may name.
constexpr int16_t list_limit = 10;

// What the program that reads the control file gives the cleaner: where a report line goes
// besides the screen.
struct CleanerHooks {
    void (*reported)(const char* message, const char* item); // the start-up's log; nullptr: none
};

// Everything the cleaner knows during its run, filled by the reading of the control file and read
// by the cleaning pass.
struct Cleaner {
    StringArray drive_list;     // "*DISK" values in file order
    StringArray extension_list; // "*PARM" values in file order
    StringArray command_table;  // element n: the DISK command lines of drive n
    int16_t drive_count;        // elements of drive_list in use
    int16_t extension_count;    // elements of extension_list in use
    int16_t input_given;        // 1 once an "*IPUT" record was read
    int16_t output_given;       // 1 once an "*OPUT" record was read
    StringValue input_path;     // the command that starts DISK
    StringValue output_path;    // the batch file's name in the root of every cleaned drive
    uint8_t test_mode;          // 1: batch files are written but not run
    StringValue control_name;   // path of the control file (the first command-line word)
    TextFile control_file;      // the control file while it is read
    StringValue start_drive;    // the current drive when the cleaning pass began ("C:")
    int16_t skipped_records;    // records with an unknown keyword, reported and skipped
    const CleanerHooks* hooks;  // set by the program before its first report; nullptr: none
};

extern Cleaner cleaner;

// ---- control_file ----------------------------------------------------------------------------

// Prints a report line: the message, then the item (nullptr: none), a line end, default colours.
void report_line(const char* message, const char* item);
// Reads the whole control file into the settings; returns -1 to go on, else the exit code.
int16_t read_control_file();

// ---- drives ------------------------------------------------------------------------------------

// 1 when the drive named by the text answers a free-space request, with critical errors ignored.
int16_t drive_mounted(const char* text);
// 1 when the drive named by the text was made the current drive.
int16_t select_drive(const char* text);
// The current drive as its letter and a colon.
void current_drive(char* destination);

// ---- cleaning ----------------------------------------------------------------------------------

// Draws the start banner; the cursor ends just below its box.
void show_cleaner_banner();
// Draws the banner of a test run.
void show_testmode_banner();
// Builds the DISK command of drive n for extension m into its command_table element; 0 when the
// line would not fit an element, so that a cut could not change the batch file it writes.
int16_t build_disk_command(int16_t n, int16_t m);
// 1 when DISK would be found for the first command line of the pass, and the runner's expansion
// of every DISK line leaves its program, switches and pattern as built; or when none will run.
int16_t disk_would_start();
// destination := the output batch file of a drive: d:\output_path.
void batch_file_name(char* destination, const char* drive);
// 1 when the runner would send DISK's list into the drive's batch file as named: its expansion
// of the line leaves the name as it is, and the name neither ends in a colon nor names a device.
int16_t batch_file_named_plainly(const char* drive);
// 1 when the erase command of a drive would start its batch file: the output path ends in .BAT
// without a blank, and no file the runner tries first (the name alone, .COM, .EXE) stands beside.
int16_t batch_file_runnable(const char* drive);
// line := the erase command of a drive: its output batch file with ERASE, output to NUL.
void erase_command(char* line, const char* drive);
// 1 when DISK would be found; otherwise reports that it is missing and answers 0.
int16_t require_disk();
// Runs DISK and the erase batch file for every drive; returns the exit code of the run.
int16_t cleaning_pass();
