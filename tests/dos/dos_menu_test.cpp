// What the DOS run of the scheduler's menu cases (MENURUN.BAT) left on drive C:: for each case
// the same ROTAPLAN.BAT and ROTAPLAN.TMP as on the host, exit code 0, every menu answered, and
// the menus as the screen showed them while they waited.
#include "tests/cases/menu_run_cases.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path results = DOS_MENU_RESULTS;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string dos_lines(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') out += '\r';
        out += *p;
    }
    return out;
}

fs::path result(int index, const char* extension) {
    return results / ("M" + std::to_string(index) + extension);
}

int menus_answered(const MenuRunCase& c) {
    int n = 0;
    while (n < 4 && c.keys[n].count)
        ++n;
    return n;
}

class DosSchedulerMenus : public ::testing::TestWithParam<int> {};

TEST_P(DosSchedulerMenus, FilesAsOnTheHost) {
    const MenuRunCase& c = menu_run_cases[GetParam()];
    ASSERT_TRUE(fs::exists(result(GetParam(), ".LVL")))
        << "the case did not run; see " << results / "dosbox.log";
    EXPECT_EQ(read_all(result(GetParam(), ".LVL")), "0\r\n") << "exit code";
    EXPECT_EQ(read_all(result(GetParam(), ".BAT")), dos_lines(c.batch));
    EXPECT_EQ(read_all(result(GetParam(), ".TMP")), dos_lines(c.data));
    int answered = std::stoi("0" + read_all(result(GetParam(), ".TXT")));
    EXPECT_EQ(answered, menus_answered(c)) << "menus answered by keys";
}

std::vector<int> dos_cases() {
    std::vector<int> cases;
    int n = 0;
    for (const MenuRunCase& c : menu_run_cases) {
        if (c.runs_on & run_on_dos) cases.push_back(n);
        ++n;
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, DosSchedulerMenus, ::testing::ValuesIn(dos_cases()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(menu_run_cases[info.param].name);
                         });

// One menu as it stood while it waited: rows 9 to 16 of the screen, cell by cell.
struct Shot {
    std::string bytes;
    char character(int row, int column) const { return bytes[(row - 9) * 160 + (column - 1) * 2]; }
    uint8_t attribute(int row, int column) const {
        return static_cast<uint8_t>(bytes[(row - 9) * 160 + (column - 1) * 2 + 1]);
    }
    std::string text(int row, int column, int count) const {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += character(row, column + i);
        return out;
    }
};

std::vector<Shot> shots_of(const char* name) {
    int index = 0;
    while (std::string(menu_run_cases[index].name) != name)
        ++index;
    std::string all = read_all(result(index, ".SHO"));
    std::vector<Shot> shots;
    for (size_t at = 0; at + 1280 <= all.size(); at += 1280)
        shots.push_back(Shot{all.substr(at, 1280)});
    return shots;
}

// The five-word menu: centred, its title in the solid top, the header, five touching buttons
// with the focus on the first; the mouse pointer stands in the middle of the screen.
TEST(DosSchedulerMenuScreen, FiveOptionsAsDrawn) {
    std::vector<Shot> shots = shots_of("five_words_third_picked");
    ASSERT_EQ(shots.size(), 1u);
    const Shot& s = shots[0];
    EXPECT_EQ(s.text(10, 21, 39), "\xDB\xDB\xDB\xDB\xDB\xDB\xDBWHICH OPTION DO YOU WANT?"
                                  "\xDB\xDB\xDB\xDB\xDB\xDB\xDB");
    EXPECT_EQ(s.attribute(10, 28), 0x4F);
    EXPECT_EQ(s.text(11, 21, 39), "\xB3    Select your desired *CHOICE!     \xB3");
    EXPECT_EQ(s.attribute(11, 26), 0x70);
    EXPECT_EQ(s.text(13, 24, 33), "\xB3ONE \xB3\xB3TWO \xB3\xB3THREE \xB3\xB3"
                                  "FOUR \xB3\xB3"
                                  "FIVE\xB3");
    EXPECT_EQ(s.attribute(13, 25), 0x0F) << "the focus on ONE";
    EXPECT_EQ(s.attribute(13, 31), 0x70);
    EXPECT_EQ(s.attribute(12, 24), 0x7F) << "raised: lit from the top left";
    EXPECT_EQ(s.attribute(14, 29), 0x70);
    // The driver's text pointer inverts the cell under it: column 41, row 13 (320, 96).
    EXPECT_EQ(s.attribute(13, 41), 0x07) << "the mouse pointer is shown";
    EXPECT_EQ(s.text(15, 21, 1), "\xC0");
}

// After a "*READ" menu, the "*CHOICE" menu has its own title again.
TEST(DosSchedulerMenuScreen, ReadThenChoiceTitles) {
    std::vector<Shot> shots = shots_of("read_then_choice_each_replaces_the_pick");
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].text(11, 29, 25), "Select your desired FILE!");
    EXPECT_EQ(shots[1].text(11, 27, 28), "Select your desired *CHOICE!");
}

} // namespace
