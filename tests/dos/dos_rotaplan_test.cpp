// The scheduler in DOSBox, with COMMAND.COM doing the closing copy: what each case left in its
// directory, read back on the host and held against the same expectations as the host run.
#include "tests/cases/rotaplan_cases.h"
#include "tests/programs/scheduler_run.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

std::string result(const std::string& name) {
    std::ifstream in(std::string(DOS_ROTAPLAN_RESULTS) + "/" + name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

bool result_exists(const std::string& name) {
    std::ifstream in(std::string(DOS_ROTAPLAN_RESULTS) + "/" + name, std::ios::binary);
    return in.good();
}

// The lines the box showed, from the test build's record.
std::vector<std::string> shown_lines(const std::string& dir) {
    std::vector<std::string> lines;
    for (const BoxPicture& p : read_box_trace(result(dir + "/BOXTRACE.TXT")))
        lines.push_back(p.line);
    return lines;
}

const std::string worked_batch = dos_lines("ECHO daily job\n"
                                           "ECHO weekly job\n"
                                           "ECHO monthly job\n"
                                           "ECHO one-time job\n"
                                           "ECHO every run\n");

TEST(DosScheduler, WorkedExample) {
    EXPECT_EQ(result("EX/LEVEL.TXT"), "0\r\n");
    EXPECT_EQ(result("EX/ROTAPLAN.BAT"), worked_batch);
    EXPECT_EQ(result("EX/ROTAPLAN.TMP"), dos_lines(worked_example_next));
    EXPECT_EQ(result("EX/ROTAPLAN.DAT"), dos_lines(worked_example_next));
}

TEST(DosScheduler, WorkedExampleMessageBoxAsItStood) {
    EXPECT_EQ(result("EXT/LEVEL.TXT"), "0\r\n");
    EXPECT_EQ(result("EXT/ROTAPLAN.DAT"), dos_lines(worked_example_next));
    EXPECT_EQ(compare_box_history(read_box_trace(result("EXT/BOXTRACE.TXT")), worked_example_box),
              "");
}

// The interpreter named by COMSPEC does nothing: ROTAPLAN.DAT stays the old file, and the box
// says so in red, last.
TEST(DosScheduler, CopyThatChangedNothingIsToldInRed) {
    EXPECT_EQ(result("NOCOPY/LEVEL.TXT"), "0\r\n");
    EXPECT_EQ(result("NOCOPY/ROTAPLAN.TMP"), dos_lines(worked_example_next));
    EXPECT_EQ(result("NOCOPY/ROTAPLAN.DAT"), dos_lines(worked_example));
    std::vector<ShownLine> shown = worked_example_box;
    shown.push_back({"ROTAPLAN.DAT NOT UPDATED: COPY FAILED!", "74"});
    shown.push_back({no_job_run, "74"});
    EXPECT_EQ(compare_box_history(read_box_trace(result("NOCOPY/BOXTRACE.TXT")), shown), "");
    // The caller runs none of the jobs (each comes due again), and can tell why.
    EXPECT_EQ(result("NOCOPY/ROTAPLAN.BAT"), telling_batch);
    EXPECT_EQ(result("NOCOPY/ROTAPLAN.ERR"), dos_lines("ROTAPLAN.DAT NOT UPDATED: COPY FAILED!\n"));
}

// ROTAPLAN.TMP cannot be created: the data file stays, and the last run's ROTAPLAN.BAT gives
// way to one that runs no job.
TEST(DosScheduler, NextVersionNotCreatedLeavesNoJobToRun) {
    const std::string why = "ROTAPLAN.DAT NOT UPDATED: ROTAPLAN.TMP NOT CREATED!";
    EXPECT_EQ(result("NOTMP/LEVEL.TXT"), "0\r\n");
    EXPECT_EQ(result("NOTMP/ROTAPLAN.DAT"), dos_lines(worked_example));
    EXPECT_EQ(result("NOTMP/ROTAPLAN.BAT"), telling_batch);
    EXPECT_EQ(result("NOTMP/ROTAPLAN.ERR"), dos_lines(why + "\n"));
    EXPECT_FALSE(result_exists("NOTMP/ROTAPLAN.$$$"));
    std::vector<std::string> shown = shown_lines("NOTMP");
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2], why);
    EXPECT_EQ(shown.back(), no_job_run);
}

