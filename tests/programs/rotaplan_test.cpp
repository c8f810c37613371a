// The scheduler end to end on the host: data files in, ROTAPLAN.BAT and ROTAPLAN.TMP out, the
// lines its message box showed (from the log of a run without a terminal) and its tones.
#include "scheduler_run.h"
#include "tests/cases/rotaplan_cases.h"

#include <gtest/gtest.h>
#include <random>
#include <regex>
#include <sstream>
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

// PATH and the other variables of the cases, as NAME=value settings.
std::vector<std::string> case_settings() {
    std::vector<std::string> settings = {std::string("PATH=") + case_path};
    for (const auto& [name, value] : case_variables)
        settings.push_back(name + "=" + value);
    return settings;
}

class SchedulerEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(SchedulerEdge, FilesAndMessages) {
    const EdgeCase& c = GetParam();
    RunDirectory dir;
    dir.put("ROTAPLAN.DAT", c.data);
    SchedulerRun run = run_scheduler(scheduler, dir, c.date, case_settings());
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

// A value that names a variable reaches ROTAPLAN.BAT as the name, not as that variable's value.
TEST(Scheduler, ValueNamingAVariableIsNotExpandedAgain) {
    RunDirectory dir;
    dir.put("ROTAPLAN.DAT", dos_lines("*PASS\nECHO %NESTED%\n"));
    SchedulerRun run = run_scheduler(scheduler, dir, "1995-01-10", {"NESTED=%PATH%", "PATH=/bin"});
    EXPECT_EQ(dir.get("ROTAPLAN.BAT"), dos_lines("ECHO %PATH%\n"));
    EXPECT_EQ(run.log, std::vector<std::string>{" *PASS PROCESSED!"});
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

// The lines of a start-up run's log so far.
std::vector<std::string> log_so_far(const StartedScheduler& started) {
    std::vector<std::string> lines;
    std::istringstream in(started.side->get("log"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Waits until the run's log holds the line, or the run has ended (false).
bool wait_for_log(const StartedScheduler& started, const std::string& line) {
    for (;;) {
        for (const std::string& l : log_so_far(started))
            if (l == line) return true;
        if (waitpid(started.pid, nullptr, WNOHANG) == started.pid) return false;
        usleep(10000);
    }
}

const std::string waiting = "ROTAPLAN.DAT IN USE BY ANOTHER RUN: WAITING FOR ITS END";

// A second run waits for the first to end, then runs as usual on the data file the first left:
// its caller gets a ROTAPLAN.BAT of its own, and no job runs twice.
TEST(Scheduler, SecondRunWaitsForTheFirstThenRunsAsUsual) {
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
    const std::string first_batch = dos_lines(
        "ECHO daily job\nECHO weekly job\nECHO monthly job\nECHO one-time job\nECHO every run\n");
    EXPECT_EQ(dir.get("ROTAPLAN.BAT"), first_batch);

    StartedScheduler second = start_scheduler(scheduler, dir, "1995-01-11");
    ASSERT_TRUE(wait_for_log(second, waiting));
    // It cannot go on while the first holds the directory.
    EXPECT_EQ(waitpid(second.pid, nullptr, WNOHANG), 0);
    EXPECT_EQ(dir.get("ROTAPLAN.DAT"), dos_lines(worked_example));
    EXPECT_EQ(dir.get("ROTAPLAN.BAT"), first_batch);

    shell.put("release", "");
    SchedulerRun run = finish_scheduler(first);
    EXPECT_EQ(run.exit_code, 0);
    SchedulerRun after = finish_scheduler(second);
    EXPECT_EQ(after.exit_code, 0);
    EXPECT_EQ(after.log, (std::vector<std::string>{waiting, " *DAILY PROCESSED!",
                                                   "WARNING: OLD DATA PRESENT: *OLD DETECTED",
                                                   " *END FOUND", " *PASS PROCESSED!"}));
    EXPECT_EQ(dir.get("ROTAPLAN.BAT"), dos_lines("ECHO daily job\nECHO every run\n"));
    std::string next = dos_lines(worked_example_next);
    next.replace(next.find("01-11-1995"), 10, "01-12-1995");
    EXPECT_EQ(dir.get("ROTAPLAN.DAT"), next);
}

// While a run waits in a menu, its jobs so far are not under the name ROTAPLAN.BAT: a caller that
// runs it then (a second run's, say) finds the last run's file whole, not half of this one.
TEST(Scheduler, BatchFileTakesItsNameOnlyWhenComplete) {
    RunDirectory dir;
    std::string data = "*PASS\n";
    for (int j = 0; j < 2048; ++j)
        data += "ECHO job " + std::to_string(j) + "\n";
    data += "*CHOICE ONE TWO\nMENU ONE\nECHO picked\n";
    dir.put("ROTAPLAN.DAT", dos_lines(data));
    dir.put("ROTAPLAN.BAT", dos_lines("ECHO the last run's jobs\n"));
    int keys[2];
    ASSERT_EQ(pipe2(keys, O_CLOEXEC), 0);
    StartedScheduler run = start_scheduler(scheduler, dir, "1995-01-10", {}, keys[0]);
    close(keys[0]);
    ASSERT_TRUE(wait_for_log(run, " *CHOICE PROCESSED!!"));
    EXPECT_EQ(dir.get("ROTAPLAN.BAT"), dos_lines("ECHO the last run's jobs\n"));
    close(keys[1]); // the end of the keys leaves the menu without a pick
    EXPECT_EQ(finish_scheduler(run).exit_code, 0);
    std::string jobs;
    for (int j = 0; j < 2048; ++j)
        jobs += "ECHO job " + std::to_string(j) + "\n";
    EXPECT_EQ(dir.get("ROTAPLAN.BAT"), dos_lines(jobs));
    EXPECT_FALSE(dir.has("ROTAPLAN.$$$"));
}

// The lines of a data file as the scheduler reads them: each ends at CR LF, at a line feed or at
// a carriage return (the byte after it starts the next line); a Ctrl-Z where a line would start
// ends the data.
std::vector<std::string> data_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < bytes.size() && bytes[i] != '\x1A') {
        std::string line;
        while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
            line += bytes[i++];
        if (i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n')
            i += 2;
        else if (i < bytes.size())
            ++i;
        lines.push_back(line);
    }
    return lines;
}

// A line as the next data file may hold it: as it was, without its leading blanks, or a dated
// line moved on.
bool line_kept_or_moved_on(const std::string& before, const std::string& after) {
    size_t text = before.find_first_not_of(" \t");
    if (after == before || after == before.substr(text == std::string::npos ? before.size() : text))
        return true;
    static const std::regex moved("\\*(DAILY|WEEKLY|MONTHLY|YEARLY)    [0-9]{2}-[0-9]{2}-[0-9]{4}");
    return std::regex_match(after, moved) || after.compare(0, 8, "*OLD    ") == 0;
}

// The lines of a log, one after the other, for a failure's message.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The property every data file has: the first run keeps the line count and each line (or moves
// its date on), and a second run on the same day changes nothing.
void expect_second_run_changes_nothing(const std::string& name, const std::string& data,
                                       const std::string& date) {
    SCOPED_TRACE(name);
    RunDirectory dir;
    dir.put("ROTAPLAN.DAT", data);
    SchedulerRun run = run_scheduler(scheduler, dir, date, case_settings());
    ASSERT_EQ(run.exit_code, 0) << run.output << joined(run.log);
    const std::string first = dir.get("ROTAPLAN.DAT");
    std::vector<std::string> before = data_lines(data), after = data_lines(first);
    ASSERT_EQ(after.size(), before.size());
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_TRUE(line_kept_or_moved_on(before[k], after[k]))
            << "line " << k + 1 << ": \"" << before[k] << "\" became \"" << after[k] << "\"";
    run = run_scheduler(scheduler, dir, date, case_settings());
    ASSERT_EQ(run.exit_code, 0) << run.output << joined(run.log);
    EXPECT_EQ(dir.get("ROTAPLAN.DAT"), first);
}

TEST(SchedulerProperty, SecondRunOnTheSameDayChangesNothingInEveryCase) {
    for (const EdgeCase& c : edge_cases)
        expect_second_run_changes_nothing(c.name, c.data, c.date);
}

// Data files put together at random (a fixed seed) from the pieces that have broken this before:
// blanks beyond what a line holds, a Ctrl-Z after blanks, a tilde before blanks, two percent
// signs, long lines, keywords spelt with sequences, every kind of line end.
TEST(SchedulerProperty, SecondRunOnTheSameDayChangesNothingInMixedFiles) {
    const std::vector<std::string> fronts = {
        "", "", "  ", "\t", std::string(130, ' '), "~ ", "%%", "~" + std::string(125, ' ')};
    const std::vector<std::string> texts = {"*PASS",
                                            "*END",
                                            "*DAILY 01-10-1995",
                                            "*WEEKLY 1-3-1995",
                                            "*DATE 01-09-1995 once",
                                            "*OLD 01-01-1995",
                                            "MENU A",
                                            "ECHO job",
                                            "",
                                            "\x1A"
                                            "EOF marker",
                                            "ECHO ~65 %%F %PATH%",
                                            "REM " + std::string(140, 'x'),
                                            "*~~DAILY 1-9-1995",
                                            "*monthly 12-31-1994 words",
                                            "*YEARLY 01-10-1995"};
    const std::vector<std::string> backs = {"", "", "   ", std::string(125, ' ')};
    const std::vector<std::string> ends = {"\r\n", "\r\n", "\n", "\r"};
    std::mt19937 random(17);
    auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
    };
    for (int file = 0; file < 30; ++file) {
        std::string data;
        for (int line = 0; line < 12; ++line)
            data += pick(fronts) + pick(texts) + pick(backs) + pick(ends);
        expect_second_run_changes_nothing("mixed file " + std::to_string(file), data, "1995-01-10");
    }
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
    ASSERT_GE(run.log.size(), 2u);
    EXPECT_EQ(run.log[run.log.size() - 2], copy_failed);
    EXPECT_EQ(run.log.back(), no_job_run);
    EXPECT_EQ(run.log.size(), worked_example_box.size() + 2);
    // The alarm, then a pause to read the box, before the end banner clears it.
    EXPECT_EQ(run.tones, concat(concat(start_tune, alarm_tune), end_tune));
    // The caller runs none of the jobs, and can tell why.
    EXPECT_EQ(dir.get("ROTAPLAN.BAT"), telling_batch);
    EXPECT_EQ(dir.get("ROTAPLAN.ERR"), dos_lines(copy_failed + "\n"));

    RunDirectory traced;
    traced.put("ROTAPLAN.DAT", dos_lines(worked_example));
    EXPECT_EQ(run_scheduler(ROTAPLAN_TRACE, traced, "1995-01-10", settings).exit_code, 0);
    std::vector<ShownLine> shown = worked_example_box;
    shown.push_back({copy_failed, "74"}); // red on the box's light grey
    shown.push_back({no_job_run, "74"});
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
        ASSERT_GE(run.log.size(), 2u);
        EXPECT_EQ(run.log[run.log.size() - 2],
                  "ROTAPLAN.DAT NOT UPDATED: " + std::string(blocked) + " NOT CREATED!");
        EXPECT_EQ(run.log.back(), no_job_run);
        EXPECT_TRUE(dir.has("ROTAPLAN.ERR"));
    }
}

// A program of the project and the words it is started with.
struct ProjectProgram {
    const char* path;
    std::vector<std::string> words;
};

std::vector<ProjectProgram> project_programs() {
    std::vector<ProjectProgram> programs = {{ROTAPLAN_PROGRAM, {}},
                                            {DOSBAT_PROGRAM, {"STARTUP.BAT"}}};
#ifdef TIDYSWEEP_PROGRAM
    programs.push_back({TIDYSWEEP_PROGRAM, {"TIDYSWP.CTL"}});
#endif
#ifdef DISK_PROGRAM
    programs.push_back({DISK_PROGRAM, {"/T/B", "*.TMP"}});
#endif
#ifdef BOOTCHECK_PROGRAM
    programs.push_back({BOOTCHECK_PROGRAM, {}});
#endif
    return programs;
}

// Starts a program in dir (removed once the program is in it, when gone is set) with a setting
// added; its exit code, and what it wrote to standard error in err.
int run_in_directory(const ProjectProgram& program, const RunDirectory& dir, bool gone,
                     const std::string& setting, const std::string& err) {
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        int error = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (null < 0 || error < 0 || chdir(dir.path.c_str()) != 0) _exit(126);
        if (gone && rmdir(dir.path.c_str()) != 0) _exit(126);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(error, STDERR_FILENO);
        if (!setting.empty()) putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> argv = {const_cast<char*>(program.path)};
        for (const std::string& w : program.words)
            argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        execv(program.path, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Started in a directory that is gone, or with DOSHOST_DRIVE_C naming no directory, every program
// stops with a message and touches nothing: there is no other directory to fall back on.
TEST(HostDrives, EveryProgramStopsWhenDriveCCannotBeTheDirectoryMeant) {
    RunDirectory side;
    const std::string err = side.file("err");
    const char* roots[] = {"/ROTAPLAN.DAT", "/ROTAPLAN.TMP", "/ROTAPLAN.BAT", "/ROTAPLAN.$$$"};
    std::vector<std::string> planted; // kept apart, so that a run that falls back can be undone
    for (const char* name : roots)
        if (!std::filesystem::exists(name)) planted.push_back(name);
    for (const ProjectProgram& program : project_programs()) {
        SCOPED_TRACE(program.path);
        RunDirectory removed;
        EXPECT_EQ(run_in_directory(program, removed, true, "", err), 1);
        EXPECT_NE(side.get("err").find("the current directory cannot be found"), std::string::npos)
            << side.get("err");
        EXPECT_NE(side.get("err").find("nothing done"), std::string::npos);

        RunDirectory start;
        EXPECT_EQ(
            run_in_directory(program, start, false, "DOSHOST_DRIVE_C=" + start.file("gone"), err),
            1);
        EXPECT_NE(side.get("err").find("DOSHOST_DRIVE_C=" + start.file("gone") +
                                       " is not a directory: nothing done"),
                  std::string::npos)
            << side.get("err");
        EXPECT_TRUE(std::filesystem::is_empty(start.path));
    }
    for (const std::string& name : planted) {
        EXPECT_FALSE(std::filesystem::exists(name)) << name;
        std::filesystem::remove(name);
    }
}

// A directory named ROTAPLAN.DAT is no missing data file: the run says so and copies nothing
// into it.
TEST(Scheduler, DirectoryNamedLikeTheDataFileIsNotFilled) {
    RunDirectory dir;
    std::filesystem::create_directory(dir.file("ROTAPLAN.DAT"));
    SchedulerRun run = run_scheduler(scheduler, dir, "1995-01-10");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("ROTAPLAN.DAT")));
    EXPECT_EQ(run.log, (std::vector<std::string>{"ROTAPLAN.DAT NOT UPDATED: IT COULD NOT BE READ!",
                                                 no_job_run}));
}

// A clock outside the years a date holds (2300 would be read as 2044) runs and moves no dated
// section, and says so; the undated ones run as on any day.
TEST(Scheduler, ClockOutsideTheYearsOfADateRunsNoDatedSection) {
    const std::string data = dos_lines("*DAILY 01-10-1995\nECHO daily\n*PASS\nECHO always\n");
    for (const char* date : {"2300-01-01", "1975-06-01"}) {
        SCOPED_TRACE(date);
        RunDirectory dir;
        dir.put("ROTAPLAN.DAT", data);
        SchedulerRun run = run_scheduler(scheduler, dir, date);
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(dir.get("ROTAPLAN.DAT"), data);
        EXPECT_EQ(dir.get("ROTAPLAN.BAT"), dos_lines("ECHO always\n"));
        EXPECT_EQ(run.log, (std::vector<std::string>{
                               "TODAY'S DATE IS NOT IN 1980 TO 2107: NO DATED SECTION RUNS",
                               " *PASS PROCESSED!"}));
    }
}

} // namespace
