// The screen as a user meets it. In a real terminal (tmux, 80 x 25): frames, colours and text
// drawn, keys typed arriving as DOS key codes, the terminal given back in good order however the
// program ends, and the final screen left standing. Headless: nothing drawn, the screen dump,
// piped keys, and the monochrome, fast clock and tone settings.
#include "tests/programs/run_program.h"
#include "tests/terminal/tmux_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string demo = SCREEN_DEMO;
// A program that never touches the screen: it only writes "no error" to standard output.
const std::string quiet_program = QUIET_PROGRAM;

// ---- Running commands and programs --------------------------------------------------------------

// Runs a program headless: the keys as its standard input, settings added to the environment.
ProgramRun run_headless(const std::string& program, const std::string& keys,
                        const std::vector<std::string>& settings) {
    return run_program(program, {}, settings, "", &keys);
}

ProgramRun run_demo(const std::string& keys, const std::vector<std::string>& settings) {
    return run_headless(demo, keys, settings);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// A scratch file name that the test removes again.
class ScratchFile {
  public:
    ScratchFile() {
        char path[] = "/tmp/demo_fileXXXXXX";
        int fd = mkstemp(path);
        if (fd >= 0) close(fd);
        unlink(path); // the program creates it
        path_ = path;
    }
    ~ScratchFile() { unlink(path_.c_str()); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// ---- The terminal as the shell finds it --------------------------------------------------------

// The keyboard mode of the terminal as the shell finds it: "echo icanon" when restored.
std::string keyboard_mode(const TmuxSession& session) {
    session.type("printf 'STTY: '; stty -a | tr ' ;' '\\n\\n' | grep -E '^-?(echo|icanon)$' | "
                 "sort | tr '\\n' ' '; echo END");
    session.press("Enter");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const std::string& line : lines_of(session.screen())) {
            size_t end = line.find(" END");
            if (line.rfind("STTY: ", 0) == 0 && end != std::string::npos) {
                return line.substr(6, end - 5);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "no answer";
}

const std::string double_top = "\u2554" + repeat("\u2550", 58) + "\u2557";
const std::string double_bottom = "\u255A" + repeat("\u2550", 58) + "\u255D";

// ---- In a terminal ------------------------------------------------------------------------------

class InTerminal : public testing::Test {
  protected:
    void SetUp() override {
        if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
        session = std::make_unique<TmuxSession>(plain_shell, "doshost-test");
        ASSERT_TRUE(session->wait_for("$"));
    }
    void start_demo(const std::string& prefix = "") {
        session->type(prefix + quoted(demo));
        session->press("Enter");
        ASSERT_TRUE(session->wait_for("PRESS A KEY")) << session->screen();
    }
    std::unique_ptr<TmuxSession> session;
};

TEST_F(InTerminal, DrawsFramesShadesColoursAndText) {
    start_demo();
    std::vector<std::string> rows = lines_of(session->screen());
    ASSERT_GE(rows.size(), 16u);
    EXPECT_EQ(rows[3], std::string(9, ' ') + double_top);
    EXPECT_EQ(rows[4].substr(0, 14), std::string(9, ' ') + "\u2551 S");
    EXPECT_NE(rows[4].find("SCREEN DEMO  1.0"), std::string::npos);
    EXPECT_NE(rows[5].find("\u2591\u2592\u2593\u2588\u2584\u2580 cp437 blinking"),
              std::string::npos);
    EXPECT_EQ(rows[8], std::string(9, ' ') + double_bottom);
    EXPECT_EQ(rows[10].rfind(std::string(9, ' ') + "\u250C" + repeat("\u2500", 28) + "\u2510", 0),
              0u);
    EXPECT_EQ(rows[14].rfind(std::string(10, ' ') + "PRESS A KEY, ESC TO END  ", 0), 0u);
    // The message box beside them, its title in the top edge and the newest line at its foot.
    EXPECT_NE(rows[10].find("\u2550Messages\u2550"), std::string::npos) << rows[10];
    EXPECT_NE(rows[13].find("\u2551READY FOR KEYS"), std::string::npos) << rows[13];
    // Nothing of what the shell showed before is left on the screen.
    EXPECT_EQ(rows[0], "");

    std::vector<std::string> coloured = lines_of(session->screen_with_colours());
    ASSERT_GE(coloured.size(), 16u);
    // The banner box: blue background (PC colour 1 is the terminal's 4), blinking text.
    EXPECT_NE(coloured[3].find("44m"), std::string::npos) << coloured[3];
    EXPECT_NE(coloured[5].find("\033[5m"), std::string::npos) << coloured[5];
    // Red (PC colour 4 is the terminal's 1) before the prompt text, then white again.
    EXPECT_NE(coloured[14].find("31mPRESS A KEY"), std::string::npos) << coloured[14];
    EXPECT_NE(coloured[14].find("37m, ESC TO END"), std::string::npos) << coloured[14];

    // The cursor waits visible at the start of the line after the prompt.
    EXPECT_EQ(session->pane("#{cursor_flag} #{cursor_x} #{cursor_y}"), "1 0 15\n");
}

struct TypedKey {
    const char* tmux_key; // as send-keys names it
    const char* shown;    // what the demo shows of the DOS key codes
};

const TypedKey typed_keys[] = {
    {"Up", "KEY 00 48"},   {"Down", "KEY 00 50"}, {"Left", "KEY 00 4B"},  {"Right", "KEY 00 4D"},
    {"Home", "KEY 00 47"}, {"End", "KEY 00 4F"},  {"PPage", "KEY 00 49"}, {"NPage", "KEY 00 51"},
    {"IC", "KEY 00 52"},   {"DC", "KEY 00 53"},   {"F1", "KEY 00 3B"},    {"F5", "KEY 00 3F"},
    {"F10", "KEY 00 44"},  {"BTab", "KEY 00 0F"}, {"Tab", "KEY 09"},      {"Enter", "KEY 0D"},
    {"BSpace", "KEY 08"},  {"x", "KEY 78"},
};

TEST_F(InTerminal, TypedKeysArriveAsDosKeyCodes) {
    start_demo();
    for (const TypedKey& k : typed_keys) {
        SCOPED_TRACE(k.tmux_key);
        session->press(k.tmux_key);
        EXPECT_TRUE(session->wait_for(std::string(k.shown) + "   ")) << session->screen();
        session->press("a"); // something else in between, so that the same text shows anew
        EXPECT_TRUE(session->wait_for("KEY 61      "));
    }
}

TEST_F(InTerminal, MouseReportsReachTheDriverInCells) {
    start_demo();
    session->press("m");
    ASSERT_TRUE(session->wait_for("MOUSE 41 13 0")) << session->screen(); // the reset's middle
    // What the terminal sends for the left button at column 21, row 7, then its release.
    session->type("\033[<0;21;7M");
    EXPECT_TRUE(session->wait_for("MOUSE 21 07 1")) << session->screen();
    session->type("\033[<0;21;7m");
    EXPECT_TRUE(session->wait_for("MOUSE 21 07 0")) << session->screen();
    session->press("x"); // a key ends the following
    EXPECT_TRUE(session->wait_for("KEY 78 "));
}

TEST_F(InTerminal, AMenuAnswersKeysAndTheMouse) {
    start_demo();
    session->press("u");
    ASSERT_TRUE(session->wait_for("WHICH OPTION DO YOU WANT?")) << session->screen();
    ASSERT_TRUE(session->wait_for("MENU WAITING"));
    session->press("Right");
    session->press("Right");
    session->press("Enter");
    EXPECT_TRUE(session->wait_for("MENU ANSWER  3")) << session->screen();
    session->press("u");
    ASSERT_TRUE(session->wait_for("MENU WAITING"));
    // The left button down on TWO and up again, as the terminal reports it.
    session->type("\033[<0;39;13M");
    session->type("\033[<0;39;13m");
    EXPECT_TRUE(session->wait_for("MENU ANSWER  2")) << session->screen();
    session->press("u");
    ASSERT_TRUE(session->wait_for("MENU WAITING"));
    session->press("Escape");
    EXPECT_TRUE(session->wait_for("MENU ANSWER  0")) << session->screen();
}

TEST_F(InTerminal, MouseSettingOffMeansNoDriver) {
    start_demo("DOSHOST_MOUSE=off ");
    session->press("m");
    EXPECT_TRUE(session->wait_for("NO MOUSE")) << session->screen();
}

TEST_F(InTerminal, CursorHidesAndShowsAgain) {
    start_demo();
    session->press("h");
    EXPECT_TRUE(session->wait_for_pane("#{cursor_flag}", "0"));
    EXPECT_TRUE(session->wait_for("KEY 68 "));
    session->press("s");
    EXPECT_TRUE(session->wait_for_pane("#{cursor_flag}", "1"));
    // Hidden when the program ends, the cursor is still given back to the shell.
    session->press("h");
    ASSERT_TRUE(session->wait_for_pane("#{cursor_flag}", "0"));
    session->press("q");
    ASSERT_TRUE(session->wait_for("DEMO ENDED\n$"));
    EXPECT_TRUE(session->wait_for_pane("#{cursor_flag}", "1"));
}

TEST_F(InTerminal, AfterTheEndTheScreenStaysAndTheTerminalIsRestored) {
    start_demo();
    session->press("Escape");
    ASSERT_TRUE(session->wait_for("DEMO ENDED\n$"));
    EXPECT_EQ(keyboard_mode(*session), "echo icanon ");
    std::vector<std::string> rows = lines_of(session->screen());
    ASSERT_GE(rows.size(), 9u);
    EXPECT_EQ(rows[3], std::string(9, ' ') + double_top);
    EXPECT_EQ(rows[8], std::string(9, ' ') + double_bottom);
    EXPECT_EQ(session->pane("#{cursor_flag}"), "1\n");
}

// A program started from a drawn screen finds the terminal as a shell leaves it (its typed line
// echoed, read at Enter); afterwards the screen program reads single keys again.
TEST_F(InTerminal, AStartedProgramGetsTheTerminalInItsNormalMode) {
    char dir[] = "/tmp/child_demoXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string child = std::string(dir) + "/CHILD";
    {
        std::ofstream script(child);
        script << "#!/bin/sh\nprintf 'MODE: '; stty -a | tr ' ;' '\\n\\n' | "
                  "grep -E '^-?(echo|icanon)$' | sort | tr '\\n' ' '; echo\n"
                  "printf 'CHILD ASKS: '; read line; echo \"CHILD GOT $line\"\n";
    }
    chmod(child.c_str(), 0700);
    session->type("cd " + quoted(dir) + " && " + quoted(CHILD_DEMO));
    session->press("Enter");
    ASSERT_TRUE(session->wait_for("CHILD DEMO: PRESS A KEY")) << session->screen();
    session->type("k");
    ASSERT_TRUE(session->wait_for("CHILD ASKS:")) << session->screen();
    EXPECT_NE(session->screen().find("MODE: echo icanon"), std::string::npos) << session->screen();
    session->type("typed words");
    ASSERT_TRUE(session->wait_for("CHILD ASKS: typed words")) << "the typed line is echoed";
    session->press("Enter");
    ASSERT_TRUE(session->wait_for("BACK: PRESS A KEY")) << session->screen();
    EXPECT_NE(session->screen().find("CHILD GOT typed words"), std::string::npos);
    session->type("z");
    ASSERT_TRUE(session->wait_for("GOT z")) << "a single key, without Enter";
    EXPECT_TRUE(session->wait_for("\n$"));
    unlink(child.c_str());
    rmdir(dir);
}

TEST_F(InTerminal, CtrlCEndsTheProgramAndRestoresTheTerminal) {
    start_demo();
    session->press("C-c");
    ASSERT_TRUE(session->wait_for("\n$"));
    EXPECT_EQ(keyboard_mode(*session), "echo icanon ");
    EXPECT_NE(session->screen().find(double_top), std::string::npos);
}

TEST_F(InTerminal, TerminationSignalsRestoreTheTerminal) {
    for (int signal_number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        // A fresh terminal for each signal, so that nothing of the last run is mistaken for this.
        session = std::make_unique<TmuxSession>(plain_shell, "doshost-test");
        ASSERT_TRUE(session->wait_for("$"));
        ScratchFile pid_file;
        start_demo("sh -c 'echo $$ >" + pid_file.path() + "; exec \"$0\"' ");
        pid_t pid = static_cast<pid_t>(std::atoi(file_text(pid_file.path()).c_str()));
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, signal_number), 0);
        // Typed before the program has ended, the shell's command would reach the program.
        ASSERT_TRUE(session->wait_for_pane("#{pane_current_command}", "sh"));
        EXPECT_EQ(keyboard_mode(*session), "echo icanon ");
    }
}

// ---- The scheduler's menus in a terminal
// ---------------------------------------------------------

const std::string scheduler = ROTAPLAN_PROGRAM;

// A directory of its own for one scheduler run.
class RunDirectory {
  public:
    RunDirectory() {
        char pattern[] = "/tmp/rotaplan_terminal_XXXXXX";
        if (mkdtemp(pattern)) path_ = pattern;
    }
    ~RunDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// The user answers the first menu with keys, the second with the mouse and leaves the third,
// each once it is on the screen; each menu is gone from the screen when the next shows.
TEST_F(InTerminal, SchedulerMenusAnsweredByKeysAndMouse) {
    RunDirectory dir;
    {
        std::ofstream data(dir.file("ROTAPLAN.DAT"), std::ios::binary);
        data << "*CHOICE ONE TWO THREE FOUR FIVE\r\nMENU THREE\r\nECHO three\r\n"
                "*READ A.TXT B.TXT\r\nMENU A.TXT\r\nECHO a\r\nMENU B.TXT\r\nECHO b\r\n"
                "*CHOICE YES NO\r\nMENU YES\r\nECHO yes\r\n";
    }
    session->type("cd " + quoted(dir.path()) + " && DOSHOST_FAST_CLOCK=1 DOSHOST_SOUND=off " +
                  quoted(scheduler));
    session->press("Enter");
    ASSERT_TRUE(session->wait_for("Select your desired *CHOICE!")) << session->screen();
    std::vector<std::string> rows = lines_of(session->screen());
    ASSERT_GE(rows.size(), 13u);
    EXPECT_EQ(rows[9].substr(20, 3), "\u2588") << "the box's solid top from column 21";
    EXPECT_NE(rows[12].find("\u2502ONE \u2502\u2502TWO \u2502"), std::string::npos) << rows[12];
    session->press("Tab");
    session->press("Tab");
    session->press("Enter");

    ASSERT_TRUE(session->wait_for("Select your desired FILE!")) << session->screen();
    rows = lines_of(session->screen());
    ASSERT_GE(rows.size(), 15u);
    // The narrower second box stands in columns 27 to 53; the first box's edges are blanked.
    for (int row = 9; row <= 14; ++row)
        EXPECT_EQ(rows[row].substr(0, 26), std::string(26, ' ')) << "row " << row + 1;
    EXPECT_EQ(rows[10].substr(26, 3), "\u2502") << rows[10];
    // The left button down and up on B.TXT (columns 42 to 46 of row 13), as the terminal sends it.
    session->type("\033[<0;44;13M");
    session->type("\033[<0;44;13m");

    // After the "*READ" menu a "*CHOICE" menu has its own title again; Escape leaves it.
    ASSERT_TRUE(session->wait_for("Select your desired *CHOICE!")) << session->screen();
    EXPECT_EQ(session->screen().find("Select your desired FILE!"), std::string::npos);
    session->press("Escape");

    ASSERT_TRUE(session->wait_for_pane("#{pane_current_command}", "sh")) << session->screen();
    std::ifstream batch(dir.file("ROTAPLAN.BAT"), std::ios::binary);
    std::stringstream written;
    written << batch.rdbuf();
    EXPECT_EQ(written.str(), "ECHO three\r\nECHO b\r\n");
}

// The worked example in a terminal, on its day and at the real clock's speed: the end banner
// stands for its pause, the run leaves a black screen with nothing of the copy on it, and the
// shell gets the terminal back.
TEST_F(InTerminal, SchedulerRunShowsItsBannersAndNothingOfTheCopy) {
    RunDirectory dir;
    {
        std::ofstream data(dir.file("ROTAPLAN.DAT"), std::ios::binary);
        data << "*DAILY 01-10-1995\r\nECHO daily job\r\n*END\r\n*PASS\r\nECHO every run\r\n";
    }
    // faketime's library comes before the sanitizer's runtime, which would refuse to start.
    std::string fake_clock =
        (std::filesystem::path(__FILE__).parent_path().parent_path() / "fake_clock.sh").string();
    session->type("cd " + quoted(dir.path()) +
                  " && ASAN_OPTIONS=verify_asan_link_order=0 DOSHOST_SOUND=off " +
                  quoted(fake_clock.c_str()) + " " + quoted("1995-01-10 08:00:00") + " " +
                  quoted(scheduler) + "; echo RAN $?");
    session->press("Enter");
    ASSERT_TRUE(session->wait_for("END OF PROCESSING!!!!")) << session->screen();
    std::vector<std::string> rows = lines_of(session->screen());
    ASSERT_GE(rows.size(), 6u);
    EXPECT_NE(rows[1].find("ROTAPLAN VERSION  1.1, DEC 31 1994 "), std::string::npos) << rows[1];

    ASSERT_TRUE(session->wait_for("RAN 0")) << session->screen();
    std::string screen = session->screen();
    EXPECT_EQ(screen.find("copied"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("PROCESSED"), std::string::npos) << screen;
    std::ifstream data(dir.file("ROTAPLAN.DAT"), std::ios::binary);
    std::stringstream written;
    written << data.rdbuf();
    EXPECT_EQ(written.str(),
              "*DAILY    01-11-1995\r\nECHO daily job\r\n*END\r\n*PASS\r\nECHO every run\r\n");
}

// A run that cannot update its data file (an interpreter that does nothing takes the copy) tells
// why in the box and keeps it there, at the real clock's speed, until the alarm and a pause to
// read it are over; only then does the end banner clear the screen.
TEST_F(InTerminal, SchedulerFailureStaysOnTheScreenToBeRead) {
    RunDirectory dir;
    {
        std::ofstream data(dir.file("ROTAPLAN.DAT"), std::ios::binary);
        data << "*PASS\r\n   ECHO every run\r\n"; // the next version loses the indentation
    }
    session->type("cd " + quoted(dir.path()) + " && COMSPEC=/bin/true DOSHOST_SOUND=off " +
                  quoted(scheduler) + "; echo RAN $?");
    session->press("Enter");
    ASSERT_TRUE(session->wait_for("ROTAPLAN.DAT NOT UPDATED: COPY FAILED!")) << session->screen();
    EXPECT_NE(session->screen().find("NO JOB RUN"), std::string::npos) << session->screen();
    ASSERT_TRUE(session->wait_for("RAN 0")) << session->screen();
}

// The screen with its colours, from the first capture that shows the text ("" if none does soon).
std::string coloured_screen_showing(const TmuxSession& session, const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string screen = session.screen_with_colours();
        if (screen.find(text) != std::string::npos) return screen;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
}

// A row of a coloured capture without its colour changes.
std::string plain(const std::string& row) {
    std::string out;
    for (size_t i = 0; i < row.size(); ++i) {
        if (row[i] != '\033') {
            out += row[i];
            continue;
        }
        while (i < row.size() && row[i] != 'm')
            ++i;
    }
    return out;
}

// The banner box's inside at row r: the text from column 11, blanks to column 68.
std::string banner_row(const std::string& text) {
    return std::string(9, ' ') + "\u2551" + text + std::string(58 - text.size(), ' ') + "\u2551";
}

// Both banners in the double frame of rows 1 to 6, columns 10 to 69, yellow on blue, each line
// from column 11 in its colours; the version line of the end banner has a trailing blank in red.
TEST_F(InTerminal, SchedulerBannersStandInTheirPlacesAndColours) {
    RunDirectory dir;
    {
        std::ofstream data(dir.file("ROTAPLAN.DAT"), std::ios::binary);
        data << "*PASS\r\nECHO every run\r\n";
    }
    session->type("cd " + quoted(dir.path()) + " && DOSHOST_SOUND=off " + quoted(scheduler));
    session->press("Enter");
    std::vector<std::string> rows =
        lines_of(coloured_screen_showing(*session, "Please read documentation with care!!"));
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(plain(rows[0]), std::string(9, ' ') + double_top);
    EXPECT_NE(rows[0].find("\033[93m\033[44m" + double_top), std::string::npos) << rows[0];
    EXPECT_EQ(plain(rows[1]), banner_row(" ROTAPLAN VERSION  1.1, DEC 31 1994"));
    EXPECT_NE(rows[1].find("\033[92m ROTAPLAN VERSION \033[91m 1.1, DEC 31 1994\033[93m "),
              std::string::npos)
        << rows[1];
    EXPECT_EQ(plain(rows[2]), banner_row(""));
    EXPECT_EQ(plain(rows[3]), banner_row(" Please read documentation with care!!"));
    EXPECT_NE(rows[3].find("\033[37m Please read documentation with care!!\033[93m"),
              std::string::npos)
        << rows[3];
    EXPECT_EQ(plain(rows[4]), banner_row(""));
    EXPECT_EQ(plain(rows[5]), std::string(9, ' ') + double_bottom);

    rows = lines_of(coloured_screen_showing(*session, "END OF PROCESSING!!!!"));
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(plain(rows[0]), std::string(9, ' ') + double_top);
    EXPECT_EQ(plain(rows[1]), banner_row(" ROTAPLAN VERSION  1.1, DEC 31 1994 "));
    EXPECT_NE(rows[1].find("\033[92m ROTAPLAN VERSION \033[91m 1.1, DEC 31 1994 \033[93m "),
              std::string::npos)
        << rows[1];
    EXPECT_EQ(plain(rows[2]), banner_row(" END OF PROCESSING!!!!"));
    EXPECT_NE(rows[2].find("\033[93m\033[44m\u2551 END OF PROCESSING!!!!"), std::string::npos)
        << rows[2];
    EXPECT_EQ(plain(rows[3]), banner_row(""));
    EXPECT_EQ(plain(rows[5]), std::string(9, ' ') + double_bottom);
    // The end banner stands alone: the message box below is gone.
    for (size_t r = 6; r < rows.size(); ++r)
        EXPECT_EQ(plain(rows[r]).find_first_not_of(' '), std::string::npos) << "row " << r + 1;
    ASSERT_TRUE(session->wait_for_pane("#{pane_current_command}", "sh")) << session->screen();
}

// ---- Headless -----------------------------------------------------------------------------------

TEST(Headless, DrawsNothingAndDumpsTheFinalScreen) {
    ScratchFile dump;
    // Piped keys are the bytes as they stand: 0 and 48h is the Up arrow.
    ProgramRun run = run_demo(std::string("\0\x48q", 3), {"DOSHOST_SCREEN_DUMP=" + dump.path()});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, "");
    std::vector<std::string> lines = lines_of(file_text(dump.path()));
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[3], std::string(9, ' ') + double_top + std::string(11, ' '));
    EXPECT_EQ(lines[11].substr(9, 12), "\u2502KEY 00 48");
    EXPECT_EQ(lines[19].substr(0, 12), "DEMO ENDED  ");
    // Attributes: the banner box yellow on blue, the key in yellow on black, the end in green.
    EXPECT_EQ(lines[25 + 3].substr(18, 120), repeat("1E", 60));
    EXPECT_EQ(lines[25 + 4].substr(22, 4), "1A1A"); // bright green on blue
    EXPECT_EQ(lines[25 + 11].substr(20, 18), repeat("0E", 9));
    EXPECT_EQ(lines[25 + 19].substr(0, 20), repeat("02", 10));
    EXPECT_EQ(lines[50], "cursor row 21 column 1 shape 0607 visible mode 3");
}

TEST(Headless, MessageBoxShowsTheNewestLineAtItsFoot) {
    ScratchFile dump;
    ProgramRun run = run_demo(
        "tq", {"DOSHOST_FAST_CLOCK=1", "DOSHOST_SOUND=off", "DOSHOST_SCREEN_DUMP=" + dump.path()});
    EXPECT_EQ(run.exit_code, 0);
    std::vector<std::string> lines = lines_of(file_text(dump.path()));
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_NE(lines[12].find("\u2551READY FOR KEYS"), std::string::npos) << lines[12];
    EXPECT_NE(lines[13].find("\u2551BEEP 723 HZ"), std::string::npos) << lines[13];
}

TEST(Headless, AProgramThatNeverDrawsLeavesTheDumpOfTheOneThatDid) {
    ScratchFile dump;
    // Alone it dumps the blank screen it had.
    ProgramRun run = run_headless(quiet_program, "", {"DOSHOST_SCREEN_DUMP=" + dump.path()});
    EXPECT_EQ(run.output, "no error\r\n");
    std::vector<std::string> lines = lines_of(file_text(dump.path()));
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[3], std::string(80, ' '));
    // After a program that drew (as the shell stand-in ends after the program it ran), the
    // dump is still the screen that program left.
    run_demo("q", {"DOSHOST_SCREEN_DUMP=" + dump.path()});
    run_headless(quiet_program, "", {"DOSHOST_SCREEN_DUMP=" + dump.path()});
    lines = lines_of(file_text(dump.path()));
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[3], std::string(9, ' ') + double_top + std::string(11, ' '));
}

