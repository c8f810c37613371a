// The cleaner's checks of its control file: every report with its exit code, and the column
// rules of the records, as the user meets them on the screen and in the batch files written.
#include "tests/cleaner/report_cases.h"
#include "tests/cleaner/sandbox.h"

namespace {

class Reports : public Sandbox, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(Reports, ScreenAndExitCode) {
    const ReportCase& c = GetParam();
    if (!c.args.empty() && c.args[0] == "C.CTL") write_file(drive('C') / "C.CTL", c.control);
    // Drives C to M exist; N names a directory that is gone.
    std::string drives = "CDEFGHIJKLMN";
    for (char letter : drives)
        if (letter != 'N') fs::create_directories(drive(letter));
    write_file(drive('D') / "OLD.BAK", "old");
    TreeSnapshot before = snapshot(dir_);
    ProgramRun run = run_cleaner(c.args, drives, {"TOOLS=U:"});
    EXPECT_EQ(run.exit_code, c.exit_code);
    for (int r = 4; r <= 9; ++r)
        EXPECT_EQ(screen_.row(r), banner_rows[r - 4]) << "row " << r;
    for (size_t i = 0; i < c.rows.size(); ++i) {
        EXPECT_EQ(screen_.row(10 + static_cast<int>(i)), c.rows[i]) << "row " << 10 + i;
        EXPECT_EQ(screen_.attribute(10 + static_cast<int>(i), 1), "04") << "red, row " << 10 + i;
    }
    EXPECT_EQ(screen_.row(10 + static_cast<int>(c.rows.size())), "");
    // A stop in the reading, and a missing DISK, leave every disk as it was; no list of DISK's
    // went anywhere else (a device's name would have taken it to the console or nowhere).
    TreeSnapshot after = snapshot(dir_);
    after.erase("screen.txt");
    EXPECT_EQ(after, before);
    EXPECT_EQ(run.output, "") << "written to the standard output";
}

INSTANTIATE_TEST_SUITE_P(Cleaner, Reports, ::testing::ValuesIn(report_cases),
                         [](const ::testing::TestParamInfo<ReportCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Sandbox, ReportItemsTakeTheMessagesColours) {
    write_file(drive('C') / "C.CTL", records({"*IPUT A", "*IPUT B"}));
    run_cleaner({"C.CTL"});
    // "<RED>...FOR <GREEN>'DISK'": red up to the quote, green from it.
    std::string text = "YOU SPECIFIED MORE THEN 1 INPUT PATH FOR ";
    EXPECT_EQ(screen_.attribute(10, static_cast<int>(text.size())), "04");
    EXPECT_EQ(screen_.attribute(10, static_cast<int>(text.size()) + 1), "02");
}

TEST_F(Sandbox, IllegalKeywordAloneEndsAsTestRun) {
    write_file(drive('C') / "C.CTL", records({"*FOO"}));
    ProgramRun run = run_cleaner({"C.CTL"});
    EXPECT_EQ(run.exit_code, 0);
    for (int r = 4; r <= 9; ++r)
        EXPECT_EQ(screen_.row(r), testmode_rows[r - 4]) << "row " << r;
    EXPECT_EQ(screen_.attribute(7, 12), "1E"); // yellow on blue
}

class Columns : public Sandbox, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(Columns, BatchFileHeader) {
    const ColumnCase& c = GetParam();
    fs::create_directories(drive('D'));
    std::vector<std::string> lines = column_records;
    lines.insert(lines.end(), c.records.begin(), c.records.end());
    write_file(drive('C') / "C.CTL", records(lines));
    ProgramRun run = run_cleaner({"C.CTL"}, "CD", {"TOOLS=U:"});
    EXPECT_EQ(run.exit_code, 0);
    std::string batch = read_file(drive(c.drive) / "CLEANUP.BAT");
    EXPECT_NE(batch.find("\r\n" + c.header + "\r\n"), std::string::npos) << batch;
    EXPECT_EQ(screen_.row(8), testmode_rows[4]);
}

INSTANTIATE_TEST_SUITE_P(Cleaner, Columns, ::testing::ValuesIn(column_cases),
                         [](const ::testing::TestParamInfo<ColumnCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
