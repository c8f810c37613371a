// The cleaning pass: the DISK command lines of every drive, the erase run of its batch file, the
// starting drive made current again, and the two banners.
#include "tidysweep/cleaner.h"

#include "platform/platform.h"
#include "services/screen/screen.h"
#include "services/system/bytes.h"
#include "services/system/command.h"
#include "services/system/dates.h"

namespace {

// The box both banners are drawn in, and the colours around it.
void draw_banner_box() {
    clear_screen();
    set_colours(7, 1);
    draw_box(2, 14, 1, 6, 60, 10, 4);
}

// 1 when the program name of "*IPUT" (up to a blank or "/") ends in an extension: a dot with
// no backslash after it. The runner drops a written extension up to the next blank, so
// "DISK.COM/T/B" would lose the switches.
int16_t input_has_extension() {
    const char* name = cleaner.input_path;
    int16_t dot = 0;
    for (int16_t k = 0; name[k] && name[k] != ' ' && name[k] != '\t' && name[k] != '/'; ++k) {
        if (name[k] == '\\')
            dot = 0;
        else if (name[k] == '.')
            dot = 1;
    }
    return dot;
}

// 1 when the runner's expansion of the line it is given (tilde switch on) leaves the text as it
// stands.
int16_t expands_to_itself(const char* text) {
    StringValue expanded = {};
    expand_text(1, expanded, text);
    return same_bytes(text, expanded) ? 1 : 0;
}

// line := the first part of a DISK command, up to and with the extension; a blank before the
// switches where the program is written with its extension, so that DISK still gets them.
void disk_program_part(char* line, const char* extension) {
    assign_string(line, cleaner.input_path);
    append_string(input_has_extension() ? " /T/B *" : "/T/B *", line);
    append_string(extension, line);
}

// The stop for a drive whose batch file this run did not write: nothing old is ever run.
int16_t stop_for_missing_batch_file() {
    use_screen_output();
    report_line("<RED>YOUR OUTPUT BATFILE HAS NOT BEEN CREATED! CHECK PATHNAME!", nullptr);
    select_drive(cleaner.start_drive);
    return 0;
}

// 1 when the output path names a batch file: any other name would have the runner start another
// file (CLEANUP finds CLEANUP.BAT or CLEANUP.COM) or DISK's text as a program (CLEANUP.COM), and
// a blank would end the program's name there (MY CLEAN.BAT starts MY.BAT).
int16_t output_is_batch_file() {
    const char* name = cleaner.output_path;
    int16_t n = string_length(name);
    for (int16_t i = 0; i < n; ++i)
        if (name[i] == ' ' || name[i] == '\t') return 0;
    return n > 4 && name[n - 4] == '.' && name[n - 3] == 'B' && name[n - 2] == 'A' &&
           name[n - 1] == 'T';
}

// 1 when the runner's search for the batch file (its own name without the extension, then with
// .COM and .EXE, before .BAT) would start some other file of that name in its directory.
int16_t batch_file_shadowed(const char* batch) {
    StringValue other = {};
    int16_t stem = static_cast<int16_t>(string_length(batch) - 4);
    const char* const extensions[] = {"", ".COM", ".EXE"};
    for (const char* extension : extensions) {
        copy_bytes(other, batch, static_cast<uint16_t>(stem));
        other[stem] = 0;
        append_string(extension, other);
        if (file_exists(other)) return 1;
    }
    return 0;
}

} // namespace

int16_t batch_file_runnable(const char* drive) {
    StringValue batch = {};
    batch_file_name(batch, drive);
    return output_is_batch_file() && !batch_file_shadowed(batch);
}

namespace {

// The files of the run's extensions on the current drive, as the log of an unattended run counts
// them (0 where no log is kept).
uint32_t files_of_extensions() {
    const char* extensions[list_limit];
    for (int16_t m = 1; m <= cleaner.extension_count; ++m)
        extensions[m - 1] = string_element(cleaner.extension_list, m);
    return log_file_count(extensions, cleaner.extension_count);
}

// Runs the erase command of a drive and tells the log of an unattended run how many files it
// removed: "C: 3 FILES ERASED". The screen shows nothing of it; the run's output goes to NUL.
void erase_and_log(const char* line, const char* drive) {
    uint32_t before = files_of_extensions();
    run_command(line, launch_execute);
    uint32_t after = files_of_extensions();
    uint32_t erased = before > after ? before - after : 0; // more: others made files meanwhile
    char text[32] = {drive[0], ':', ' '};
    unsigned_to_text(text + 3, erased);
    const char* words = erased == 1 ? " FILE ERASED" : " FILES ERASED";
    copy_bytes(text + string_length(text), words, static_cast<uint16_t>(string_length(words) + 1));
    log_line(text);
}

// Runs the erase batch file of a drive, which its DISK runs of this pass have just written
// (written 0: the output of one of them could not be sent into it, so an old file may stand).
// A file that is not still the one this run wrote, or that another user could change or replace
// before it runs, is not run either: its lines would not be DISK's.
int16_t erase_drive(const char* drive, int16_t written) {
    StringValue batch = {};
    batch_file_name(batch, drive);
    if (cleaner.extension_count == 0 || !written || !file_exists(batch) ||
        !batch_file_runnable(drive) || !created_file_private(batch))
        return stop_for_missing_batch_file();
    erase_command(batch, drive);
    erase_and_log(batch, drive);
    detect_screen();
    return -1;
}

} // namespace

