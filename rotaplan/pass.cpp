// The one pass over ROTAPLAN.DAT: every line classified, its branch run, written on to
// ROTAPLAN.TMP. The checker runs this same pass with preview hooks, so that what it shows is
// what a run does.
#include "rotaplan/scheduler.h"
#include "services/screen/timing.h"

namespace {

// The message of a keyword line that takes effect.
void keyword_message(int16_t keyword) {
    show_message(keyword_table[keyword].severity, keyword_table[keyword].message);
}

// A dated keyword: its section runs when its date has come, and the line moves on.
void handle_dated(int16_t keyword) {
    scheduler.section_on = 0;
    check_due();
    if (!scheduler.section_on) return;
    keyword_message(keyword);
    advance_date(keyword);
}

// Runs the branch of one line: a keyword switches the section, a job line may go to the batch.
void handle_line(int16_t keyword) {
    if (keyword_dated(keyword)) {
        handle_dated(keyword);
        return;
    }
    switch (keyword) {
    case keyword_end:
        scheduler.section_on = 0;
        keyword_message(keyword);
        break;
    case keyword_old:
        scheduler.section_on = 0;
        if (!scheduler.preview) alarm_tune();
        keyword_message(keyword);
        break;
    case keyword_pass:
        scheduler.section_on = 1;
        keyword_message(keyword);
        break;
    case keyword_choice:
        scheduler.section_on = 0;
        keyword_message(keyword);
        run_choice();
        break;
    case keyword_read:
        scheduler.section_on = 0;
        keyword_message(keyword);
        run_read();
        break;
    case keyword_menu:
        scheduler.section_on = 0;
        if (scheduler.chosen_option != 0) menu_match();
        if (scheduler.section_on) keyword_message(keyword);
        break;
    default:
        if (scheduler.section_on) write_batch_line();
        break;
    }
}

} // namespace

void reset_menu() {
    assign_string(string_element(scheduler.menu_header, 1), "Select your desired *CHOICE!");
    string_element(scheduler.menu_header, 2)[0] = 0;
    for (int16_t k = 1; k <= menu_option_count; ++k)
        string_element(scheduler.menu_options, k)[0] = 0;
}

void reset_pass() {
    Scheduler& s = scheduler;
    s.section_on = 0;
    s.chosen_option = 0;
    s.line_number = 0;
    s.update_block = update_allowed;
    s.next_failed = 0;
    s.batch_failed = 0;
    reset_menu();
}

void show_message(uint8_t severity, const char* text) {
    scheduler.hooks->message(severity, text);
}

int16_t ask_menu() {
    return scheduler.hooks->menu();
}

void reading_loop() {
    while (read_data_line()) {
        int16_t keyword = recognise_keyword();
        handle_line(keyword);
        warn_long_line(keyword);
        if (scheduler.preview) scheduler.hooks->line_done(keyword);
        write_next_line();
    }
}
