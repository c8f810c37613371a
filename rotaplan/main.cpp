// rotaplan: start-up and the one pass over ROTAPLAN.DAT.
#include "platform/platform.h"
#include "rotaplan/scheduler.h"
#include "services/screen/dialogue.h"
#include "services/screen/screen.h"
#include "services/screen/timing.h"
#include "services/system/runtime.h"

Scheduler scheduler;

namespace {

constexpr int16_t menu_header_lines = 51;
constexpr int16_t menu_option_count = 5;

// The message of a due dated keyword, in keyword order.
const char* const processed_messages[] = {
    "<GREEN> *DAILY PROCESSED!",  "<GREEN> *WEEKLY PROCESSED!", "<GREEN> *MONTHLY PROCESSED!",
    "<GREEN> *YEARLY PROCESSED!", "<GREEN> *DATE PROCESSED!",
};

// Menu title line 1 and an empty line 2 (which ends the heading); every option empty.
void reset_menu() {
    assign_string(string_element(scheduler.menu_header, 1), "Select your desired *CHOICE!");
    string_element(scheduler.menu_header, 2)[0] = 0;
    for (int16_t k = 1; k <= menu_option_count; ++k)
        string_element(scheduler.menu_options, k)[0] = 0;
}

// A dated keyword: its section runs when its date has come, and the line moves on.
void handle_dated(int16_t keyword) {
    scheduler.section_on = 0;
    check_due();
    if (!scheduler.section_on) return;
    add_message_line(processed_messages[keyword]);
    advance_date();
}

// Runs the branch of one line: a keyword switches the section, a job line may go to the batch.
void handle_line(int16_t keyword) {
    switch (keyword) {
    case keyword_daily:
    case keyword_weekly:
    case keyword_monthly:
    case keyword_yearly:
    case keyword_date:
        handle_dated(keyword);
        break;
    case keyword_end:
        scheduler.section_on = 0;
        add_message_line("<GREEN> *END FOUND");
        break;
    case keyword_old:
        scheduler.section_on = 0;
        alarm_tune();
        add_message_line("<RED>WARNING: OLD DATA PRESENT: *OLD DETECTED");
        break;
    case keyword_pass:
        scheduler.section_on = 1;
        add_message_line("<GREEN> *PASS PROCESSED!");
        break;
    case keyword_choice:
        scheduler.section_on = 0;
        add_message_line("<GREEN> *CHOICE PROCESSED!!");
        run_choice();
        break;
    case keyword_read:
        scheduler.section_on = 0;
        add_message_line("<GREEN> *READ PROCESSED!!");
        run_read();
        break;
    case keyword_menu:
        scheduler.section_on = 0;
        if (scheduler.chosen_option != 0) menu_match();
        if (scheduler.section_on) add_message_line("<GREEN> MENU PROCESSED!");
        break;
    default:
        if (scheduler.section_on) write_batch_line();
        break;
    }
}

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

// Every line of the data file in turn: classified, its branch run, written on to ROTAPLAN.TMP.
void reading_loop() {
    while (read_data_line()) {
        int16_t keyword = recognise_keyword();
        handle_line(keyword);
        warn_long_line(keyword);
        write_next_line();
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
        if (const char* message = blocked_message(scheduler.update_block))
            add_message_line(message);
    } else {
        scheduler.update_block = run_in_progress;
        add_message_line("<RED>ROTAPLAN.DAT IN USE BY ANOTHER RUN: NOTHING CHANGED!");
    }
    close_message_box();
    close_all_files();
    close_run();
    return 0;
}
