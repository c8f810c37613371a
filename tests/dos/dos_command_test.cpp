// What the DOS run of the command runner's cases left on drive C: (CMDRUN.BAT): each case's
// standard output in \OUT\C<n>.TXT and its file in \HERE, compared with the same expectations
// as the host run.
#include "tests/cases/command_cases.h"
#include "tests/cases/command_expected.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class DosCommandCase : public ::testing::TestWithParam<int> {};

TEST_P(DosCommandCase, LeavesWhatTheHostLeaves) {
    const CommandCase& c = command_cases[GetParam()];
    auto expected = command_expectations().find(c.name);
    ASSERT_NE(expected, command_expectations().end()) << "no expectation for " << c.name;
    fs::path results = DOS_COMMAND_RESULTS;
    fs::path output = results / "OUT" / ("C" + std::to_string(GetParam()) + ".TXT");
    ASSERT_TRUE(fs::exists(output)) << "the case did not run; see " << results / "dosbox.log";
    if (expected->second.output) {
        EXPECT_EQ(read_all(output), *expected->second.output);
    }
    if (c.file) {
        fs::path file = results / "HERE" / c.file;
        if (expected->second.file) {
            EXPECT_EQ(read_all(file), *expected->second.file);
        } else {
            EXPECT_FALSE(fs::exists(file)) << c.file << " was made";
        }
    }
}

std::vector<int> dos_cases() {
    std::vector<int> cases;
    for (int i = 0; i < command_case_count; ++i)
        if (command_cases[i].targets != on_host) cases.push_back(i);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Dos, DosCommandCase, ::testing::ValuesIn(dos_cases()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(command_cases[info.param].name);
                         });

} // namespace
