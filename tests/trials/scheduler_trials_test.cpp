// Fault trials of the scheduler: killed at random moments of its pass and of its closing copy,
// a write failing at every position of ROTAPLAN.TMP and ROTAPLAN.BAT, and a real small file
// system that fills up. Whatever happens, ROTAPLAN.DAT is the old file or the complete new one.
// TRIAL_KILLS sets how many kills the first trial makes and TRIAL_LONG=1 fails writes in a
// larger file (bench/trials).
#include "platform/host/host.h"
#include "platform/platform.h"
#include "tests/programs/scheduler_in_process.h"
#include "tests/programs/scheduler_run.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A data file whose next version differs in every section: the indentation of its job lines goes.
std::string indented_data(int sections) {
    std::string text;
    for (int s = 0; s < sections; ++s) {
        text += "*PASS\n";
        for (int j = 0; j < 9; ++j)
            text += "   ECHO section " + std::to_string(s) + " job " + std::to_string(j) + "\n";
    }
    return dos_lines(text);
}

std::string unindented(const std::string& data) {
    std::string out;
    bool line_start = true;
    for (char c : data) {
        if (line_start && c == ' ') continue;
        line_start = c == '\n';
        out += c;
    }
    return out;
}

// Starts the scheduler in dir in a process group of its own, so that the interpreter doing its
// closing copy can be killed with it.
pid_t start_in_group(const RunDirectory& dir) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    setpgid(0, 0);
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (chdir(dir.path.c_str()) != 0) _exit(126);
    setenv("DOSHOST_FAST_CLOCK", "1", 1);
    setenv("DOSHOST_SOUND", "off", 1);
    setenv("COMSPEC", DOSBAT_PROGRAM, 1);
    execl(ROTAPLAN_PROGRAM, ROTAPLAN_PROGRAM, nullptr);
    _exit(127);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(SchedulerTrials, KilledAtAnyMomentLeavesTheOldDataFileOrTheCompleteNewOne) {
    const std::string old_data = indented_data(300);
    const std::string new_data = unindented(old_data);
    // One whole run, to know how long the pass and its copy take.
    RunDirectory whole;
    whole.put("ROTAPLAN.DAT", old_data);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = start_in_group(whole);
    int status = 0;
    waitpid(pid, &status, 0);
    double span = seconds_since(start);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(whole.get("ROTAPLAN.DAT"), new_data) << "an uninterrupted run";

    const char* setting = std::getenv("TRIAL_KILLS");
    int kills = setting ? std::atoi(setting) : 10;
    std::mt19937 random(20240229);
    // Every other kill falls in the last part of the run, where the closing copy is.
    std::uniform_real_distribution<double> moment(0, span * 1.1);
    std::uniform_real_distribution<double> late(span * 0.7, span * 1.1);
    int old_seen = 0, new_seen = 0;
    for (int k = 0; k < kills; ++k) {
        RunDirectory dir;
        dir.put("ROTAPLAN.DAT", old_data);
        double at = k % 2 ? late(random) : moment(random);
        pid = start_in_group(dir);
        std::this_thread::sleep_for(std::chrono::duration<double>(at));
        kill(-pid, SIGKILL);
        waitpid(pid, &status, 0);
        // Whatever of the group still runs dies with it; wait until nothing is left.
        while (kill(-pid, 0) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::string data = dir.get("ROTAPLAN.DAT");
        if (data == old_data)
            ++old_seen;
        else if (data == new_data)
            ++new_seen;
        else
            ADD_FAILURE() << "kill " << k << " at " << at << " s of " << span
                          << " s left a data file of " << data.size() << " bytes, neither old ("
                          << old_data.size() << ") nor new (" << new_data.size() << ")";
    }
    std::printf("%d kills over %.3f s: %d left the old data file, %d the new one\n", kills, span,
                old_seen, new_seen);
}

bool says_not_updated(const SchedulerRun& run) {
    for (const std::string& line : run.log)
        if (line.find("ROTAPLAN.DAT NOT UPDATED") != std::string::npos) return true;
    return false;
}

// A disk that fills up (the write that does not fit comes back short) and a disk that fails (a
// write fault as the bytes reach it, which may be only when the file is closed).
enum class WriteFailure { full, fault };

class SchedulerWriteTrials : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(SchedulerWriteTrials, AWriteFailingAtEveryPositionKeepsTheDataFileAndSaysSo) {
    const WriteFailure failure = GetParam();
    // Short job lines keep the runs few; TRIAL_LONG=1 (bench/trials) takes three full sections.
    const bool long_trial = std::getenv("TRIAL_LONG") != nullptr;
    const int sections = long_trial ? 3 : 2;
    const std::string old_data =
        long_trial ? indented_data(sections) : dos_lines("*PASS\n   ECHO one\n*PASS\n  ECHO two\n");
    const std::string new_data = unindented(old_data);
    // Every byte of ROTAPLAN.TMP (the new data file) and of ROTAPLAN.BAT (the job lines).
    const size_t total =
        new_data.size() + (new_data.size() - sections * std::string("*PASS\r\n").size());
    for (size_t room = 0; room <= total; ++room) {
        RunDirectory dir;
        dir.put("ROTAPLAN.DAT", old_data);
        SchedulerRun run = run_with_fault(
            dir,
            [&] {
                if (failure == WriteFailure::full)
                    host_set_disk_room(room);
                else
                    host_fail_writes_after(room);
            },
            DOSBAT_PROGRAM);
        ASSERT_EQ(run.exit_code, 0) << "room " << room;
        if (room < total) {
            EXPECT_EQ(dir.get("ROTAPLAN.DAT"), old_data) << "room " << room;
            EXPECT_TRUE(says_not_updated(run)) << "room " << room << ": no message";
        } else {
            EXPECT_EQ(dir.get("ROTAPLAN.DAT"), new_data) << "room for every write";
            EXPECT_FALSE(says_not_updated(run));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, SchedulerWriteTrials,
                         ::testing::Values(WriteFailure::full, WriteFailure::fault),
                         [](const ::testing::TestParamInfo<WriteFailure>& info) {
                             return std::string(info.param == WriteFailure::full ? "disk_full"
                                                                                 : "write_fault");
                         });

// A file system of some KiB (16 unless told), mounted for the test where the machine lets it.
struct SmallFileSystem {
    RunDirectory dir;
    bool mounted = false;
    std::string why;
    explicit SmallFileSystem(int kib = 16) {
        std::string options = "size=" + std::to_string(kib) + "k,mode=0755";
        if (mount("trial", dir.path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
            mounted = true;
        else
            why = std::string("no small file system can be mounted here: ") + std::strerror(errno);
    }
    ~SmallFileSystem() {
        if (mounted) umount2(dir.path.c_str(), MNT_DETACH);
    }
};

TEST(SchedulerTrials, AFullRealFileSystemKeepsTheDataFileAndSaysSo) {
    SmallFileSystem fs;
    if (!fs.mounted) GTEST_SKIP() << fs.why;
    // The data file fits; it, its next version and the job lines do not.
    const std::string old_data = indented_data(20);
    ASSERT_LT(old_data.size(), 8192u);
    fs.dir.put("ROTAPLAN.DAT", old_data);
    ASSERT_EQ(fs.dir.get("ROTAPLAN.DAT"), old_data);
    SchedulerRun run = run_with_fault(
        fs.dir, [] {}, DOSBAT_PROGRAM);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(fs.dir.get("ROTAPLAN.DAT"), old_data);
    EXPECT_TRUE(says_not_updated(run));
}

// 300 jobs that delete files, indented so that the next data file differs.
const std::string delete_jobs = [] {
    std::string text = "*PASS\n";
    for (int j = 0; j < 300; ++j)
        text += "  DEL C:\\TEMP\\*.BAK\n";
    return dos_lines(text);
}();

// Wherever the disk filled, the caller finds every job and a data file moved on, or no job at
// all (each comes due again) and the old data file: never a command cut short.
void expect_all_jobs_or_none(const RunDirectory& dir, const std::string& where) {
    std::string all;
    for (int j = 0; j < 300; ++j)
        all += "DEL C:\\TEMP\\*.BAK\r\n";
    std::string batch = dir.get("ROTAPLAN.BAT");
    if (batch == all) {
        EXPECT_EQ(dir.get("ROTAPLAN.DAT"), unindented(delete_jobs)) << where;
        EXPECT_FALSE(dir.has("ROTAPLAN.ERR")) << where;
    } else {
        EXPECT_TRUE(batch.empty() || batch == telling_batch)
            << where << ": ROTAPLAN.BAT of " << batch.size() << " bytes ends with \""
            << batch.substr(batch.size() > 20 ? batch.size() - 20 : 0) << "\"";
        EXPECT_EQ(dir.get("ROTAPLAN.DAT"), delete_jobs) << where;
        EXPECT_TRUE(dir.has("ROTAPLAN.ERR")) << where;
    }
    EXPECT_FALSE(dir.has("ROTAPLAN.$$$")) << where;
}

TEST(SchedulerTrials, ADiskFillingAnywhereLeavesEveryJobOrNone) {
    // ROTAPLAN.TMP takes 7 + 300 x 19 bytes, ROTAPLAN.BAT 300 x 19: every 97th byte, and the
    // last ones before room for all.
    const uint32_t total = 7 + 2 * 300 * 19;
    std::vector<uint32_t> rooms;
    for (uint32_t room = 0; room < total; room += 97)
        rooms.push_back(room);
    for (uint32_t room = total - 3; room <= total + 1; ++room)
        rooms.push_back(room);
    for (uint32_t room : rooms) {
        RunDirectory dir;
        dir.put("ROTAPLAN.DAT", delete_jobs);
        SchedulerRun run = run_with_fault(
            dir, [&] { host_set_disk_room(room); }, DOSBAT_PROGRAM);
        ASSERT_EQ(run.exit_code, 0);
        expect_all_jobs_or_none(dir, "room " + std::to_string(room));
        if (HasFailure()) return;
    }
}

// The same on real small file systems, of the sizes that cut a command before.
TEST(SchedulerTrials, AFullRealFileSystemLeavesNoCutJob) {
    for (int kib : {16, 24}) {
        SmallFileSystem fs(kib);
        if (!fs.mounted) GTEST_SKIP() << fs.why;
        fs.dir.put("ROTAPLAN.DAT", delete_jobs);
        ASSERT_EQ(fs.dir.get("ROTAPLAN.DAT"), delete_jobs);
        SchedulerRun run = run_with_fault(
            fs.dir, [] {}, DOSBAT_PROGRAM);
        EXPECT_EQ(run.exit_code, 0);
        expect_all_jobs_or_none(fs.dir, std::to_string(kib) + " KiB");
    }
}

// Job lines outside any section: none is due, and each goes on to ROTAPLAN.TMP without its
// indentation.
std::string idle_job_lines(int count) {
    std::string text;
    for (int j = 0; j < count; ++j)
        text += "   ECHO job " + std::to_string(1000 + j) + "\n";
    return dos_lines(text);
}

// 32 KiB are eight pages of 4 KiB: the data file and its next version take three each, so
// ROTAPLAN.TMP is written whole, but the interpreter's copy, written beside ROTAPLAN.DAT before it
// replaces it, does not fit. The run says so in red, in the box and in the log, and keeps both.
TEST(SchedulerTrials, ACopyThatDoesNotFitKeepsTheDataFileAndSaysSo) {
    const std::string old_data = idle_job_lines(611);
    const std::string new_data = unindented(old_data);
    ASSERT_GT(new_data.size(), 8192u);
    ASSERT_LE(old_data.size(), 12288u);
    const std::string copy_failed = "ROTAPLAN.DAT NOT UPDATED: COPY FAILED!";
    {
        SmallFileSystem fs(32);
        if (!fs.mounted) GTEST_SKIP() << fs.why;
        fs.dir.put("ROTAPLAN.DAT", old_data);
        SchedulerRun run = run_with_fault(
            fs.dir, [] {}, DOSBAT_PROGRAM);
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(fs.dir.get("ROTAPLAN.DAT"), old_data);
        EXPECT_EQ(fs.dir.get("ROTAPLAN.TMP"), new_data);
        std::string batch = fs.dir.get("ROTAPLAN.BAT");
        EXPECT_TRUE(batch.empty() || batch == telling_batch) << batch;
        EXPECT_EQ(run.log, (std::vector<std::string>{copy_failed, no_job_run}));
    }
    // The test build that reads the box back from the screen, on a fresh file system.
    SmallFileSystem fs(32);
    ASSERT_TRUE(fs.mounted) << fs.why;
    fs.dir.put("ROTAPLAN.DAT", old_data);
    SchedulerRun run =
        run_scheduler(ROTAPLAN_TRACE, fs.dir, "1995-01-10", {"COMSPEC=" DOSBAT_PROGRAM});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(fs.dir.get("ROTAPLAN.DAT"), old_data);
    const std::vector<ShownLine> shown = {{copy_failed, "74"}, {no_job_run, "74"}};
    EXPECT_EQ(compare_box_history(read_box_trace(fs.dir.get("BOXTRACE.TXT")), shown), "");
}

} // namespace
