// The cleaner's start-up: services, string arrays, banner, then the control file and the pass.
#include "tidysweep/cleaner.h"

#include "platform/platform.h"
#include "services/screen/screen.h"
#include "services/system/bytes.h"
#include "services/system/runtime.h"

Cleaner cleaner;

namespace {

// The report as the screen shows it, without its colours, for the log of an unattended run
// (the journal of a start-up under a service manager).
void log_report(const char* message, const char* item) {
    char* line = take_work_buffer();
    char* part = take_work_buffer();
    untagged_text(line, message);
    if (item) {
        untagged_text(part, item);
        uint16_t used = static_cast<uint16_t>(string_length(line));
        uint16_t room = static_cast<uint16_t>(work_buffer_size - 1 - used);
        uint16_t more = static_cast<uint16_t>(string_length(part));
        copy_bytes(line + used, part, more < room ? more : room);
    }
    log_line(line);
    give_work_buffer(part);
    give_work_buffer(line);
}

const CleanerHooks run_hooks = {log_report};

} // namespace

int program_main() {
    start_runtime();
    cleaner.hooks = &run_hooks;
    detect_screen();
    use_screen_output();
    cleaner.drive_list = allocate_string_array(list_limit);
    cleaner.extension_list = allocate_string_array(list_limit);
    cleaner.command_table = allocate_string_array(list_limit);
    cleaner.drive_count = 0;
    cleaner.extension_count = 0;
    cleaner.input_given = 0;
    cleaner.output_given = 0;
    expand_text(0, cleaner.control_name, "%1");
    show_cleaner_banner();
    int16_t stop = read_control_file();
    if (stop >= 0) return stop;
    return cleaning_pass();
}
