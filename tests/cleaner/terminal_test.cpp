// The cleaner in a real terminal (tmux, 80 x 25): what DISK prints to the terminal while it runs
// does not stay, and the start banner is what the user sees at the end.
#include "tests/cleaner/sandbox.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string output_of(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// A tmux server of its own with one 80 x 25 window running a plain shell.
class TmuxSession {
  public:
    explicit TmuxSession(const std::string& name) : socket_("cleaner-" + name) {
        tmux("-f /dev/null new-session -d -x 80 -y 25 -s cleaner " +
             quoted("env PS1='$ ' ENV= sh"));
    }
    ~TmuxSession() { tmux("kill-server"); }

    std::string tmux(const std::string& arguments) const {
        return output_of("tmux -u -L " + socket_ + " " + arguments + " 2>/dev/null");
    }
    void type_line(const std::string& text) const {
        tmux("send-keys -t cleaner -l " + quoted(text));
        tmux("send-keys -t cleaner Enter");
    }
    std::string screen() const { return tmux("capture-pane -p -t cleaner"); }

    // Waits until the screen shows the text; false when it does not within a generous time.
    bool wait_for(const std::string& text) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

  private:
    std::string socket_;
};

TEST_F(Sandbox, InTerminalTheBannerStaysAndDiskOutputGoes) {
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    fs::create_directories(drive('D'));
    write_file(drive('C') / "OLD.BAK", "old");
    write_file(drive('C') / "50%.bak", "left out, and named on standard error");
    write_file(drive('D') / "SUB" / "X.TMP", "tmp");
    write_file(drive('C') / "EX.CTL", "*IPUT U:\\DISK\r\n*OPUT CLEANUP.BAT\r\n*DISK C\r\n"
                                      "*DISK D\r\n*PARM .BAK\r\n*PARM .TMP\r\n");
    TmuxSession session(std::to_string(getpid()));
    ASSERT_TRUE(session.wait_for("$"));
    session.type_line("cd " + quoted(drive('C').string()) +
                      " && DOSHOST_DRIVE_D=" + quoted(drive('D').string()) +
                      " DOSHOST_DRIVE_U=" + quoted(DISK_DIRECTORY) + " COMSPEC=" + quoted(DOSBAT) +
                      " DOSHOST_SOUND=off " + quoted(TIDYSWEEP) + " EX.CTL; echo ended $?");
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
