// The menu keywords "*CHOICE", "*READ" and "MENU".
//
// A "*CHOICE" or "*READ" line offers up to five options in a menu box; the user picks one, and
// each later "MENU" line naming the option picked switches its section on. A menu left without a
// pick leaves chosen_option 0, so that every "MENU" section stays off until the next menu.
#include "rotaplan/scheduler.h"
#include "services/screen/dialogue.h"
#include "services/screen/menu.h"
#include "services/screen/screen.h"

namespace {

// The options of the current line: the first four words followed by a space, each with its space,
// then whatever is left as option 5 (for "*CHOICE" trimmed on both sides, for "*READ" on the left).
void split_options(const char* keyword, int trim_fifth_right) {
    StringValue rest;
    remove_text(scheduler.current_line, keyword, rest);
    trim_left(rest, rest);
    for (int16_t k = 1; k <= 4; ++k) {
        char* option = string_element(scheduler.menu_options, k);
        int16_t space = string_pos(" ", rest);
        option[0] = 0;
        if (space > 1 && rest[0]) string_mid(option, rest, 1, space);
        remove_text(rest, option, rest);
        if (k <= 3) trim_left(rest, rest);
    }
    char* fifth = string_element(scheduler.menu_options, 5);
    if (trim_fifth_right)
        trim_both(fifth, rest);
    else
        trim_left(fifth, rest);
}

// Shows the menu of one keyword line and keeps the pick; a menu left without one is reported.
void run_menu(const char* title, const char* keyword, int trim_fifth_right, const char* problem) {
    assign_string(string_element(scheduler.menu_header, 1), title);
    split_options(keyword, trim_fifth_right);
    scheduler.chosen_option = ask_menu();
    if (scheduler.chosen_option < 1 || scheduler.chosen_option > menu_option_count)
        scheduler.chosen_option = 0;
    // No pick is the user's answer: nothing of the section runs.
    if (scheduler.chosen_option == 0) show_message(severity_note, problem);
}

} // namespace

void run_choice() {
    run_menu("Select your desired *CHOICE!", "*CHOICE", 1, "<RED>PROBLEM WITH *CHOICE!!!");
}

void run_read() {
    run_menu("Select your desired FILE!", "*READ", 0, "<RED>PROBLEM WITH *READ!!!");
}

void menu_match() {
    StringValue wanted;
    trim_left(wanted, scheduler.current_line);
    remove_text(wanted, "MENU", wanted);
    trim_both(wanted, wanted);
    char* picked = string_element(scheduler.menu_options, scheduler.chosen_option);
    trim_both(picked, picked);
    if (compare_exact(wanted, picked) == 0) scheduler.section_on = 1;
}
