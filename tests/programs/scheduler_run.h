// Runs the scheduler as a start-up script would: in a directory of its own, headless, on a given
// date (through faketime), with a fast clock; collects its files, its log and its tones.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cases/rotaplan_cases.h"

// A fresh directory under /tmp, removed again by the destructor.
struct RunDirectory {
    std::filesystem::path path;
    RunDirectory();
    ~RunDirectory();
    RunDirectory(const RunDirectory&) = delete;
    RunDirectory& operator=(const RunDirectory&) = delete;
    std::string file(const std::string& name) const { return (path / name).string(); }
    void put(const std::string& name, const std::string& bytes) const;
    std::string get(const std::string& name) const;
    bool has(const std::string& name) const { return std::filesystem::exists(path / name); }
};

struct SchedulerRun {
    int exit_code;                  // -1 when the program did not end normally
    std::string output;             // what reached standard output (the screen, when headless)
    std::vector<std::string> log;   // the lines written to standard error
    std::vector<std::string> tones; // "frequency ticks", one per tone played
};

// A scheduler started and not yet waited for.
struct StartedScheduler {
    int pid;
    std::shared_ptr<RunDirectory> side; // its standard output, log and tone file
};

// Starts program in dir on date ("YYYY-MM-DD") with NAME=value settings added; its standard input
// is input when that is given (a descriptor), otherwise the null device.
StartedScheduler start_scheduler(const std::string& program, const RunDirectory& dir,
                                 const std::string& date,
                                 const std::vector<std::string>& settings = {}, int input = -1);
// Waits for its end and collects what it left.
SchedulerRun finish_scheduler(const StartedScheduler& started);
// Both in one.
SchedulerRun run_scheduler(const std::string& program, const RunDirectory& dir,
                           const std::string& date, const std::vector<std::string>& settings = {});
// What the run of a scheduler's code in a forked process (whose files are in side) left.
SchedulerRun collect_run(int status, const RunDirectory& side);

// The message box as a test build of the scheduler recorded it at one shown line.
struct BoxPicture {
    std::string line;                    // the line shown, as logged
    std::vector<std::string> rows;       // the six text rows, top to bottom, 58 characters each
    std::vector<std::string> attributes; // their attributes, two hex digits per cell
};

// The pictures of a BOXTRACE.TXT, in order.
std::vector<BoxPicture> read_box_trace(const std::string& text);

// Empty when every picture k shows lines 1 to k of shown with the newest at the bottom (at most
// six), blank rows above; otherwise what differs.
std::string compare_box_history(const std::vector<BoxPicture>& trace,
                                const std::vector<ShownLine>& shown);
