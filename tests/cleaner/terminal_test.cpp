// The cleaner in a real terminal (tmux, 80 x 25): what DISK prints to the terminal while it runs
// does not stay, and the start banner is what the user sees at the end.
#include "tests/cleaner/sandbox.h"
#include "tests/terminal/tmux_session.h"

namespace {

TEST_F(Sandbox, InTerminalTheBannerStaysAndDiskOutputGoes) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    fs::create_directories(drive('D'));
    write_file(drive('C') / "OLD.BAK", "old");
    write_file(drive('C') / "50%.bak", "left out, and named on standard error");
    write_file(drive('D') / "SUB" / "X.TMP", "tmp");
    write_file(drive('C') / "EX.CTL", "*IPUT U:\\DISK\r\n*OPUT CLEANUP.BAT\r\n*DISK C\r\n"
                                      "*DISK D\r\n*PARM .BAK\r\n*PARM .TMP\r\n");
    TmuxSession session(plain_shell, "cleaner");
    ASSERT_TRUE(session.wait_for("$"));
    session.type("cd " + quoted(drive('C').string()) +
                 " && DOSHOST_DRIVE_D=" + quoted(drive('D').string()) +
                 " DOSHOST_DRIVE_U=" + quoted(DISK_DIRECTORY) + " COMSPEC=" + quoted(DOSBAT) +
                 " DOSHOST_SOUND=off " + quoted(TIDYSWEEP) + " EX.CTL; echo ended $?");
    session.press("Enter");
    ASSERT_TRUE(session.wait_for("ended 0")) << session.screen();
    std::istringstream screen(session.screen());
    std::vector<std::string> rows;
    for (std::string line; std::getline(screen, line);) {
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        rows.push_back(line);
    }
    ASSERT_GE(rows.size(), 10u);
    for (int r = 4; r <= 9; ++r)
        EXPECT_EQ(rows[r - 1], banner_rows[r - 4]) << "row " << r;
    EXPECT_EQ(session.screen().find("DISK:"), std::string::npos) << session.screen();
    EXPECT_FALSE(fs::exists(drive('C') / "OLD.BAK"));
    EXPECT_FALSE(fs::exists(drive('D') / "SUB" / "X.TMP"));
    EXPECT_TRUE(fs::exists(drive('C') / "50%.bak"));
}

} // namespace