void batch_file_name(char* destination, const char* drive) {
    assign_string(destination, drive);
    append_string(":\\", destination);
    append_string(cleaner.output_path, destination);
}

int16_t build_disk_command(int16_t n, int16_t m) {
    const char* drive = string_element(cleaner.drive_list, n);
    char* slot = string_element(cleaner.command_table, n);
    StringValue line = {};
    StringValue target = {};
    disk_program_part(line, string_element(cleaner.extension_list, m));
    copy_string(line, slot);
    append_string(m == 1 ? " >" : " >>", line);
    batch_file_name(target, drive);
    append_string(target, line);
    if (string_length(line) > copy_limit) return 0;
    copy_string(line, slot);
    return 1;
}

int16_t disk_would_start() {
    if (cleaner.drive_count == 0 || cleaner.extension_count == 0) return 1;
    StringValue line = {};
    // The runner expands DISK's line once more: a "%" or "~" left in "*IPUT" or "*PARM" would
    // take the switches with it (DISK%/T/B *.B% runs DISK alone) or start another program.
    // A ">" in either would redirect DISK's line there, its switches and batch file with it.
    for (int16_t m = 1; m <= cleaner.extension_count; ++m) {
        disk_program_part(line, string_element(cleaner.extension_list, m));
        if (!expands_to_itself(line) || string_pos(">", line) > 0) return 0;
    }
    disk_program_part(line, string_element(cleaner.extension_list, 1));
    return command_found(line);
}

int16_t batch_file_named_plainly(const char* drive) {
    StringValue name = {};
    batch_file_name(name, drive);
    int16_t k = string_length(name);
    // The runner drops one colon at the end of a redirection's target, as of a device (NUL:);
    // a device's name sends the list to the device.
    return expands_to_itself(name) && k > 0 && name[k - 1] != ':' && !names_device(name);
}

void erase_command(char* line, const char* drive) {
    batch_file_name(line, drive);
    append_string(" ERASE >NUL", line);
}

void show_cleaner_banner() {
    draw_banner_box();
    move_cursor(11, 5);
    report_line("<BRIGHT GREEN> TIDYSWEEP VERSION <BRIGHT RED> 2.0", nullptr);
    move_cursor(11, 7);
    report_line("<white> Note: used utility 'DISK' is NOT mine", nullptr);
    move_cursor(11, 8);
    report_line("<WHITE> READ ITS DOCUMENTATION ABOUT USAGE AND COPYRIGHTS!", nullptr);
    set_colours(7, 0);
    print_plain("\r\n");
    reset_colours();
}

void show_testmode_banner() {
    draw_banner_box();
    move_cursor(11, 5);
    report_line("<BRIGHT GREEN> TIDYSWEEP VERSION <BRIGHT RED> 1.1", nullptr);
    move_cursor(11, 7);
    report_line("<YELLOW> NO FILESDELETED: TESTMODE!!!!", nullptr);
    set_colours(7, 0);
    print_plain("\r\n");
    reset_colours();
    print_plain("\r\n");
    reset_colours();
}

int16_t require_disk() {
    if (disk_would_start()) return 1;
    report_line("<RED>UTILITY <GREEN>'DISK'<RED> DOES NOT EXIST ON SPECIFIED PATH NAME!!!",
                nullptr);
    return 0;
}

int16_t cleaning_pass() {
    if (!require_disk()) return 0;
    current_drive(cleaner.start_drive);
    for (int16_t n = 1; n <= cleaner.drive_count; ++n) {
        StringValue drive = {};
        assign_string(drive, string_element(cleaner.drive_list, n));
        append_string(":", drive);
        select_drive(drive); // a drive that cannot be made current is cleaned as the current one
        int16_t written = 1;
        // The runner expands DISK's line once more and drops a colon at its end: a "%" or "~"
        // left in the drive or the output path, or a colon after it, would send DISK's list
        // into some other file of the drive.
        if (cleaner.extension_count > 0 &&
            !batch_file_named_plainly(string_element(cleaner.drive_list, n)))
            return stop_for_missing_batch_file();
        for (int16_t m = 1; m <= cleaner.extension_count; ++m) {
            if (!build_disk_command(n, m)) return stop_for_missing_batch_file();
            run_command(string_element(cleaner.command_table, n), launch_execute);
            if (!last_redirection_taken()) written = 0;
            detect_screen();
            show_cleaner_banner();
        }
        if (!cleaner.test_mode && erase_drive(string_element(cleaner.drive_list, n), written) >= 0)
            return 0;
    }
    select_drive(cleaner.start_drive);
    use_screen_output();
    if (cleaner.test_mode) show_testmode_banner();
    return 0;
}
