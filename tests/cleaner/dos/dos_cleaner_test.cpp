// The cleaner in DOSBox with its own shell, DISK.COM and two drives (see run_cleaner.bat): the
// files that remain, the batch files left in the roots, exit codes, the drive current at the end
// and the screen each run left.
#include "tests/cleaner/report_cases.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path c_drive = DOS_CLEANER_RESULTS;
const fs::path d_drive = DOS_CLEANER_RESULTS "_d";

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::set<std::string> files_of(const fs::path& root) {
    std::set<std::string> names;
    for (auto& entry : fs::recursive_directory_iterator(root))
        names.insert(fs::relative(entry.path(), root).string() + (entry.is_directory() ? "/" : ""));
    return names;
}

// Row r (from 1) of a screen dump, the frame drawn with the letters of its code page 437 bytes:
// = and | for the double lines, + for the corners; trailing blanks removed.
std::string screen_row(const std::string& dump, int r) {
    std::istringstream lines(dump);
    std::string line;
    for (int i = 0; i < r && std::getline(lines, line);)
        ++i;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (char& c : line) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b == 0xCD) c = '=';
        if (b == 0xBA) c = '|';
        if (b == 0xC9 || b == 0xBB || b == 0xC8 || b == 0xBC) c = '+';
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

std::string level(const char* name) {
    std::string text = read_file(c_drive / name);
    return text.substr(0, text.find_first_of("\r\n"));
}

const std::string frame = "         +" + std::string(58, '=') + "+";

TEST(DosCleaner, TestRunWritesBatchFilesErasesNothingAndShowsItsBanner) {
    EXPECT_EQ(level("TEST.LVL"), "0");
    EXPECT_TRUE(fs::exists(c_drive / "A.OLD"));
    EXPECT_TRUE(fs::exists(d_drive / "B.OLD"));
    EXPECT_NE(read_file(c_drive / "TESTRUN.BAT").find("IF \"%1\"==\"ERASE\" DEL C:\\A.OLD\r\n"),
              std::string::npos);
    EXPECT_NE(read_file(c_drive / "TESTD.CPY").find("IF \"%1\"==\"ERASE\" DEL D:\\B.OLD\r\n"),
              std::string::npos);
    std::string screen = read_file(c_drive / "TEST.SCR");
    EXPECT_EQ(screen_row(screen, 4), frame);
    EXPECT_EQ(screen_row(screen, 5),
              "         | TIDYSWEEP VERSION  1.1" + std::string(35, ' ') + "|");
    EXPECT_EQ(screen_row(screen, 7),
              "         | NO FILESDELETED: TESTMODE!!!!" + std::string(28, ' ') + "|");
    EXPECT_TRUE(fs::exists(c_drive / "HERE1.TXT")) << "the starting drive C: is current again";
    // Run by hand after A.OLD became a directory, its line empties no directory.
    EXPECT_TRUE(fs::exists(c_drive / "A.OLD" / "IN.TXT"));
}

// DISK named with its extension (C:\UTIL\DISK.COM, C:\UTIL\DISK.:) still gets "/T/B" and its
// pattern.
TEST(DosCleaner, InputWithItsExtensionKeepsDisksSwitches) {
    for (const char* run : {"EXT", "EXT2"}) {
        SCOPED_TRACE(run);
        EXPECT_EQ(level((std::string(run) + ".LVL").c_str()), "0");
        std::string batch = read_file(c_drive / (std::string(run) + "RUN.BAT"));
        EXPECT_NE(batch.find("REM DISK /T /B *.OLD ON C:\r\n"), std::string::npos) << batch;
        EXPECT_NE(batch.find("IF \"%1\"==\"ERASE\" DEL C:\\A.OLD\r\n"), std::string::npos) << batch;
    }
}

