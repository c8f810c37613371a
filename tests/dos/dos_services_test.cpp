// What the DOS run of the services left on its drive C:: a result for every case of every shared
// table, none failed; the date DOS gave; the fatal errors' messages and error levels.
#include "tests/cases/fatal_cases.h"
#include "tests/dos/dos_tables.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_file(const std::string& name) {
    std::ifstream in(std::string(DOS_RESULTS) + "/" + name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The error level LEVEL.BAT wrote, or -1.
int error_level(const std::string& name) {
    std::string text = read_file(name);
    return text.empty() ? -1 : std::stoi(text);
}

struct Results {
    std::map<std::string, std::map<int, std::vector<std::string>>> cases; // table, index, verdicts
    std::vector<std::string> done;                                        // programs that finished
    std::string today;
};

Results read_results() {
    Results results;
    std::istringstream in(read_file(results_file));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        if (first == "done") {
            results.done.push_back(second);
        } else if (first == "today") {
            results.today = second;
        } else {
            std::string verdict;
            std::getline(words, verdict);
            results.cases[first][std::stoi(second)].push_back(verdict.substr(1));
        }
    }
    return results;
}

const Results& results() {
    static const Results read = read_results();
    return read;
}

TEST(DosServices, EveryProgramRanToItsEnd) {
    EXPECT_EQ(error_level("SVCCHECK.LVL"), 0);
    const std::vector<std::string>& done = results().done;
    EXPECT_EQ(std::count(done.begin(), done.end(), "main"), 1);
    EXPECT_EQ(std::count(done.begin(), done.end(), "secondary"), 1);
    EXPECT_GE(std::count(done.begin(), done.end(), "tail"), 1);
}

class DosTable : public ::testing::TestWithParam<int> {};

TEST_P(DosTable, EveryCaseCameBackAndPassed) {
    const ::DosTable& table = dos_tables[GetParam()];
    auto found = results().cases.find(table.name);
    ASSERT_NE(found, results().cases.end()) << "no results for " << table.name;
    for (int i = 0; i < table.cases; ++i) {
        auto verdicts = found->second.find(i);
        if (verdicts == found->second.end()) {
            ADD_FAILURE() << table.name << " " << i << ": no result";
            continue;
        }
        EXPECT_EQ(verdicts->second.size(), 1u) << table.name << " " << i << ": run more than once";
        for (const std::string& verdict : verdicts->second)
            EXPECT_TRUE(verdict == "ok" || verdict.rfind("skip ", 0) == 0)
                << table.name << " " << i << ": " << verdict;
    }
    EXPECT_EQ(found->second.size(), static_cast<size_t>(table.cases)) << "stray indices";
}

INSTANTIATE_TEST_SUITE_P(Tables, DosTable, ::testing::Range(0, static_cast<int>(table_count)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(dos_tables[info.param].name);
                         });

TEST(DosServices, TodayIsTheDateTheRunWasGiven) {
    EXPECT_EQ(results().today, DOS_RUN_DATE);
}

TEST(DosFatalErrors, MessageAndErrorLevel) {
    int runs = 0;
    for (size_t i = 0; i < sizeof fatal_cases / sizeof fatal_cases[0]; ++i) {
        const FatalCase& c = fatal_cases[i];
        if (*c.settings) continue; // a setting of the host backend: no DOS twin
        SCOPED_TRACE(c.word);
        EXPECT_EQ(read_file("FATAL" + std::to_string(i) + ".OUT"), c.output);
        EXPECT_EQ(error_level("FATAL" + std::to_string(i) + ".LVL"), c.exit_code);
        ++runs;
    }
    EXPECT_GT(runs, 0);
}

} // namespace
