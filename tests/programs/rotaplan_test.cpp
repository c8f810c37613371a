// The scheduler end to end on the host: data files in, ROTAPLAN.BAT and ROTAPLAN.TMP out, the
// lines its message box showed (from the log of a run without a terminal) and its tones.
#include "scheduler_run.h"
#include "tests/cases/rotaplan_cases.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

const std::string scheduler = ROTAPLAN_PROGRAM;

const std::vector<std::string> start_tune = {"723 1",  "898 1",  "1080 1",
                                             "1246 2", "1080 1", "1246 4"};
const std::vector<std::string> end_tune = {"1441 1", "1441 1"};
const std::vector<std::string> alarm_tune = {"1240 1", "1641 1", "1841 1"};

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Scheduler, WorkedExample) {
    RunDirectory dir;
    dir.put("ROTAPLAN.DAT", dos_lines(worked_example));
    SchedulerRun run = run_scheduler(scheduler, dir, "1995-01-10");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(dir.get("ROTAPLAN.BAT"), dos_lines("ECHO daily job\n"
                                                 "ECHO weekly job\n"
                                                 "ECHO monthly job\n"
                                                 "ECHO one-time job\n"
                                                 "ECHO every run\n"));
    EXPECT_EQ(dir.get("ROTAPLAN.TMP"), dos_lines(worked_example_next));
    EXPECT_EQ(run.log, (std::vector<std::string>{" *DAILY PROCESSED!", " *WEEKLY PROCESSED!",
                                                 " *MONTHLY PROCESSED!", " *DATE PROCESSED!",
                                                 " *DATE RESET TO *OLD!!", " *END FOUND",
                                                 " *PASS PROCESSED!"}));
    EXPECT_EQ(dir.get("ROTAPLAN.DAT"), dir.get("ROTAPLAN.TMP"));
    EXPECT_EQ(run.tones, concat(start_tune, end_tune));
    // Headless, whatever reached standard output would have reached the screen: the copy's
    // "1 file(s) copied" among it.
    EXPECT_EQ(run.output, "");
}

TEST(Scheduler, WorkedExampleMessageBoxAsItStood) {
    RunDirectory dir;
    dir.put("ROTAPLAN.DAT", dos_lines(worked_example));
    SchedulerRun run = run_scheduler(ROTAPLAN_TRACE, dir, "1995-01-10");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(compare_box_history(read_box_trace(dir.get("BOXTRACE.TXT")), worked_example_box), "");
}

class SchedulerEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(SchedulerEdge, FilesAndMessages) {
    const EdgeCase& c = GetParam();
    RunDirectory dir;
    dir.put("ROTAPLAN.DAT", c.data);
    SchedulerRun run = run_scheduler(scheduler, dir, c.date, {std::string("PATH=") + case_path});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(dir.get("ROTAPLAN.BAT"), c.batch);
    EXPECT_EQ(dir.get("ROTAPLAN.TMP"), c.next);
    EXPECT_EQ(dir.get("ROTAPLAN.DAT"), c.next);
    EXPECT_EQ(run.log, c.log);
    EXPECT_EQ(run.output, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, SchedulerEdge, ::testing::ValuesIn(edge_cases),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                             return std::string(info.param.name);
                         });

// A job line that its expansion makes longer than a line holds would run cut short.
TEST(Scheduler, JobLineCutByItsExpansionIsLeftOut) {
    RunDirectory dir;
    dir.put("ROTAPLAN.DAT", dos_lines("*PASS\nECHO %LONG%\nECHO %SHORT%\n"));
    SchedulerRun run = run_scheduler(scheduler, dir, "1995-01-10",
                                     {"LONG=" + std::string(120, 'z'), "SHORT=fits"});
    EXPECT_EQ(dir.get("ROTAPLAN.BAT"), dos_lines("ECHO fits\n"));
    EXPECT_EQ(dir.get("ROTAPLAN.DAT"), dos_lines("*PASS\nECHO %LONG%\nECHO %SHORT%\n"));
    EXPECT_EQ(run.log,
              (std::vector<std::string>{" *PASS PROCESSED!",
                                        "LINE 2 TOO LONG EXPANDED: LEFT OUT OF ROTAPLAN.BAT!"}));
}

// A variable whose value is longer than a line holds is cut inside the expansion: the job it
// names is not run cut short either.
TEST(Scheduler, JobLineOfATooLongVariableIsLeftOut) {
    RunDirectory dir;
    dir.put("ROTAPLAN.DAT", dos_lines("*PASS\n%LONG%\n%FITS%\n"));
    SchedulerRun run = run_scheduler(scheduler, dir, "1995-01-10",
                                     {"LONG=ECHO " + std::string(130, 'z'), "FITS=ECHO fits"});
    EXPECT_EQ(dir.get("ROTAPLAN.BAT"), dos_lines("ECHO fits\n"));
    EXPECT_EQ(run.log,
              (std::vector<std::string>{" *PASS PROCESSED!",
                                        "LINE 2 TOO LONG EXPANDED: LEFT OUT OF ROTAPLAN.BAT!"}));
}

TEST(Scheduler, OldLineSoundsTheAlarm) {
    RunDirectory dir;
    dir.put("ROTAPLAN.DAT", dos_lines("*OLD 01-09-1995\n"));
    SchedulerRun run = run_scheduler(scheduler, dir, "1995-01-10");
    EXPECT_EQ(run.tones, concat(concat(start_tune, alarm_tune), end_tune));
}