TEST(Headless, NoMouseWithoutATerminal) {
    ScratchFile dump;
    run_demo("mq", {"DOSHOST_SCREEN_DUMP=" + dump.path()});
    std::vector<std::string> lines = lines_of(file_text(dump.path()));
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[11].substr(9, 11), "\u2502NO MOUSE");
}

TEST(Headless, EndOfTheKeysEndsTheWaitWithEscape) {
    ScratchFile dump;
    ProgramRun run = run_demo("", {"DOSHOST_SCREEN_DUMP=" + dump.path()});
    EXPECT_EQ(run.exit_code, 0);
    std::vector<std::string> lines = lines_of(file_text(dump.path()));
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[19].substr(0, 10), "DEMO ENDED");
}

// The menu-keys setting answers a menu without a terminal: its keys wait for the menu, behind
// the keys piped in.
TEST(Headless, MenuKeysSettingAnswersTheMenu) {
    ScratchFile dump;
    ScratchFile keys;
    {
        std::ofstream out(keys.path(), std::ios::binary);
        out << std::string("\0M\r", 3); // Right arrow, Enter
    }
    ProgramRun run = run_demo("u", {"DOSHOST_MENU_KEYS=" + keys.path(), "DOSHOST_FAST_CLOCK=1",
                                    "DOSHOST_SCREEN_DUMP=" + dump.path()});
    EXPECT_EQ(run.exit_code, 0);
    std::vector<std::string> lines = lines_of(file_text(dump.path()));
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[17].substr(10, 14), "MENU ANSWER  2");
    EXPECT_EQ(lines[19].substr(0, 10), "DEMO ENDED") << "then Escape at the end of the input";
}

