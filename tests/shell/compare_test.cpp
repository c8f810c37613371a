// The comparison with DOS: the batch files of compare/ were run in DOSBox by its own shell (the
// fixture dos.shell.run); here dosbat runs the same files on the host, and every directory they
// leave is compared with DOSBox's, file by file and byte for byte (names regardless of case, as
// DOS writes them in capitals).
#include "run_program.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

// The files below a directory: upper-cased relative name to content. Directories count too (as
// an entry with a "/" at the end), so that one made or removed shows.
std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string name = upper(fs::relative(entry.path(), root).string());
        if (entry.is_directory())
            files[name + "/"] = "";
        else
            files[name] = read_all(entry.path());
    }
    return files;
}

// Text with every line ended by CR LF, as run_dosbox.sh gives DOSBox its batch files.
std::string with_crlf(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

class ShellComparison : public ::testing::TestWithParam<std::string> {
  protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/shell_compare_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = new fs::path(pattern);
        fs::path drive = *root_ / "c";
        fs::create_directories(drive);
        fs::create_directories(*root_ / "d");
        for (const auto& entry : fs::directory_iterator(COMPARE_SOURCE))
            std::ofstream(drive / entry.path().filename(), std::ios::binary)
                << with_crlf(read_all(entry.path()));
        fs::copy_file(fs::path(DOS_SHELL_RESULTS) / "LEVEL.BAT", drive / "LEVEL.BAT");
        fs::copy_file(EXITWITH, drive / "exitwith");
        std::string no_input;
        ProgramRun run = run_program(
            DOSBAT, {"RUN.BAT"},
            {"COMSPEC=" + without_blanks(DOSBAT), "DOSHOST_DRIVE_D=" + (*root_ / "d").string()},
            drive.string(), &no_input);
        *output_ = run.output;
        exit_code_ = run.exit_code;
    }
    static void TearDownTestSuite() {
        fs::remove_all(*root_);
        delete root_;
    }

    static fs::path* root_;
    static std::string* output_;
    static int exit_code_;
};

fs::path* ShellComparison::root_ = nullptr;
std::string* ShellComparison::output_ = new std::string;
int ShellComparison::exit_code_ = -1;

TEST_P(ShellComparison, SameFilesAsDos) {
    const std::string& directory = GetParam();
    fs::path theirs = fs::path(DOS_SHELL_RESULTS) / directory;
    fs::path ours = *root_ / "c" / directory;
    ASSERT_TRUE(fs::is_directory(theirs)) << "DOSBox left no " << directory;
    ASSERT_TRUE(fs::is_directory(ours)) << "dosbat left no " << directory;
    std::map<std::string, std::string> expected = tree(theirs), got = tree(ours);
    for (const auto& [name, bytes] : expected) {
        auto found = got.find(name);
        if (found == got.end()) {
            ADD_FAILURE() << directory << "\\" << name << " is missing";
            continue;
        }
        EXPECT_EQ(found->second, bytes) << directory << "\\" << name;
    }
    for (const auto& [name, bytes] : got)
        EXPECT_TRUE(expected.count(name)) << directory << "\\" << name << " is one too many";
}

// The run as a whole prints only what DEVICES.BAT sends to CON (every case writes into its files;
// without a terminal CON is the standard output) and ends with the error level of the last
// program.
TEST_F(ShellComparison, RunShowsOnlyWhatGoesToCon) {
    std::string sub = read_all(fs::path(COMPARE_SOURCE) / "SUB.BAT");
    EXPECT_EQ(*output_,
              "to the screen\r\nalso to the screen\r\n" + with_crlf(sub) + with_crlf(sub));
    EXPECT_EQ(exit_code_, 0); // dosbat itself, the last program RUN.BAT starts
}

INSTANTIATE_TEST_SUITE_P(Dos, ShellComparison,
                         ::testing::Values("ARGS", "IFGOTO", "CALLS", "CHAIN", "LEVELS", "FILES",
                                           "REDIR", "REREAD", "SHELLC", "DEVICES", "ECHOS",
                                           "DRIVES", "COPYSW", "GONE"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

} // namespace
