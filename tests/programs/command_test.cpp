// The command runner end to end on the host: every case of command_cases.h that runs here is run
// by the check program in a tree of its own, and what it printed and left is compared with
// command_expected.h (the DOS run is compared with the same expectations).
#include "run_program.h"
#include "tests/cases/command_cases.h"
#include "tests/cases/command_expected.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The host path below the tree's root: drive D: is its folder D.
std::string host_name(const std::string& dos_name) {
    std::string name = dos_name.rfind("D:", 0) == 0 ? "D/" + dos_name.substr(2) : dos_name;
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

// A program of the tree: a hard link where the file system allows one (the programs are large
// under the sanitizers), a copy otherwise.
void place_program(const std::string& program, const fs::path& where) {
    fs::create_directories(where.parent_path());
    std::error_code error;
    fs::create_hard_link(program, where, error);
    if (error) fs::copy_file(program, where, fs::copy_options::overwrite_existing);
}

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The tree of the cases in a fresh directory, with the check program in it.
class CommandTree : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/command_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        for (const char* dir : command_directories)
            fs::create_directories(root_ / host_name(dir));
        fs::create_directories(root_ / "D");
        place_program(SHOWARGS_PROGRAM, root_ / "SHOWARGS.COM");
        for (const FixtureFile& file : command_fixture)
            if (!file.text) place_program(SHOWARGS_PROGRAM, root_ / host_name(file.name));
        // Host programs: an executable without extension, and a foreign one.
        place_program(SHOWARGS_PROGRAM, root_ / "HERE" / "HOSTPROG");
        {
            std::ofstream script(root_ / "HERE" / "SCRIPT");
            script << "#!/bin/sh\nprintf '%s:%s:%s\\n' \"$#\" \"$1\" \"$2\"\n";
        }
        fs::permissions(root_ / "HERE" / "SCRIPT", fs::perms::owner_all);
        // The check program lives in the tree, so that no interpreter of the build tree is
        // found beside it when COMSPEC is not set.
        place_program(RUNCHECK_PROGRAM, root_ / "runcheck");
        ProgramRun setup = run("SETUP", {});
        ASSERT_EQ(setup.exit_code, 0) << setup.output;
    }

    void TearDown() override { fs::remove_all(root_); }

    ProgramRun run(const std::string& word, std::vector<std::string> settings, int on_drive_d = 0) {
        settings.push_back("DOSHOST_DRIVE_C=" + root_.string());
        settings.push_back("DOSHOST_DRIVE_D=" + (root_ / "D").string());
        if (on_drive_d) settings.push_back("DOSHOST_START_DRIVE=D");
        // C:'s directory as a program of ours hands it on to the program it starts.
        if (on_drive_d == 2) settings.push_back("DOSHOST_DIRECTORY_C=HERE");
        return run_program((root_ / "runcheck").string(), {word}, settings,
                           (root_ / (on_drive_d ? "D" : "HERE")).string());
    }

    fs::path root_;
};

class CommandCaseTest : public CommandTree, public ::testing::WithParamInterface<int> {};

// With no COMSPEC in the environment, the host names its own interpreter: dosbat of the build
// tree, found beside the program that needs it.
TEST_F(CommandTree, WithoutComspecTheHostNamesDosbat) {
#ifndef DOSBAT_PROGRAM
    GTEST_SKIP() << "the Linux command interpreter is not part of this build";
#endif
    int copy_case = -1;
    for (int i = 0; i < command_case_count; ++i)
        if (std::string(command_cases[i].name) == "copy_copies") copy_case = i;
    ASSERT_GE(copy_case, 0);
    ProgramRun result =
        run_program(RUNCHECK_PROGRAM, {std::to_string(copy_case)},
                    {"COMSPEC", "PATH=C:\\BIN", "DOSHOST_DRIVE_C=" + root_.string()},
                    (root_ / "HERE").string());
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(read_all(root_ / "HERE" / "COPIED.TXT"), "copied text\r\n");
}

TEST_P(CommandCaseTest, LeavesWhatDosLeaves) {
    const CommandCase& c = command_cases[GetParam()];
    auto expected = command_expectations().find(c.name);
    ASSERT_NE(expected, command_expectations().end()) << "no expectation for " << c.name;
    std::vector<std::string> settings = {"SHOWVAR=shown"};
    settings.push_back(c.path ? std::string("PATH=") + c.path : "PATH");
    if (c.shell == shell_recorder) settings.push_back("COMSPEC=C:\\SHOWARGS.COM");
    if (c.shell == shell_none) settings.push_back("COMSPEC");
    if (c.shell == shell_platform) {
#ifdef DOSBAT_PROGRAM
        // Named by its host path, as the host names it when the environment does not.
        settings.push_back(std::string("COMSPEC=") + DOSBAT_PROGRAM);
#else
        GTEST_SKIP() << "the Linux command interpreter is not part of this build";
#endif
    }
    ProgramRun result = run(std::to_string(GetParam()), settings, c.on_drive_d);
    EXPECT_EQ(result.exit_code, 0);
    if (expected->second.output) {
        EXPECT_EQ(result.output, *expected->second.output);
    }
    if (c.file) {
        fs::path file = root_ / "HERE" / c.file;
        if (expected->second.file) {
            EXPECT_EQ(read_all(file), *expected->second.file);
        } else {
            EXPECT_FALSE(fs::exists(file)) << c.file << " was made";
        }
    }
}

// A host program of ours takes the exact tail that a program of ours gave it, but only when it
// holds the very arguments it got: a foreign program between the two may have passed the setting
// on with arguments of its own.
TEST(HostTail, ExactTailOnlyWhenItsWordsAreTheArguments) {
    ProgramRun exact = run_program(SHOWARGS_PROGRAM, {"a", "b"}, {"DOSHOST_TAIL= a  b "});
    EXPECT_EQ(exact.output, "SHOWARGS SHOWARGS\r\nTAIL [ a  b ]\r\nSHOWVAR none\r\n");
    ProgramRun stale = run_program(SHOWARGS_PROGRAM, {"x"}, {"DOSHOST_TAIL= a  b "});
    EXPECT_EQ(stale.output, "SHOWARGS SHOWARGS\r\nTAIL [ x]\r\nSHOWVAR none\r\n");
}

std::vector<int> host_cases() {
    std::vector<int> cases;
    for (int i = 0; i < command_case_count; ++i)
        if (command_cases[i].targets != on_dos) cases.push_back(i);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Host, CommandCaseTest, ::testing::ValuesIn(host_cases()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(command_cases[info.param].name);
                         });

} // namespace
