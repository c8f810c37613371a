// A fresh host directory per cleaner test, with the drives the cleaner sees mapped into it, the
// cleaner and its stand-ins run as a user would, and a snapshot of everything in a tree.
#pragma once

#include "tests/programs/run_program.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// What an entry of a tree is: its kind and permissions, and its bytes or its link's target.
using TreeSnapshot = std::map<std::string, std::string>;

// Every entry below root (links not followed), by its path relative to root.
inline TreeSnapshot snapshot(const fs::path& root) {
    TreeSnapshot entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path& p = it->path();
        struct stat st;
        if (lstat(p.c_str(), &st) != 0) continue;
        std::string what = std::to_string(st.st_mode) + " ";
        if (S_ISLNK(st.st_mode)) {
            what += "-> " + fs::read_symlink(p).string();
        } else if (S_ISREG(st.st_mode)) {
            std::ifstream in(p, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            what += bytes.str();
        }
        // Lexically: fs::relative follows links, which would file a link under its target's name.
        entries[p.lexically_relative(root).string()] = what;
    }
    return entries;
}

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The text screen a run left: rows of characters and of attributes, both counted from 1.
struct Screen {
    std::vector<std::string> lines; // the dump's 51 lines

    // Row r's characters (UTF-8), trailing blanks removed.
    std::string row(int r) const {
        if (r < 1 || static_cast<size_t>(r) > lines.size()) return "";
        std::string text = lines[r - 1];
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    }
    // The attribute of row r, column c, as two hex digits.
    std::string attribute(int r, int c) const {
        if (static_cast<size_t>(25 + r) > lines.size()) return "";
        return lines[24 + r].substr(static_cast<size_t>(2 * (c - 1)), 2);
    }
};

class Sandbox : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/cleaner_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::create_directories(drive('C'));
    }

    void TearDown() override {
        std::error_code ignored;
        for (auto& entry : fs::recursive_directory_iterator(dir_, ignored))
            if (!entry.is_symlink()) chmod(entry.path().c_str(), 0755);
        fs::remove_all(dir_, ignored);
    }

    // The host directory of a drive letter (made by the test that needs it).
    fs::path drive(char letter) const { return dir_ / (std::string("drive_") + letter); }
    fs::path path(const std::string& name) const { return dir_ / name; }

    // Runs the cleaner in drive C with the drives given mapped, DISK as U:\DISK, dosbat as the
    // command interpreter, and no keys; the final screen is read back, and into *log (when
    // given) what the run wrote to standard error: the log an unattended start-up keeps.
    ProgramRun run_cleaner(const std::vector<std::string>& args, const std::string& drives = "CD",
                           std::vector<std::string> settings = {}, std::string* log = nullptr) {
        for (char letter : drives)
            settings.push_back(std::string("DOSHOST_DRIVE_") + letter + "=" +
                               drive(letter).string());
        settings.push_back(std::string("DOSHOST_DRIVE_U=") + DISK_DIRECTORY);
        settings.push_back(std::string("COMSPEC=") + DOSBAT);
        settings.push_back("DOSHOST_SCREEN_DUMP=" + path("screen.txt").string());
        settings.push_back("DOSHOST_FAST_CLOCK=1");
        settings.push_back("DOSHOST_SOUND=off");
        std::string no_keys;
        // bootcheck's preview of the same run first: it writes nothing, and must stop where the
        // cleaner will.
        std::vector<std::string> preview_args = {"/C"};
        preview_args.insert(preview_args.end(), args.begin(), args.end());
        ProgramRun preview =
            run_program(BOOTCHECK, preview_args, settings, drive('C').string(), &no_keys);
        fs::remove(path("screen.txt"));
        ProgramRun run;
        if (log) {
            std::vector<std::string> logged = {
                "-c", "exec \"$0\" \"$@\" 2>'" + path("log.txt").string() + "'", TIDYSWEEP};
            logged.insert(logged.end(), args.begin(), args.end());
            run = run_program("/bin/sh", logged, settings, drive('C').string(), &no_keys);
            *log = read_file(path("log.txt"));
            fs::remove(path("log.txt"));
        } else {
            run = run_program(TIDYSWEEP, args, settings, drive('C').string(), &no_keys);
        }
        screen_.lines.clear();
        std::istringstream dump(read_file(path("screen.txt")));
        for (std::string line; std::getline(dump, line);)
            screen_.lines.push_back(line);
        EXPECT_EQ(preview.exit_code == 2, cleaner_stopped())
            << "bootcheck's preview (exit code " << preview.exit_code
            << ") and the cleaner disagree on a stop; the preview said:\n"
            << preview.output;
        return run;
    }

    // 1 when the screen the cleaner left shows one of its stops.
    bool cleaner_stopped() const {
        static const char* const stops[] = {"ERROR ON OPENING CONTROL FILE",
                                            "END OF FILE DETECTED ON CONTROL FILE",
                                            "MORE THEN 10 ",
                                            "YOU SPECIFIED DRIVE WHICH ISN'T MOUNTED",
                                            "YOU SPECIFIED MORE THEN 1",
                                            "DOES NOT EXIST ON SPECIFIED PATH NAME",
                                            "YOUR OUTPUT BATFILE HAS NOT BEEN CREATED"};
        for (int r = 10; r <= 25; ++r)
            for (const char* stop : stops)
                if (screen_.row(r).find(stop) != std::string::npos) return true;
        return false;
    }

    // Runs a command line in dosbat with the same drives, in drive C, keys as its input.
    ProgramRun run_shell(const std::string& command, const std::string& drives = "CD",
                         std::string keys = "") {
        std::vector<std::string> settings;
        for (char letter : drives)
            settings.push_back(std::string("DOSHOST_DRIVE_") + letter + "=" +
                               drive(letter).string());
        return run_program(DOSBAT, {"/C", command}, settings, drive('C').string(), &keys);
    }

    fs::path dir_;
    Screen screen_;
};

// The start banner as the screen shows it, rows 4 to 8.
inline const char* const banner_rows[] = {
    "         ╔══════════════════════════════════════════════════════════╗",
    "         ║ TIDYSWEEP VERSION  2.0                                   ║",
    "         ║                                                          ║",
    "         ║ Note: used utility 'DISK' is NOT mine                    ║",
    "         ║ READ ITS DOCUMENTATION ABOUT USAGE AND COPYRIGHTS!       ║",
    "         ╚══════════════════════════════════════════════════════════╝",
};

// The test-mode banner, rows 4 to 9.
inline const char* const testmode_rows[] = {
    "         ╔══════════════════════════════════════════════════════════╗",
    "         ║ TIDYSWEEP VERSION  1.1                                   ║",
    "         ║                                                          ║",
    "         ║ NO FILESDELETED: TESTMODE!!!!                            ║",
    "         ║                                                          ║",
    "         ╚══════════════════════════════════════════════════════════╝",
};
