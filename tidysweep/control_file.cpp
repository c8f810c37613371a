// The control file: record preparation, the six keywords with their value fields, the settings
// they fill, and the reports of a control file that breaks a limit.
#include "tidysweep/cleaner.h"

#include "platform/platform.h"
#include "services/screen/screen.h"
#include "services/system/bytes.h"
#include "services/system/runtime.h"

namespace {

// Value fields: columns 6 to 15 for a drive or an extension, 6 to 85 for a path.
constexpr int16_t value_start = 6;
constexpr int16_t short_field = 10;
constexpr int16_t long_field = 80;

constexpr int16_t go_on = -1;
constexpr int16_t stopped = 0; // a stop for the contents of the file ends with exit code 0

// destination := columns 6 on of the prepared record, width wide, without surrounding blanks.
void extract_value(char* destination, const char* prepared, int16_t width) {
    StringValue field = {};
    string_mid(field, prepared, value_start, width);
    trim_both(destination, field);
}

// The report of a list that is full, followed by every element of the list.
int16_t report_full_list(const char* message, StringArray list) {
    report_line(message, nullptr);
    for (int16_t i = 1; i <= list_limit; ++i)
        report_line("<RED>", string_element(list, i));
    return stopped;
}

int16_t add_drive(const char* prepared) {
    if (cleaner.drive_count >= list_limit)
        return report_full_list("<RED>MORE THEN 10 DRIVES SPECIFIED: CHECK DATA!!",
                                cleaner.drive_list);
    StringValue value = {};
    extract_value(value, prepared, short_field);
    ++cleaner.drive_count;
    char* drive = string_element(cleaner.drive_list, cleaner.drive_count);
    copy_string(value, drive);
    if (drive_mounted(drive)) return go_on;
    report_line("<RED>YOU SPECIFIED DRIVE WHICH ISN'T MOUNTED: ", drive);
    return stopped;
}

int16_t add_extension(const char* prepared) {
    if (cleaner.extension_count >= list_limit)
        return report_full_list("<RED>MORE THEN 10 EXTENSIONS SPECIFIED: CHECK DATA!!",
                                cleaner.extension_list);
    StringValue value = {};
    extract_value(value, prepared, short_field);
    ++cleaner.extension_count;
    copy_string(value, string_element(cleaner.extension_list, cleaner.extension_count));
    return go_on;
}

int16_t set_input_path(const char* prepared) {
    if (cleaner.input_given) {
        report_line("<RED>YOU SPECIFIED MORE THEN 1 INPUT PATH FOR <GREEN>'DISK'", nullptr);
        return stopped;
    }
    extract_value(cleaner.input_path, prepared, long_field);
    cleaner.input_given = 1;
    return go_on;
}

int16_t set_output_path(const char* prepared) {
    if (cleaner.output_given) {
        report_line("<RED>YOU SPECIFIED MORE THEN 1 OUTPUT PATH", nullptr);
        return stopped;
    }
    extract_value(cleaner.output_path, prepared, long_field);
    cleaner.output_given = 1;
    return go_on;
}

// Prepares a record and carries out its keyword's action; -1 to read on, else the exit code.
int16_t handle_record(const char* record) {
    StringValue upper = {};
    StringValue prepared = {};
    StringValue keyword = {};
    upcase(upper, record);
    trim_left(prepared, upper);
    string_mid(keyword, prepared, 1, 5);
    if (compare_exact(keyword, "*DISK") == 0) return add_drive(prepared);
    if (compare_exact(keyword, "*IPUT") == 0) return set_input_path(prepared);
    if (compare_exact(keyword, "*OPUT") == 0) return set_output_path(prepared);
    if (compare_exact(keyword, "*PARM") == 0) return add_extension(prepared);
    if (compare_exact(keyword, "*END") == 0) return go_on;
    if (compare_exact(keyword, "*TEST") == 0) {
        cleaner.test_mode = 1;
        return go_on;
    }
    report_line("<RED>ILLEGAL KEYWORD IN CONTROL FILE: ", keyword);
    report_line("<RED>RECORD SKIPPED", nullptr);
    ++cleaner.skipped_records;
    cleaner.test_mode = 1;
    return go_on;
}

} // namespace

void report_line(const char* message, const char* item) {
    print_tagged(message);
    if (item) print_tagged(item);
    print_plain("\r\n");
    reset_colours();
    if (cleaner.hooks && cleaner.hooks->reported) cleaner.hooks->reported(message, item);
}

int16_t read_control_file() {
    if (!open_text_file(cleaner.control_name, "r", &cleaner.control_file)) {
        report_line("<RED>ERROR ON OPENING CONTROL FILE: CHECK PATHNAME!!", nullptr);
        return 1;
    }
    StringValue record = {};
    while (!at_end_of_file(&cleaner.control_file)) {
        if (!read_line(record, &cleaner.control_file)) {
            report_line("<RED>END OF FILE DETECTED ON CONTROL FILE: CHECK DATA!!", nullptr);
            return stopped;
        }
        int16_t stop = handle_record(record);
        if (stop != go_on) return stop;
    }
    close_text_file(&cleaner.control_file);
    return go_on;
}
