// The menu keywords "*CHOICE", "*READ" and "MENU".
//
// The user is to pick one of the options of a "*CHOICE" or "*READ" line in a menu box, and each
// later "MENU" line naming the option picked switches its section on. Until the menu box is there
// to ask, no option is ever picked: chosen_option stays 0, so every "MENU" section stays off.
#include "rotaplan/scheduler.h"

void run_choice() {
    assign_string(string_element(scheduler.menu_header, 1), "Select your desired *CHOICE!");
    scheduler.chosen_option = 0;
}

void run_read() {
    assign_string(string_element(scheduler.menu_header, 1), "Select your desired FILE!");
    scheduler.chosen_option = 0;
}

void menu_match() {}