TEST(Headless, AMissingMenuKeysFileIsReported) {
    std::string errors = output_of("DOSHOST_MENU_KEYS=/nonexistent/keys " + quoted(demo) +
                                   " </dev/null 2>&1 >/dev/null");
    EXPECT_EQ(errors.rfind("DOSHOST_MENU_KEYS: /nonexistent/keys: ", 0), 0u) << errors;
}

TEST(Headless, MonochromeSettingGivesModeSeven) {
    ScratchFile dump;
    ProgramRun run = run_demo("q", {"DOSHOST_MONO=1", "DOSHOST_SCREEN_DUMP=" + dump.path()});
    EXPECT_EQ(run.exit_code, 0);
    std::vector<std::string> lines = lines_of(file_text(dump.path()));
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[3], std::string(9, ' ') + double_top + std::string(11, ' '));
    EXPECT_EQ(lines[50], "cursor row 21 column 1 shape 0B0C visible mode 7");
}

TEST(Headless, TonesGoToTheToneFileWithExactTicksOnTheFastClock) {
    ScratchFile tones;
    ProgramRun run = run_demo(
        "ttq", {"DOSHOST_FAST_CLOCK=1", "DOSHOST_SOUND=off", "DOSHOST_TONES=" + tones.path()});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(file_text(tones.path()), "723 2\n723 2\n");
}

} // namespace
