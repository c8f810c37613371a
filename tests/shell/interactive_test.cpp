// dosbat typed at by hand, in a real terminal (tmux, 80 x 25): the prompt, commands and their
// output, Ctrl-C dropping the line being typed and breaking off a batch file after asking, EXIT.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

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

class Terminal {
  public:
    explicit Terminal(const std::string& command) {
        socket_ = "dosbat-test-" + std::to_string(getpid());
        tmux("-f /dev/null new-session -d -x 80 -y 25 -s t " + quoted(command));
    }
    ~Terminal() { tmux("kill-server"); }
    std::string tmux(const std::string& arguments) const {
        return output_of("tmux -u -L " + socket_ + " " + arguments + " 2>/dev/null");
    }
    void type(const std::string& text) const { tmux("send-keys -t t -l " + quoted(text)); }
    void press(const std::string& key) const { tmux("send-keys -t t " + key); }
    std::string screen() const { return tmux("capture-pane -p -t t"); }
    // Waits until the screen shows the text (at least count times); false after a generous time.
    bool wait_for(const std::string& text, int count = 1) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            std::string shown = screen();
            int found = 0;
            for (size_t at = shown.find(text); at != std::string::npos;
                 at = shown.find(text, at + 1))
                ++found;
            if (found >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

  private:
    std::string socket_;
};

TEST(Interactive, PromptCommandsBreaksAndExit) {
    if (system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    char pattern[] = "/tmp/dosbat_terminal_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path dir = pattern;
    std::ofstream(dir / "LOOP.BAT") << "@echo off\r\n:top\r\ngoto top\r\n";
    {
        Terminal terminal("cd " + quoted(dir.string()) + " && " + DOSBAT +
                          "; echo ENDED $?; sleep 60");
        ASSERT_TRUE(terminal.wait_for("C:\\>")) << terminal.screen();
        terminal.type("echo hello there");
        terminal.press("Enter");
        ASSERT_TRUE(terminal.wait_for("\nhello there")) << terminal.screen();
        ASSERT_TRUE(terminal.wait_for("C:\\>", 2)) << terminal.screen();
        terminal.type("echo never shown");
        terminal.press("C-c");
        ASSERT_TRUE(terminal.wait_for("^C")) << terminal.screen();
        ASSERT_TRUE(terminal.wait_for("C:\\>", 3)) << terminal.screen();
        EXPECT_EQ(terminal.screen().find("\nnever shown"), std::string::npos);
        terminal.type("loop");
        terminal.press("Enter");
        terminal.press("C-c");
        ASSERT_TRUE(terminal.wait_for("Terminate batch job (Y/N)?")) << terminal.screen();
        terminal.type("y");
        ASSERT_TRUE(terminal.wait_for("C:\\>", 4)) << terminal.screen();
        terminal.type("exit");
        terminal.press("Enter");
        EXPECT_TRUE(terminal.wait_for("ENDED 0")) << terminal.screen();
    }
    fs::remove_all(dir);
}

} // namespace
