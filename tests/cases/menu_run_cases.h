// The scheduler's menus end to end, as data: a data file, the keys that answer each of its menus
// in turn, and what the run leaves: ROTAPLAN.BAT and the message-box lines. ROTAPLAN.TMP always
// holds the data file unchanged: menu lines are never rewritten. The host runs its cases with the
// keys in the menu-keys file, which gives each key only to a wait for a key; DOSBox runs its
// cases with each menu's keys typed into the BIOS keyboard buffer at once, when the menu is on
// the screen. So a key typed after the choosing one abandons the choice on DOS only, and a menu
// whose keys run out ends (by the end of the input) on the host only.
#pragma once

#include "tests/cases/menu_cases.h"

#include <cstdint>

#define KEY_END_MENU "\x1b"

struct MenuRunCase {
    const char* name;
    const char* data;   // lines, LF ended (written with CR LF)
    MenuKeys keys[4];   // the keys of each menu in turn; a count of 0 ends them
    const char* batch;  // ROTAPLAN.BAT expected, LF ended
    const char* log[8]; // message-box lines expected, nullptr ends them
    uint8_t runs_on;    // run_on_host, run_on_dos or both
};

enum MenuRunTarget : uint8_t {
    run_on_host = 1,
    run_on_dos = 2,
    run_on_both = 3,
};

inline constexpr const char five_words_data[] = "*CHOICE ONE TWO THREE FOUR FIVE\n"
                                                "ECHO never\n"
                                                "MENU ONE\n"
                                                "ECHO one\n"
                                                "MENU THREE\n"
                                                "ECHO three\n"
                                                "MENU FIVE\n"
                                                "ECHO five\n";

