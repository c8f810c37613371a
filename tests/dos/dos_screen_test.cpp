// What the DOS run of the screen check left on its drive C:: a passed result for every case of
// every screen, wipe, tone, dialogue and menu table, and for every screen case the bytes of
// standard output it should have written (only the DOS console case writes any).
#include "tests/dos/screen_tables.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_file(const std::string& name) {
    std::ifstream in(std::string(DOS_SCREEN_RESULTS) + "/" + name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

struct Output {
    size_t from;
    size_t to;
};

struct Results {
    std::map<std::string, std::map<int, std::vector<std::string>>> cases; // table, index, verdicts
    std::map<int, std::vector<Output>> output;                            // screen case, bytes
    int done = 0;
};

Results read_results() {
    Results results;
    std::istringstream in(read_file(screen_results_file));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string first;
        int index = -1;
        words >> first;
        if (first == "done") {
            ++results.done;
            continue;
        }
        words >> index;
        if (first == "output") {
            Output bytes = {0, 0};
            words >> bytes.from >> bytes.to;
            results.output[index].push_back(bytes);
            continue;
        }
        std::string verdict;
        std::getline(words, verdict);
        results.cases[first][index].push_back(verdict.empty() ? "" : verdict.substr(1));
    }
    return results;
}

const Results& results() {
    static const Results read = read_results();
    return read;
}

// The name of a case as the host tests know it.
std::string case_name(int table, int index) {
    switch (table) {
    case screen_table_cells:
        return screen_cases[index].name;
    case screen_table_boxes:
        return dialogue_cases[index].name;
    case screen_table_explode:
        return explode_cases[index].name;
    case screen_table_wipe:
        return wipe_cases[index].name;
    case screen_table_pattern:
        return std::to_string(wipe_pattern_cases[index].first) + " and " +
               std::to_string(wipe_pattern_cases[index].second) + " steps";
    case screen_table_tune:
        return tune_cases[index].name;
    case screen_table_tone:
        return std::to_string(tone_cases[index].frequency) + " Hz for " +
               std::to_string(tone_cases[index].ticks) + " ticks";
    case screen_table_menu:
        return menu_cases[index].name;
    case screen_table_button:
        return button_frame_cases[index].name;
    case screen_table_mouse:
        return "driver";
    default:
        return "?";
    }
}

TEST(DosScreen, TheCheckRanToItsEnd) {
    std::string level = read_file("SCRCHECK.LVL");
    EXPECT_EQ(level.empty() ? -1 : std::stoi(level), 0) << "error level of SCRCHECK.COM";
    EXPECT_EQ(results().done, 1) << "the check wrote its last line once";
}

class DosScreenTable : public ::testing::TestWithParam<int> {};

// Every case ran once and passed; a skipped case counts as not passed (DOSBox has every mode the
// cases need).
TEST_P(DosScreenTable, EveryCaseCameBackAndPassed) {
    const ScreenTable& table = screen_tables[GetParam()];
    auto found = results().cases.find(table.name);
    ASSERT_NE(found, results().cases.end()) << "no results for " << table.name;
    for (int i = 0; i < table.cases; ++i) {
        std::string name = std::string(table.name) + " " + std::to_string(i) + " (" +
                           case_name(GetParam(), i) + ")";
        auto verdicts = found->second.find(i);
        if (verdicts == found->second.end()) {
            ADD_FAILURE() << name << ": no result";
            continue;
        }
        EXPECT_EQ(verdicts->second.size(), 1u) << name << ": run more than once";
        for (const std::string& verdict : verdicts->second)
            EXPECT_EQ(verdict, "ok") << name;
    }
    EXPECT_EQ(found->second.size(), static_cast<size_t>(table.cases)) << "stray indices";
}

INSTANTIATE_TEST_SUITE_P(Tables, DosScreenTable,
                         ::testing::Range(0, static_cast<int>(screen_table_count)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(screen_tables[info.param].name);
                         });

// The batch file sent standard output into a file: each screen case wrote exactly its own bytes
// there, tags left out, and screen output wrote none.
TEST(DosScreen, EachCaseWroteItsStandardOutput) {
    std::string all = read_file(screen_output_file);
    size_t end = 0;
    for (int i = 0; i < static_cast<int>(sizeof screen_cases / sizeof screen_cases[0]); ++i) {
        const ScreenCase& c = screen_cases[i];
        auto found = results().output.find(i);
        if (found == results().output.end() || found->second.size() != 1) {
            ADD_FAILURE() << "screen " << i << " (" << c.name << "): no output line";
            continue;
        }
        Output bytes = found->second[0];
        ASSERT_LE(bytes.from, bytes.to) << c.name;
        ASSERT_LE(bytes.to, all.size()) << c.name;
        EXPECT_EQ(bytes.from, end) << c.name << ": bytes written between the cases";
        EXPECT_EQ(all.substr(bytes.from, bytes.to - bytes.from), c.output ? c.output : "")
            << "standard output of screen " << i << " (" << c.name << ")";
        end = bytes.to;
    }
    EXPECT_EQ(all.size(), end) << "bytes written after the last case";
}

} // namespace