TEST(Scheduler, MissingDataFileGivesEmptyFiles) {
    RunDirectory dir;
    SchedulerRun run = run_scheduler(scheduler, dir, "1995-01-10");
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_TRUE(dir.has("ROTAPLAN.BAT"));
    ASSERT_TRUE(dir.has("ROTAPLAN.TMP"));
    EXPECT_EQ(dir.get("ROTAPLAN.BAT"), "");
    EXPECT_EQ(dir.get("ROTAPLAN.TMP"), "");
    ASSERT_TRUE(dir.has("ROTAPLAN.DAT"));
    EXPECT_EQ(dir.get("ROTAPLAN.DAT"), "");
    EXPECT_TRUE(run.log.empty());
}

bool wait_for_file(const RunDirectory& dir, const std::string& name, int pid) {
    // Waits for a condition, not for a time: until the file is there, or the program has ended.
    for (;;) {
        if (dir.has(name)) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        usleep(10000);
    }
}

TEST(Scheduler, SecondRunWhileOneIsCopyingChangesNothing) {
    RunDirectory dir, shell;
    dir.put("ROTAPLAN.DAT", dos_lines(worked_example));
    // The first run's copy waits until the test lets it go on.
    shell.put("hold", "#!/bin/sh\ntouch '" + shell.file("holding") + "'\nwhile [ ! -e '" +
                          shell.file("release") +
                          "' ]; do sleep 0.01; done\nexec '" DOSBAT_PROGRAM "' \"$@\"\n");
    chmod(shell.file("hold").c_str(), 0755);
    StartedScheduler first =
        start_scheduler(scheduler, dir, "1995-01-10", {"COMSPEC=" + shell.file("hold")});
    ASSERT_TRUE(wait_for_file(shell, "holding", first.pid));
    std::string batch = dir.get("ROTAPLAN.BAT"), next = dir.get("ROTAPLAN.TMP");

    SchedulerRun second = run_scheduler(scheduler, dir, "1995-01-11");
    EXPECT_EQ(second.exit_code, 0);
    EXPECT_EQ(second.log,
              (std::vector<std::string>{"ROTAPLAN.DAT IN USE BY ANOTHER RUN: NOTHING CHANGED!"}));
    EXPECT_EQ(second.tones, concat(start_tune, end_tune));
    EXPECT_EQ(dir.get("ROTAPLAN.DAT"), dos_lines(worked_example));
    EXPECT_EQ(dir.get("ROTAPLAN.BAT"), batch);
    EXPECT_EQ(dir.get("ROTAPLAN.TMP"), next);

    shell.put("release", "");
    SchedulerRun run = finish_scheduler(first);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(dir.get("ROTAPLAN.DAT"), next);
    // Once the first has ended, the next run goes ahead.
    EXPECT_EQ(
        run_scheduler(scheduler, dir, "1995-01-11").log,
        (std::vector<std::string>{" *DAILY PROCESSED!", "WARNING: OLD DATA PRESENT: *OLD DETECTED",
                                  " *END FOUND", " *PASS PROCESSED!"}));
}

// An interpreter that does nothing: the copy ran, but ROTAPLAN.DAT is still the old file. The run
// says so in red, last in the message box and in the log, and still ends with exit code 0.
TEST(Scheduler, CopyThatChangedNothingIsToldInRed) {
    const std::string copy_failed = "ROTAPLAN.DAT NOT UPDATED: COPY FAILED!";
    const std::vector<std::string> settings = {"COMSPEC=/bin/true"};
    RunDirectory dir;
    dir.put("ROTAPLAN.DAT", dos_lines(worked_example));
    SchedulerRun run = run_scheduler(scheduler, dir, "1995-01-10", settings);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(dir.get("ROTAPLAN.DAT"), dos_lines(worked_example));
    EXPECT_EQ(dir.get("ROTAPLAN.TMP"), dos_lines(worked_example_next));
    ASSERT_FALSE(run.log.empty());
    EXPECT_EQ(run.log.back(), copy_failed);
    EXPECT_EQ(run.log.size(), worked_example_box.size() + 1);
    EXPECT_EQ(run.tones, concat(start_tune, end_tune));

    RunDirectory traced;
    traced.put("ROTAPLAN.DAT", dos_lines(worked_example));
    EXPECT_EQ(run_scheduler(ROTAPLAN_TRACE, traced, "1995-01-10", settings).exit_code, 0);
    std::vector<ShownLine> shown = worked_example_box;
    shown.push_back({copy_failed, "74"}); // red on the box's light grey
    EXPECT_EQ(compare_box_history(read_box_trace(traced.get("BOXTRACE.TXT")), shown), "");
}

// A data file the run cannot write on in full is left as it was, and the user is told why.
TEST(Scheduler, NextVersionOrBatchNotCreatedKeepsTheDataFile) {
    for (const char* blocked : {"ROTAPLAN.TMP", "ROTAPLAN.BAT"}) {
        SCOPED_TRACE(blocked);
        RunDirectory dir;
        dir.put("ROTAPLAN.DAT", dos_lines(worked_example));
        std::filesystem::create_directory(dir.file(blocked));
        SchedulerRun run = run_scheduler(scheduler, dir, "1995-01-10");
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(dir.get("ROTAPLAN.DAT"), dos_lines(worked_example));
        ASSERT_FALSE(run.log.empty());
        EXPECT_EQ(run.log.back(),
                  "ROTAPLAN.DAT NOT UPDATED: " + std::string(blocked) + " NOT CREATED!");
    }
}

} // namespace