TEST(DosCleaner, ExampleErasesBothDrivesAndLeavesTheBatchFiles) {
    EXPECT_EQ(level("EX.LVL"), "0");
    EXPECT_FALSE(fs::exists(c_drive / "OLD.BAK"));
    EXPECT_FALSE(fs::exists(c_drive / "SUB" / "NEW.TMP"));
    EXPECT_EQ(read_file(c_drive / "SUB" / "KEEP.TXT"), "c keep");
    EXPECT_EQ(read_file(c_drive / "CLEANUP.BAT"), "@ECHO OFF\r\nREM DISK /T /B *.BAK ON C:\r\n"
                                                  "IF \"%1\"==\"ERASE\" DEL C:\\OLD.BAK\r\n"
                                                  "@ECHO OFF\r\nREM DISK /T /B *.TMP ON C:\r\n"
                                                  "IF \"%1\"==\"ERASE\" DEL C:\\SUB\\NEW.TMP\r\n");
    std::string d_batch = read_file(c_drive / "EXD.CPY");
    EXPECT_NE(d_batch.find("IF \"%1\"==\"ERASE\" DEL D:\\DEEP\\X.BAK\\IN.BAK\r\n"),
              std::string::npos);
    EXPECT_NE(d_batch.find("IF \"%1\"==\"ERASE\" DEL D:\\ROOT.TMP\r\n"), std::string::npos);
    // In the deep tree exactly the files listed went; those too deep for a path stay, and the
    // batch file says where its search stopped.
    std::string dos_path = "D:\\TREE";
    fs::path host_path = d_drive / "TREE";
    int listed = 0;
    for (int level = 1; level <= 40; ++level) {
        dos_path += "\\D";
        host_path /= "D";
        bool in_batch = d_batch.find("DEL " + dos_path + "\\F.BAK\r\n") != std::string::npos;
        listed += in_batch;
        EXPECT_EQ(fs::exists(host_path / "F.BAK"), !in_batch) << "level " << level;
    }
    EXPECT_GE(listed, 30);
    EXPECT_NE(d_batch.find("REM LEFT OUT, A NAME A BATCH LINE CANNOT CARRY: D:\\ODD\\50?OFF.BAK"),
              std::string::npos);
    EXPECT_EQ(read_file(d_drive / "ODD" / "50%OFF.BAK"), "d percent");
    EXPECT_LT(listed, 40);
    EXPECT_NE(d_batch.find("REM NOT SEARCHED"), std::string::npos);
    std::string screen = read_file(c_drive / "EX.SCR");
    EXPECT_EQ(screen_row(screen, 4), frame);
    EXPECT_EQ(screen_row(screen, 5),
              "         | TIDYSWEEP VERSION  2.0" + std::string(35, ' ') + "|");
    EXPECT_EQ(screen_row(screen, 8),
              "         | READ ITS DOCUMENTATION ABOUT USAGE AND COPYRIGHTS!       |");
    EXPECT_EQ(screen_row(screen, 10), "");
    EXPECT_TRUE(fs::exists(c_drive / "HERE2.TXT")) << "the starting drive C: is current again";
}

TEST(DosCleaner, BatchFileErasingBatchFilesRunsToItsEnd) {
    EXPECT_EQ(level("BAT.LVL"), "0");
    // Every .BAT of D: went but the one running, and the .DOC lines after them still ran.
    std::set<std::string> d_files = files_of(d_drive);
    std::erase_if(d_files, [](const std::string& name) { return name.rfind("TREE/", 0) == 0; });
    EXPECT_EQ(d_files, (std::set<std::string>{"B.OLD", "DATA/", "DATA/LIST.DAT", "DEEP/",
                                              "DEEP/X.BAK/", "DEEP/X.BAK/KEEP.TXT", "KEEP/", "ODD/",
                                              "ODD/50%OFF.BAK", "SWEEP.BAT"}));
    EXPECT_TRUE(fs::exists(c_drive / "HERE3.TXT"));
    EXPECT_FALSE(fs::exists(d_drive / "HERE1.TXT"));
    EXPECT_FALSE(fs::exists(d_drive / "HERE2.TXT"));
    EXPECT_FALSE(fs::exists(d_drive / "HERE3.TXT"));
}

