// rotaplan: start-up and the one pass over ROTAPLAN.DAT.
#include "platform/platform.h"
#include "rotaplan/scheduler.h"
#include "services/screen/dialogue.h"
#include "services/screen/screen.h"
#include "services/system/runtime.h"

Scheduler scheduler;

namespace {


// What the user is told when the data file is left as it was.
const char* blocked_message(uint8_t block) {
    switch (block) {
    case data_unreadable:
        return "<RED>ROTAPLAN.DAT NOT UPDATED: IT COULD NOT BE READ!";
    case next_not_created:
        return "<RED>ROTAPLAN.DAT NOT UPDATED: ROTAPLAN.TMP NOT CREATED!";
    case next_incomplete:
        return "<RED>ROTAPLAN.DAT NOT UPDATED: WRITE TO ROTAPLAN.TMP FAILED!";
    case batch_not_created:
        return "<RED>ROTAPLAN.DAT NOT UPDATED: ROTAPLAN.BAT NOT CREATED!";
    case batch_incomplete:
        return "<RED>ROTAPLAN.DAT NOT UPDATED: WRITE TO ROTAPLAN.BAT FAILED!";
    default:
        return nullptr;
    }
}

} // namespace

int program_main() {
    start_runtime();
    detect_screen();
    use_screen_output();
    scheduler.menu_header = allocate_string_array(menu_header_lines);
    scheduler.menu_options = allocate_string_array(menu_option_count);
    open_run();
    set_dialogue_scheme(15, 4, 0, 7, 15, 0, 4, 7, 4, 0, 1, 0, 1);
    reset_menu();
    open_message_box("Message box...", 18, 10, 60, 8);
    read_today();

    if (lock_directory_of("ROTAPLAN.DAT")) {
        open_scheduler_files();
        reading_loop();
        close_scheduler_files();
        if (const char* message = blocked_message(scheduler.update_block)) show_message(message);
    } else {
        scheduler.update_block = run_in_progress;
        show_message("<RED>ROTAPLAN.DAT IN USE BY ANOTHER RUN: NOTHING CHANGED!");
    }
    close_message_box();
    close_all_files();
    close_run();
    return 0;
}