// The jobs cannot be written beside ROTAPLAN.BAT: none runs, ROTAPLAN.BAT is empty.
TEST(DosScheduler, BatchFileNotCreatedLeavesNoJobToRun) {
    EXPECT_EQ(result("NOSIDE/ROTAPLAN.DAT"), dos_lines(worked_example));
    EXPECT_TRUE(result_exists("NOSIDE/ROTAPLAN.BAT"));
    EXPECT_EQ(result("NOSIDE/ROTAPLAN.BAT"), "");
    EXPECT_TRUE(result_exists("NOSIDE/ROTAPLAN.ERR"));
    std::vector<std::string> shown = shown_lines("NOSIDE");
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2], "ROTAPLAN.DAT NOT UPDATED: ROTAPLAN.BAT NOT CREATED!");
}

// A directory named ROTAPLAN.DAT is no missing data file: nothing is copied into it.
TEST(DosScheduler, DirectoryNamedLikeTheDataFileIsNotFilled) {
    EXPECT_FALSE(result_exists("DATDIR/ROTAPLAN.DAT/ROTAPLAN.TMP"));
    EXPECT_EQ(
        shown_lines("DATDIR"),
        (std::vector<std::string>{"ROTAPLAN.DAT NOT UPDATED: IT COULD NOT BE READ!", no_job_run}));
}

// A floppy that fills up, while the jobs are written (FULL1) or the next data file (FULL2): the
// data file stays, and ROTAPLAN.BAT holds no job, never one cut short.
TEST(DosScheduler, FullFloppyLeavesNoJobToRun) {
    std::string jobs = "*PASS\r\n";
    for (int j = 0; j < 3000; ++j)
        jobs += "  DEL C:\\TEMP\\*.BAK\r\n";
    for (const char* name : {"FULL1", "FULL2"}) {
        SCOPED_TRACE(name);
        const std::string dir = name;
        EXPECT_TRUE(result(dir + "/ROTAPLAN.DAT") == jobs) << "ROTAPLAN.DAT changed";
        std::string batch = result(dir + "/ROTAPLAN.BAT");
        EXPECT_TRUE(batch.empty() || batch == telling_batch) << batch.size() << " bytes";
        ASSERT_TRUE(result_exists(dir + "/ROTAPLAN.ERR"));
        EXPECT_EQ(result(dir + "/ROTAPLAN.ERR").compare(0, 25, "ROTAPLAN.DAT NOT UPDATED:"), 0);
    }
}

TEST(DosScheduler, MissingDataFileGivesEmptyFiles) {
    EXPECT_EQ(result("MISSING/LEVEL.TXT"), "0\r\n");
    for (const char* name : {"ROTAPLAN.BAT", "ROTAPLAN.TMP", "ROTAPLAN.DAT"}) {
        EXPECT_TRUE(result_exists(std::string("MISSING/") + name)) << name;
        EXPECT_EQ(result(std::string("MISSING/") + name), "") << name;
    }
}

TEST(DosScheduler, Cases) {
    int n = 0;
    for (const EdgeCase& c : edge_cases) {
        if (!runs_on_dos(c)) continue;
        std::string dir = "C" + std::to_string(++n);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(result(dir + "/LEVEL.TXT"), "0\r\n");
        EXPECT_EQ(result(dir + "/ROTAPLAN.BAT"), c.batch);
        EXPECT_EQ(result(dir + "/ROTAPLAN.TMP"), c.next);
        EXPECT_EQ(result(dir + "/ROTAPLAN.DAT"), c.next);
        EXPECT_EQ(shown_lines(dir), c.log);
    }
    EXPECT_GT(n, 0);
}

} // namespace
