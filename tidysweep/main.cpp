// The cleaner's start-up: services, string arrays, banner, then the control file and the pass.
#include "tidysweep/cleaner.h"

#include "services/screen/screen.h"
#include "services/system/runtime.h"

Cleaner cleaner;

int program_main() {
    start_runtime();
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
