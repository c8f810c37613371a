// The scheduler's menus end to end on the host, without a terminal: the keys of each menu come
// from the file named in DOSHOST_MENU_KEYS; ROTAPLAN.BAT, ROTAPLAN.TMP and the message-box lines
// (the log of a run without a terminal) are checked. The cases are those DOSBox runs as well.
#include "run_program.h"
#include "scheduler_run.h"
#include "tests/cases/menu_run_cases.h"

#include <gtest/gtest.h>

namespace {

const std::string scheduler = ROTAPLAN_PROGRAM;

// The keys of all menus of a case, one after the other, as the menu-keys file holds them.
std::string keys_of(const MenuRunCase& c) {
    std::string keys;
    for (const MenuKeys& k : c.keys)
        keys.append(k.bytes ? k.bytes : "", k.count);
    return keys;
}

std::vector<std::string> log_of(const MenuRunCase& c) {
    std::vector<std::string> lines;
    for (const char* line : c.log)
        if (line) lines.push_back(line);
    return lines;
}

class SchedulerMenus : public ::testing::TestWithParam<MenuRunCase> {};

TEST_P(SchedulerMenus, FilesAndMessages) {
    const MenuRunCase& c = GetParam();
    RunDirectory dir;
    RunDirectory side; // the keys file stays out of the run directory
    dir.put("ROTAPLAN.DAT", dos_lines(c.data));
    side.put("keys", keys_of(c));
    SchedulerRun run =
        run_scheduler(scheduler, dir, "1995-01-10", {"DOSHOST_MENU_KEYS=" + side.file("keys")});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(dir.get("ROTAPLAN.BAT"), dos_lines(c.batch));
    EXPECT_EQ(dir.get("ROTAPLAN.TMP"), dos_lines(c.data));
    EXPECT_EQ(run.log, log_of(c));
}

std::vector<MenuRunCase> host_cases() {
    std::vector<MenuRunCase> cases;
    for (const MenuRunCase& c : menu_run_cases)
        if (c.runs_on & run_on_host) cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, SchedulerMenus, ::testing::ValuesIn(host_cases()),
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

// The message box of a run without input: the menu is left, the problem shown in red.
TEST(SchedulerMenuKeys, AnAbandonedMenuIsReportedInRed) {
    RunDirectory dir;
    dir.put("ROTAPLAN.DAT", dos_lines("*CHOICE ONE TWO\nMENU ONE\nECHO one\n"));
    SchedulerRun run = run_scheduler(ROTAPLAN_TRACE, dir, "1995-01-10");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(
        compare_box_history(read_box_trace(dir.get("BOXTRACE.TXT")),
                            {{" *CHOICE PROCESSED!!", "72"}, {"PROBLEM WITH *CHOICE!!!", "74"}}),
        "");
}

} // namespace