inline constexpr MenuRunCase menu_run_cases[] = {
    {"five_words_third_picked",
     five_words_data,
     {MENU_KEYS("\t\t\r")},
     "ECHO three\n",
     {" *CHOICE PROCESSED!!", " MENU PROCESSED!"},
     run_on_both},
    {"five_words_last_by_the_left_arrow",
     five_words_data,
     {MENU_KEYS(KEY_LEFT "\r")},
     "ECHO five\n",
     {" *CHOICE PROCESSED!!", " MENU PROCESSED!"},
     run_on_both},
    // ONE and TWO with their spaces, two empty options, THREE as option 5.
    {"three_words_the_last_is_option_5",
     "*CHOICE ONE TWO THREE\nMENU TWO\nECHO two\nMENU THREE\nECHO three\n",
     {MENU_KEYS(KEY_RIGHT KEY_RIGHT "\r")},
     "ECHO three\n",
     {" *CHOICE PROCESSED!!", " MENU PROCESSED!"},
     run_on_both},
    {"three_words_the_second",
     "*CHOICE ONE TWO THREE\nMENU TWO\nECHO two\nMENU THREE\nECHO three\n",
     {MENU_KEYS(KEY_RIGHT "\r")},
     "ECHO two\n",
     {" *CHOICE PROCESSED!!", " MENU PROCESSED!"},
     run_on_both},
    // Option 5 holds the fifth to seventh words: only all three of them match.
    {"seven_words_option_5_holds_three",
     "*CHOICE A B C D E F G\nMENU E\nECHO e\nMENU E F\nECHO ef\nMENU  E F G \nECHO efg\n",
     {MENU_KEYS(KEY_END "\r")},
     "ECHO efg\n",
     {" *CHOICE PROCESSED!!", " MENU PROCESSED!"},
     run_on_both},
    {"letter_case_must_match",
     "*CHOICE One Two\nMENU ONE\nECHO capitals\nMENU one\nECHO small\nmenu One\nECHO same\n",
     {MENU_KEYS("\r")},
     "ECHO same\n",
     {" *CHOICE PROCESSED!!", " MENU PROCESSED!"},
     run_on_both},
    {"menu_before_any_menu_is_off_and_silent",
     "*PASS\nECHO pass\nMENU ONE\nECHO one\n*CHOICE ONE TWO\nMENU ONE\nECHO picked\n",
     {MENU_KEYS("\r")},
     "ECHO pass\nECHO picked\n",
     {" *PASS PROCESSED!", " *CHOICE PROCESSED!!", " MENU PROCESSED!"},
     run_on_both},
    // A menu left without a pick turns every later MENU section off, until the next pick.
    {"abandoned_menu_turns_menu_sections_off",
     "*CHOICE ONE TWO\nMENU ONE\nECHO a\n*CHOICE ONE TWO\nMENU ONE\nECHO b\nMENU TWO\nECHO c\n"
     "*PASS\nECHO d\nMENU ONE\nECHO e\n*CHOICE ONE TWO\nMENU ONE\nECHO f\n",
     {MENU_KEYS("\r"), MENU_KEYS(KEY_END_MENU), MENU_KEYS("\r")},
     "ECHO a\nECHO d\nECHO f\n",
     {" *CHOICE PROCESSED!!", " MENU PROCESSED!", " *CHOICE PROCESSED!!", "PROBLEM WITH *CHOICE!!!",
      " *PASS PROCESSED!", " *CHOICE PROCESSED!!", " MENU PROCESSED!"},
     run_on_both},
    // Each menu replaces the options and the pick of the one before.
    {"read_then_choice_each_replaces_the_pick",
     "*READ FIRST.TXT SECOND.TXT\nMENU SECOND.TXT\nECHO second\n*CHOICE FIRST.TXT X\n"
     "MENU SECOND.TXT\nECHO still\nMENU FIRST.TXT\nECHO first\n",
     {MENU_KEYS(KEY_RIGHT "\r"), MENU_KEYS("\r")},
     "ECHO second\nECHO first\n",
     {" *READ PROCESSED!!", " MENU PROCESSED!", " *CHOICE PROCESSED!!", " MENU PROCESSED!"},
     run_on_both},
    {"read_abandoned",
     "*READ A B\nMENU A\nECHO a\n",
     {MENU_KEYS(KEY_END_MENU)},
     "",
     {" *READ PROCESSED!!", "PROBLEM WITH *READ!!!"},
     run_on_both},
    // No options: nothing to pick, the menu answers at once.
    {"choice_without_options",
     "*CHOICE\nMENU\nECHO empty\n*CHOICE   \nECHO x\n",
     {},
     "",
     {" *CHOICE PROCESSED!!", "PROBLEM WITH *CHOICE!!!", " *CHOICE PROCESSED!!",
      "PROBLEM WITH *CHOICE!!!"},
     run_on_both},
    // Keys that run out leave the next menus to the end of the input: Escape.
    {"keys_run_out",
     "*CHOICE A B\nMENU B\nECHO b\n*CHOICE A B\nMENU A\nECHO a\n",
     {MENU_KEYS(KEY_RIGHT "\r")},
     "ECHO b\n",
     {" *CHOICE PROCESSED!!", " MENU PROCESSED!", " *CHOICE PROCESSED!!",
      "PROBLEM WITH *CHOICE!!!"},
     run_on_host},
    // Hot keys written into the data file work; the "&" stays in the option text.
    {"hot_key_from_the_data_file",
     "*CHOICE &YES &NO\nMENU &NO\nECHO no\n",
     {MENU_KEYS("n")},
     "ECHO no\n",
     {" *CHOICE PROCESSED!!", " MENU PROCESSED!"},
     run_on_both},
    // A key while the chosen button is down abandons the choice.
    {"second_key_while_pressed",
     "*CHOICE ONE TWO\nMENU ONE\nECHO one\n",
     {MENU_KEYS("\rx")},
     "",
     {" *CHOICE PROCESSED!!", "PROBLEM WITH *CHOICE!!!"},
     run_on_dos},
};
