// The scheduler's menus end to end on the host, without a terminal: the keys of each menu come
// from the file named in DOSHOST_MENU_KEYS; ROTAPLAN.BAT, ROTAPLAN.TMP and the message-box lines
// (the log of a run without a terminal) are checked.
#include "run_program.h"
#include "scheduler_run.h"

#include <gtest/gtest.h>

namespace {

const std::string scheduler = ROTAPLAN_PROGRAM;

#define RIGHT "\0M"
#define END "\0O"
// Keys as bytes, 0 bytes included.
#define KEYS(text) std::string(text, sizeof(text) - 1)

// A data file, the keys that answer its menus, and what the run makes of them. The data file
// goes to ROTAPLAN.TMP unchanged: the menu lines are never rewritten.
struct MenuRunCase {
    const char* name;
    std::string data;             // lines, LF ended (written with CR LF)
    std::string keys;             // the bytes of the keys file
    std::string batch;            // ROTAPLAN.BAT expected, LF ended
    std::vector<std::string> log; // message-box lines expected
};

class SchedulerMenus : public ::testing::TestWithParam<MenuRunCase> {};

TEST_P(SchedulerMenus, FilesAndMessages) {
    const MenuRunCase& c = GetParam();
    RunDirectory dir;
    RunDirectory side; // the keys file stays out of the run directory
    dir.put("ROTAPLAN.DAT", dos_lines(c.data));
    side.put("keys", c.keys);
    SchedulerRun run =
        run_scheduler(scheduler, dir, "1995-01-10", {"DOSHOST_MENU_KEYS=" + side.file("keys")});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(dir.get("ROTAPLAN.BAT"), dos_lines(c.batch));
    EXPECT_EQ(dir.get("ROTAPLAN.TMP"), dos_lines(c.data));
    EXPECT_EQ(run.log, c.log);
}

const std::string five_words = "*CHOICE ONE TWO THREE FOUR FIVE\n"
                               "ECHO never\n"
                               "MENU ONE\n"
                               "ECHO one\n"
                               "MENU THREE\n"
                               "ECHO three\n"
                               "MENU FIVE\n"
                               "ECHO five\n";

const MenuRunCase menu_run_cases[] = {
    {"five_words_third_picked",
     five_words,
     "\t\t\r",
     "ECHO three\n",
     {" *CHOICE PROCESSED!!", " MENU PROCESSED!"}},
    {"five_words_last_by_the_left_arrow",
     five_words,
     KEYS("\0K\r"),
     "ECHO five\n",
     {" *CHOICE PROCESSED!!", " MENU PROCESSED!"}},
    // ONE and TWO with their spaces, two empty options, THREE as option 5.
    {"three_words_the_last_is_option_5",
     "*CHOICE ONE TWO THREE\nMENU TWO\nECHO two\nMENU THREE\nECHO three\n",
     KEYS(RIGHT RIGHT "\r"),
     "ECHO three\n",
     {" *CHOICE PROCESSED!!", " MENU PROCESSED!"}},
    {"three_words_the_second",
     "*CHOICE ONE TWO THREE\nMENU TWO\nECHO two\nMENU THREE\nECHO three\n",
     KEYS(RIGHT "\r"),
     "ECHO two\n",
     {" *CHOICE PROCESSED!!", " MENU PROCESSED!"}},
    // Option 5 holds the fifth to seventh words: only all three of them match.
    {"seven_words_option_5_holds_three",
     "*CHOICE A B C D E F G\nMENU E\nECHO e\nMENU E F\nECHO ef\nMENU  E F G \nECHO efg\n",
     KEYS(END "\r"),
     "ECHO efg\n",
     {" *CHOICE PROCESSED!!", " MENU PROCESSED!"}},
    {"letter_case_must_match",
     "*CHOICE One Two\nMENU ONE\nECHO capitals\nMENU one\nECHO small\nmenu One\nECHO same\n",
     "\r",
     "ECHO same\n",
     {" *CHOICE PROCESSED!!", " MENU PROCESSED!"}},
    {"menu_before_any_menu_is_off_and_silent",
     "*PASS\nECHO pass\nMENU ONE\nECHO one\n*CHOICE ONE TWO\nMENU ONE\nECHO picked\n",
     "\r",
     "ECHO pass\nECHO picked\n",
     {" *PASS PROCESSED!", " *CHOICE PROCESSED!!", " MENU PROCESSED!"}},
    // A menu left without a pick turns every later MENU section off, until the next pick.
    {"abandoned_menu_turns_menu_sections_off",
     "*CHOICE ONE TWO\nMENU ONE\nECHO a\n*CHOICE ONE TWO\nMENU ONE\nECHO b\nMENU TWO\nECHO c\n"
     "*PASS\nECHO d\nMENU ONE\nECHO e\n*CHOICE ONE TWO\nMENU ONE\nECHO f\n",
     "\r\x1b\r",
     "ECHO a\nECHO d\nECHO f\n",
     {" *CHOICE PROCESSED!!", " MENU PROCESSED!", " *CHOICE PROCESSED!!", "PROBLEM WITH *CHOICE!!!",
      " *PASS PROCESSED!", " *CHOICE PROCESSED!!", " MENU PROCESSED!"}},
    // Each menu replaces the options and the pick of the one before.
    {"read_then_choice_each_replaces_the_pick",
     "*READ FIRST.TXT SECOND.TXT\nMENU SECOND.TXT\nECHO second\n*CHOICE FIRST.TXT X\n"
     "MENU SECOND.TXT\nECHO still\nMENU FIRST.TXT\nECHO first\n",
     KEYS(RIGHT "\r\r"),
     "ECHO second\nECHO first\n",
     {" *READ PROCESSED!!", " MENU PROCESSED!", " *CHOICE PROCESSED!!", " MENU PROCESSED!"}},
    {"read_abandoned",
     "*READ A B\nMENU A\nECHO a\n",
     "\x1b",
     "",
     {" *READ PROCESSED!!", "PROBLEM WITH *READ!!!"}},
    // No options: nothing to pick, the menu answers at once.
    {"choice_without_options",
     "*CHOICE\nMENU\nECHO empty\n*CHOICE   \nECHO x\n",
     "",
     "",
     {" *CHOICE PROCESSED!!", "PROBLEM WITH *CHOICE!!!", " *CHOICE PROCESSED!!",
      "PROBLEM WITH *CHOICE!!!"}},
    // Keys that run out leave the next menus to the end of the input: Escape.
    {"keys_run_out",
     "*CHOICE A B\nMENU B\nECHO b\n*CHOICE A B\nMENU A\nECHO a\n",
     KEYS(RIGHT "\r"),
     "ECHO b\n",
     {" *CHOICE PROCESSED!!", " MENU PROCESSED!", " *CHOICE PROCESSED!!",
      "PROBLEM WITH *CHOICE!!!"}},
    // Hot keys written into the data file work; the "&" stays in the option text.
    {"hot_key_from_the_data_file",
     "*CHOICE &YES &NO\nMENU &NO\nECHO no\n",
     "n",
     "ECHO no\n",
     {" *CHOICE PROCESSED!!", " MENU PROCESSED!"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SchedulerMenus, ::testing::ValuesIn(menu_run_cases),
                         [](const ::testing::TestParamInfo<MenuRunCase>& info) {
                             return std::string(info.param.name);
                         });

// Keys piped in at the start are thrown away by the opening wipe, as keys typed early are on
// DOS: the menu then meets the end of the input and is abandoned. The same keys in the keys
// file answer it.
TEST(SchedulerMenuKeys, PipedKeysAreLostToTheWipe) {
    const std::string data = dos_lines("*CHOICE ONE TWO\nMENU TWO\nECHO two\n");
    const std::vector<std::string> quiet = {"DOSHOST_FAST_CLOCK=1", "DOSHOST_SOUND=off"};
    RunDirectory piped;
    piped.put("ROTAPLAN.DAT", data);
    std::string keys = "\t\r";
    ProgramRun run = run_program(scheduler, {}, quiet, piped.path.string(), &keys);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(piped.get("ROTAPLAN.BAT"), "");

    RunDirectory held;
    RunDirectory side;
    held.put("ROTAPLAN.DAT", data);
    side.put("keys", keys);
    std::vector<std::string> settings = quiet;
    settings.push_back("DOSHOST_MENU_KEYS=" + side.file("keys"));
    run = run_program(scheduler, {}, settings, held.path.string(), &keys);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(held.get("ROTAPLAN.BAT"), dos_lines("ECHO two\n"));
}

} // namespace
