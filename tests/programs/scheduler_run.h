// Runs the scheduler as a start-up script would: in a directory of its own, headless, on a given
// date (through faketime), with a fast clock; collects its files, its log and its tones.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
    std::vector<std::string> log;   // the lines written to standard error
    std::vector<std::string> tones; // "frequency ticks", one per tone played
};

// Runs program in dir on date ("YYYY-MM-DD") with NAME=value settings added.
SchedulerRun run_scheduler(const std::string& program, const RunDirectory& dir,
                           const std::string& date, const std::vector<std::string>& settings = {});

// The text with every LF turned into CR LF.
std::string dos_lines(const std::string& text);
