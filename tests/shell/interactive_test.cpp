// dosbat typed at by hand, in a real terminal (tmux, 80 x 25): the prompt, commands and their
// output, Ctrl-C dropping the line being typed and breaking off a batch file after asking (and
// the FOR that called it), EXIT.
#include "tests/terminal/tmux_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(Interactive, PromptCommandsBreaksAndExit) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    char pattern[] = "/tmp/dosbat_terminal_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path dir = pattern;
    std::ofstream(dir / "LOOP.BAT") << "@echo off\r\necho looping\r\n:top\r\ngoto top\r\n";
    std::ofstream(dir / "ROUND.BAT") << "@echo off\r\necho round %1\r\n:top\r\ngoto top\r\n";
    {
        TmuxSession terminal("cd " + quoted(dir.string()) + " && " + quoted(DOSBAT) +
                                 "; echo ENDED $?; sleep 60",
                             "dosbat-test");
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
        // Ctrl-C once the batch file runs: sooner, it would only drop the line being typed.
        ASSERT_TRUE(terminal.wait_for("\nlooping")) << terminal.screen();
        terminal.press("C-c");
        ASSERT_TRUE(terminal.wait_for("Terminate batch job (Y/N)?")) << terminal.screen();
        terminal.type("y");
        ASSERT_TRUE(terminal.wait_for("C:\\>", 4)) << terminal.screen();
        // Ending the batch job ends the FOR that called it: no second round starts.
        terminal.type("for %f in (1 2) do call round %f");
        terminal.press("Enter");
        ASSERT_TRUE(terminal.wait_for("\nround 1")) << terminal.screen();
        terminal.press("C-c");
        ASSERT_TRUE(terminal.wait_for("Terminate batch job (Y/N)?", 2)) << terminal.screen();
        terminal.type("y");
        terminal.type("echo done");
        terminal.press("Enter");
        ASSERT_TRUE(terminal.wait_for("\ndone")) << terminal.screen();
        EXPECT_EQ(terminal.screen().find("round 2"), std::string::npos) << terminal.screen();
        terminal.type("exit");
        terminal.press("Enter");
        EXPECT_TRUE(terminal.wait_for("ENDED 0")) << terminal.screen();
    }
    fs::remove_all(dir);
}

} // namespace