// Runs whose erase command would start an old batch file left in C:\ (see run_cleaner.sh): no
// "*PARM", a DISK line that would be cut, a drive written with its colon, an output name without
// .BAT (OLD4, which the erase command would find as OLD4.BAT), a program of the batch file's
// name that the runner would start first (OLD5.COM).
TEST(DosCleaner, OldBatchFilesAreNeverRun) {
    for (int n = 1; n <= 5; ++n) {
        std::string id = std::to_string(n);
        SCOPED_TRACE("OLD" + id + ".CTL");
        EXPECT_EQ(level(("OLD" + id + ".LVL").c_str()), "0");
        EXPECT_EQ(read_file(c_drive / ("VICTIM" + id + ".TXT")), "victim " + id);
        std::string screen = read_file(c_drive / ("OLD" + id + ".SCR"));
        EXPECT_EQ(screen_row(screen, 4), frame);
        EXPECT_EQ(screen_row(screen, 10),
                  "YOUR OUTPUT BATFILE HAS NOT BEEN CREATED! CHECK PATHNAME!");
    }
}

// The report cases, run one after another in the same DOSBox start.
struct DosReport {
    int number; // n of Rn.CTL, Rn.LVL and Rn.SCR
    const ReportCase* report;
};

std::vector<DosReport> dos_reports() {
    std::vector<DosReport> cases;
    int n = 0;
    for (const ReportCase& c : report_cases)
        cases.push_back({++n, &c});
    return cases;
}

class DosReports : public ::testing::TestWithParam<DosReport> {};

TEST_P(DosReports, ScreenAndExitCode) {
    const DosReport& c = GetParam();
    std::string id = "R" + std::to_string(c.number);
    EXPECT_EQ(level((id + ".LVL").c_str()), std::to_string(c.report->exit_code));
    std::string screen = read_file(c_drive / (id + ".SCR"));
    EXPECT_EQ(screen_row(screen, 4), frame);
    EXPECT_EQ(screen_row(screen, 7),
              "         | Note: used utility 'DISK' is NOT mine" + std::string(20, ' ') + "|");
    const std::vector<std::string>& rows = c.report->rows;
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(screen_row(screen, 10 + static_cast<int>(i)), rows[i]) << "row " << 10 + i;
    EXPECT_EQ(screen_row(screen, 10 + static_cast<int>(rows.size())), "");
}

INSTANTIATE_TEST_SUITE_P(Cleaner, DosReports, ::testing::ValuesIn(dos_reports()),
                         [](const ::testing::TestParamInfo<DosReport>& info) {
                             return std::string(info.param.report->name);
                         });

// The column cases: the pattern and drive each record gives, in the batch file DISK wrote.
struct DosColumn {
    int number; // n of Kn.CTL and Kn.OUT
    const ColumnCase* column;
};

std::vector<DosColumn> dos_columns() {
    std::vector<DosColumn> cases;
    int n = 0;
    for (const ColumnCase& c : column_cases)
        cases.push_back({++n, &c});
    return cases;
}

class DosColumns : public ::testing::TestWithParam<DosColumn> {};

TEST_P(DosColumns, BatchFileHeader) {
    const DosColumn& c = GetParam();
    std::string batch = read_file(c_drive / ("K" + std::to_string(c.number) + ".OUT"));
    EXPECT_NE(batch.find("\r\n" + c.column->header + "\r\n"), std::string::npos) << batch;
}

INSTANTIATE_TEST_SUITE_P(Cleaner, DosColumns, ::testing::ValuesIn(dos_columns()),
                         [](const ::testing::TestParamInfo<DosColumn>& info) {
                             return std::string(info.param.column->name);
                         });

} // namespace
