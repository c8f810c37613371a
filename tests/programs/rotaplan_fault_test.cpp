// The scheduler's own code run in a forked process on the host backend, with the backend's fault
// seams: a data file that cannot be opened, a disk that fills up while the files are written, a
// disk that fails as the written bytes reach it.
// The data files hold no dates, so the day of the run does not matter.
#include "platform/host/host.h"
#include "platform/platform.h"
#include "tests/programs/scheduler_in_process.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Its next version differs: the indentation goes.
const std::string data = dos_lines("*PASS\n   ECHO one\nECHO two\n");
const std::string next = dos_lines("*PASS\nECHO one\nECHO two\n");

// A run that did not update the data file leaves its caller no job to run (each would run again
// on the next run), and ROTAPLAN.ERR for it to test.
void expect_no_job_left(const RunDirectory& dir, const std::string& why) {
    std::string batch = dir.get("ROTAPLAN.BAT");
    EXPECT_TRUE(batch == telling_batch || batch.empty()) << batch;
    ASSERT_TRUE(dir.has("ROTAPLAN.ERR"));
    std::string left = dir.get("ROTAPLAN.ERR");
    EXPECT_TRUE(left == dos_lines(why + "\n") || left.empty()) << left;
    EXPECT_FALSE(dir.has("ROTAPLAN.$$$"));
}

TEST(SchedulerFaults, DataFileThatCannotBeOpenedIsKept) {
    const std::string why = "ROTAPLAN.DAT NOT UPDATED: IT COULD NOT BE READ!";
    RunDirectory dir;
    dir.put("ROTAPLAN.DAT", data);
    SchedulerRun run = run_with_fault(dir, [] { host_fail_next_open(dos_access_denied); });
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(dir.get("ROTAPLAN.DAT"), data);
    EXPECT_EQ(dir.get("ROTAPLAN.BAT"), telling_batch);
    expect_no_job_left(dir, why);
    EXPECT_EQ(run.log, (std::vector<std::string>{why, no_job_run}));
}

// A read fault part way through (a bad sector): what was read runs, but the data file stays.
TEST(SchedulerFaults, DataFileThatCannotBeReadToItsEndIsKept) {
    // 0: the first line; 7: the start of the second; 12: inside it; 28: the last line's CR.
    for (uint32_t offset : {0u, 7u, 12u, 28u}) {
        SCOPED_TRACE(offset);
        RunDirectory dir;
        dir.put("ROTAPLAN.DAT", data);
        SchedulerRun run = run_with_fault(dir, [&] { host_fail_reads_from(offset); });
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(dir.get("ROTAPLAN.DAT"), data);
        const std::string why = "ROTAPLAN.DAT NOT UPDATED: IT COULD NOT BE READ!";
        ASSERT_GE(run.log.size(), 2u);
        EXPECT_EQ(run.log[run.log.size() - 2], why);
        EXPECT_EQ(run.log.back(), no_job_run);
        expect_no_job_left(dir, why);
    }
}

// How much room the disk has left, and what the run says of it.
struct DiskCase {
    const char* name;
    uint32_t room;
    const char* message; // nullptr: the data file is updated
};

// The data file kept with the case's red message, or updated with both jobs to run.
void expect_outcome(const SchedulerRun& run, const RunDirectory& dir, const DiskCase& c) {
    EXPECT_EQ(run.exit_code, 0);
    std::vector<std::string> log = {" *PASS PROCESSED!"};
    if (c.message) {
        log.push_back(c.message);
        log.push_back(no_job_run);
        EXPECT_EQ(dir.get("ROTAPLAN.DAT"), data);
        expect_no_job_left(dir, c.message);
    } else {
        EXPECT_EQ(dir.get("ROTAPLAN.DAT"), next);
        EXPECT_EQ(dir.get("ROTAPLAN.BAT"), dos_lines("ECHO one\nECHO two\n"));
        EXPECT_FALSE(dir.has("ROTAPLAN.ERR"));
    }
    EXPECT_EQ(run.log, log);
}

class SchedulerDiskFull : public ::testing::TestWithParam<DiskCase> {};

TEST_P(SchedulerDiskFull, DataFileKeptUnlessEveryWriteWentThrough) {
    const DiskCase& c = GetParam();
    RunDirectory dir;
    dir.put("ROTAPLAN.DAT", data);
    SchedulerRun run = run_with_fault(dir, [&] { host_set_disk_room(c.room); });
    expect_outcome(run, dir, c);
}

// The writes in order: ROTAPLAN.TMP "*PASS" (7 bytes with CR LF), ROTAPLAN.BAT "ECHO one" (10),
// ROTAPLAN.TMP "ECHO one" (10), ROTAPLAN.BAT "ECHO two" (10), ROTAPLAN.TMP "ECHO two" (10).
const DiskCase disk_cases[] = {
    {"full_from_the_start", 0, "ROTAPLAN.DAT NOT UPDATED: WRITE TO ROTAPLAN.TMP FAILED!"},
    {"full_at_the_first_job", 10, "ROTAPLAN.DAT NOT UPDATED: WRITE TO ROTAPLAN.BAT FAILED!"},
    {"full_in_the_middle_of_a_line", 20, "ROTAPLAN.DAT NOT UPDATED: WRITE TO ROTAPLAN.TMP FAILED!"},
    {"full_before_the_last_line_end", 46,
     "ROTAPLAN.DAT NOT UPDATED: WRITE TO ROTAPLAN.TMP FAILED!"},
    {"room_for_every_write", 47, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Rooms, SchedulerDiskFull, ::testing::ValuesIn(disk_cases),
                         [](const ::testing::TestParamInfo<DiskCase>& info) {
                             return std::string(info.param.name);
                         });

// A disk that fails (a bad sector) after some bytes. The written bytes reach it when the files
// are closed: ROTAPLAN.TMP's 27, then ROTAPLAN.BAT's 20; a failure there still keeps the data file.
class SchedulerWriteFault : public ::testing::TestWithParam<DiskCase> {};

TEST_P(SchedulerWriteFault, DataFileKeptUnlessEveryByteReachedTheDisk) {
    const DiskCase& c = GetParam();
    RunDirectory dir;
    dir.put("ROTAPLAN.DAT", data);
    SchedulerRun run = run_with_fault(dir, [&] { host_fail_writes_after(c.room); });
    expect_outcome(run, dir, c);
}

const DiskCase fault_cases[] = {
    {"fault_from_the_start", 0, "ROTAPLAN.DAT NOT UPDATED: WRITE TO ROTAPLAN.TMP FAILED!"},
    {"fault_in_the_next_version", 20, "ROTAPLAN.DAT NOT UPDATED: WRITE TO ROTAPLAN.TMP FAILED!"},
    {"fault_at_the_job_lines", 27, "ROTAPLAN.DAT NOT UPDATED: WRITE TO ROTAPLAN.BAT FAILED!"},
    {"fault_at_the_last_byte", 46, "ROTAPLAN.DAT NOT UPDATED: WRITE TO ROTAPLAN.BAT FAILED!"},
    {"every_byte_reached_the_disk", 47, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Faults, SchedulerWriteFault, ::testing::ValuesIn(fault_cases),
                         [](const ::testing::TestParamInfo<DiskCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
