// The terminal side of the stand-in console: the text buffer drawn on the terminal, the keyboard
// put into raw mode, the settings, and the restore of the terminal on every way out.
//
// When standard output is a terminal, the screen is drawn there through terminfo (ncurses'
// low-level library, which knows the escape sequences of the terminal in use); the buffer stays
// ours, as on the PC, and only the cells that differ from what the terminal shows are sent. The
// terminal is taken over at the first change of the screen: what it showed scrolls up into its
// history and the 80 x 25 screen is drawn at its top left. The main screen is used, not the
// alternate one, so the screen the program leaves stays visible after it ends, as on DOS.
//
// Cells are sent when the program reads a key, the clock or the mouse, and when it ends. The
// terminal is put back (colours, cursor, mouse reports, keyboard mode) at a normal end, on a
// fatal error, and on SIGINT, SIGTERM, SIGHUP and SIGQUIT, which then end the program as they
// would have; a crash restores it before the crash is reported. Ctrl+Z suspends with the
// terminal restored and draws the whole screen again on return.
#include "platform/host/host.h"
#include "platform/host/host_console.h"
#include "platform/platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// terminfo's header defines a macro for every capability name; it comes last, and the names
// below keep clear of them.
#include <term.h>

namespace {

// ---- Settings -----------------------------------------------------------------------------------

const char* dump_path = nullptr;
uint32_t start_changes = 0; // the screen's count of changes when the program started

// The screen dump is written by a program that used the screen, or when there is none yet: a
// program that only started others (the shell stand-in) leaves the dump of the one that drew.
void write_dump() {
    if (!dump_path) return;
    if (host_screen_changes() == start_changes && access(dump_path, F_OK) == 0) return;
    host_write_screen_dump(dump_path);
}

bool setting_is(const char* name, const char* const* words) {
    const char* value = getenv(name);
    if (!value) return false;
    for (const char* const* w = words; *w; ++w) {
        if (strcasecmp(value, *w) == 0) return true;
    }
    return false;
}

bool setting_on(const char* name) {
    static const char* const on[] = {"1", "on", "yes", "true", nullptr};
    return setting_is(name, on);
}

bool setting_off(const char* name) {
    static const char* const off[] = {"0", "off", "no", "false", nullptr};
    return setting_is(name, off);
}

// ---- The terminal's capabilities ----------------------------------------------------------------

struct Capabilities {
    const char* move;         // cup: cursor to row, column
    const char* plain;        // sgr0: no attributes, default colours
    const char* foreground;   // setaf
    const char* background;   // setab
    const char* bold;         // bold (the bright colours on an 8-colour terminal)
    const char* blink;        // blink
    const char* underline;    // smul
    const char* reverse;      // rev
    const char* hide_cursor;  // civis
    const char* show_cursor;  // cnorm
    const char* cursor_style; // Ss: DECSCUSR, 1 blinking block, 3 blinking underline
    const char* reset_style;  // Se
    int colours;              // colors
    bool skip_last_cell;      // auto margins without the xenl glitch: the last cell scrolls
};

Capabilities caps = {};

const char* string_capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
    return value;
}

bool load_capabilities(int fd) {
    int error = 0;
    if (setupterm(nullptr, fd, &error) != 0) return false;
    caps.move = string_capability("cup");
    if (!caps.move) return false; // a terminal that cannot place the cursor shows no screen
    caps.plain = string_capability("sgr0");
    caps.foreground = string_capability("setaf");
    caps.background = string_capability("setab");
    caps.bold = string_capability("bold");
    caps.blink = string_capability("blink");
    caps.underline = string_capability("smul");
    caps.reverse = string_capability("rev");
    caps.hide_cursor = string_capability("civis");
    caps.show_cursor = string_capability("cnorm");
    caps.cursor_style = string_capability("Ss");
    caps.reset_style = string_capability("Se");
    caps.colours = tigetnum("colors");
    if (!caps.foreground || !caps.background) caps.colours = 0;
    int am = tigetflag("am");
    int xenl = tigetflag("xenl");
    caps.skip_last_cell = am > 0 && xenl <= 0;
    return true;
}

void add(std::string& out, const char* sequence) {
    if (sequence) out += sequence;
}

void add_move(std::string& out, int row, int column) {
    out += tiparm(caps.move, row, column);
}

// ---- The terminal's state -----------------------------------------------------------------------

int term_fd = -1;        // the terminal standard output was at the start
bool drawing = false;    // the screen is drawn on the terminal
bool taken_over = false; // the terminal shows the screen
uint32_t drawn_changes = 0;
uint8_t shown[host_screen_bytes]; // what the terminal shows
int shown_cursor = -1;            // the cursor as shown: -1 unknown, 0 hidden, 1 visible
int shown_style = -1;             // DECSCUSR style shown, -1 none set
int term_rows = host_screen_rows;
int term_columns = host_screen_columns;
std::string sgr[256]; // the attribute sequences, one per attribute byte

bool keys_raw = false;
termios saved_keys;
bool mouse_reports = false;

volatile sig_atomic_t resized = 0;
volatile sig_atomic_t resumed = 0;

// What puts the terminal back, kept ready so that a signal handler only has to write it.
char restore_text[512];
size_t restore_length = 0;

constexpr const char* mouse_on_text = "\033[?1000h\033[?1002h\033[?1006h";
constexpr const char* mouse_off_text = "\033[?1006l\033[?1002l\033[?1000l";

void write_all(const char* text, size_t length) {
    while (length > 0) {
        ssize_t n = write(term_fd, text, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

void query_size() {
    winsize size = {};
    if (ioctl(term_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        term_rows = size.ws_row;
        term_columns = size.ws_col;
    }
}

// The colours, intensity, underline and blink that an attribute shows with.
struct Look {
    uint8_t foreground; // PC colour 0 to 15
    uint8_t background; // PC colour 0 to 7
    bool blink;
    bool underline;
};

Look look_of(uint8_t attribute, bool monochrome) {
    Look look = {static_cast<uint8_t>(attribute & 15), static_cast<uint8_t>(attribute >> 4 & 7),
                 (attribute & 0x80) != 0, false};
    if (!monochrome) return look;
    // The monochrome adapter knows only normal, bright, underlined, reverse and invisible.
    uint8_t fore = attribute & 7;
    if (fore == 0 && look.background == 0) {
        look.foreground = 0;
    } else if (fore == 0 && look.background == 7) {
        look.foreground = 0;
    } else {
        look.underline = fore == 1;
        look.foreground = attribute & 8 ? 15 : 7;
        look.background = 0;
    }
    return look;
}

std::string sequence_of(uint8_t attribute, bool monochrome) {
    Look look = look_of(attribute, monochrome);
    std::string out;
    add(out, caps.plain);
    if (look.blink) add(out, caps.blink);
    if (look.underline) add(out, caps.underline);
    uint8_t fore = bios_to_terminal_colour(look.foreground);
    uint8_t back = bios_to_terminal_colour(look.background);
    if (caps.colours >= 16) {
        out += tiparm(caps.foreground, fore);
        out += tiparm(caps.background, back);
    } else if (caps.colours >= 8) {
        if (fore & 8) add(out, caps.bold);
        out += tiparm(caps.foreground, fore & 7);
        out += tiparm(caps.background, back);
    } else {
        if (look.foreground & 8) add(out, caps.bold);
        if (look.background != 0) add(out, caps.reverse);
    }
    return out;
}

void build_sequences() {
    bool monochrome = host_screen_monochrome();
    for (int a = 0; a < 256; ++a)
        sgr[a] = sequence_of(static_cast<uint8_t>(a), monochrome);
}

// The cursor shape as DECSCUSR draws it: a block when it fills half the cell or more.
int cursor_style_of(uint16_t shape) {
    int start = shape >> 8 & 0x1F;
    int end = shape & 0x1F;
    int cell = host_screen_monochrome() ? 14 : 8;
    return end - start + 1 >= cell / 2 ? 1 : 3;
}

bool cursor_hidden(uint16_t shape) {
    return (shape & 0x2000) != 0 || (shape >> 8 & 0x1F) > (shape & 0x1F);
}

void prepare_restore() {
    std::string out;
    add(out, caps.plain);
    if (mouse_reports) out += mouse_off_text;
    if (shown_style >= 0) add(out, caps.reset_style);
    add(out, caps.show_cursor);
    uint8_t row, column;
    video_get_cursor(&row, &column);
    if (row < term_rows && column < term_columns) add_move(out, row, column);
    if (column != 0) out += "\r\n"; // the next prompt starts on a line of its own
    restore_length = out.size() < sizeof restore_text ? out.size() : 0;
    memcpy(restore_text, out.data(), restore_length);
}

void take_over() {
    taken_over = true;
    if (isatty(STDIN_FILENO)) host_terminal_raw_keys(); // typed keys must not echo over it
    query_size();
    build_sequences();
    std::string out;
    add(out, caps.plain);
    add_move(out, term_rows - 1, 0);
    out.append(static_cast<size_t>(term_rows), '\n'); // what was there goes into the history
    write_all(out.data(), out.size());
}

void restore_terminal() {
    if (taken_over || mouse_reports) write_all(restore_text, restore_length);
    if (keys_raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved_keys);
}

// ---- The ways out -------------------------------------------------------------------------------

void console_exit() {
    host_terminal_flush();
    host_speaker_finish();
    write_dump();
    if (drawing) prepare_restore();
    restore_terminal();
    keys_raw = false;
    taken_over = false;
    mouse_reports = false;
    drawing = false; // whatever is written after this goes to the terminal as it stands
}

// SIGINT, SIGTERM, SIGHUP, SIGQUIT: hand the held writes over, put the terminal back, then die
// of the signal.
void ending_signal(int signal_number) {
    host_speaker_silence();
    host_files_end();
    log_flush();
    restore_terminal();
    write_dump();
    raise(signal_number); // the handler was reset: delivered with the default action on return
}

struct sigaction crash_actions[32];

// A crash: put the terminal back, hand the held writes over (a crash in that ends with the
// handler before ours), then let the handler before ours report it.
void crash_signal(int signal_number) {
    host_speaker_silence();
    restore_terminal();
    sigaction(signal_number, &crash_actions[signal_number], nullptr);
    host_files_end();
    log_flush();
    if (signal_number == SIGABRT) raise(signal_number);
    // A fault happens again on return, now with the previous handler in place.
}

void suspend_signal(int) {
    host_speaker_silence();
    restore_terminal();
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
}

void install(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal_number, &action, nullptr);
}

void continue_signal(int) {
    install(SIGTSTP, suspend_signal, SA_RESTART);
    if (keys_raw) {
        termios raw;
        if (tcgetattr(STDIN_FILENO, &raw) == 0) {
            raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
            raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON));
            tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        }
    }
    if (mouse_reports) write_all(mouse_on_text, strlen(mouse_on_text));
    resumed = 1;
}

void resize_signal(int) {
    resized = 1;
}

void install_signal_handlers() {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction old;
        sigaction(signal_number, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue; // started to ignore it: it stays ignored
        install(signal_number, ending_signal, SA_RESETHAND);
    }
    for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        sigaction(signal_number, nullptr, &crash_actions[signal_number]);
        install(signal_number, crash_signal, SA_NODEFER);
    }
    if (drawing) {
        install(SIGTSTP, suspend_signal, SA_RESTART);
        install(SIGCONT, continue_signal, SA_RESTART);
        install(SIGWINCH, resize_signal, SA_RESTART);
    }
}

// ---- Drawing ------------------------------------------------------------------------------------

void draw(bool everything) {
    const uint8_t* cells = host_screen_cells();
    int visible_rows = term_rows < host_screen_rows ? term_rows : host_screen_rows;
    int visible_columns = term_columns < host_screen_columns ? term_columns : host_screen_columns;
    std::string out;
    int at_row = -1, at_column = -1; // where the terminal's cursor is, when known
    int attribute = -1;              // the attribute in force on the terminal, when known
    for (int row = 0; row < visible_rows; ++row) {
        for (int column = 0; column < visible_columns; ++column) {
            int i = (row * host_screen_columns + column) * 2;
            if (!everything && shown[i] == cells[i] && shown[i + 1] == cells[i + 1]) continue;
            if (caps.skip_last_cell && row == term_rows - 1 && column == term_columns - 1) {
                continue;
            }
            if (out.empty()) {
                add(out, caps.hide_cursor); // no cursor running over the cells being drawn
                shown_cursor = 0;
            }
            if (row != at_row || column != at_column) add_move(out, row, column);
            if (cells[i + 1] != attribute) {
                attribute = cells[i + 1];
                out += sgr[attribute];
            }
            char glyph[3];
            out.append(glyph, static_cast<size_t>(cp437_to_utf8(cells[i], glyph)));
            shown[i] = cells[i];
            shown[i + 1] = cells[i + 1];
            at_row = row;
            at_column = column + 1 < term_columns ? column + 1 : -1;
        }
    }
    uint8_t cursor_row, cursor_column;
    video_get_cursor(&cursor_row, &cursor_column);
    uint16_t shape = video_cursor_shape();
    bool on_terminal = cursor_row < term_rows && cursor_column < term_columns;
    // Text a program started from this one writes takes the colours of the cell at the cursor.
    int under_cursor = cells[(cursor_row * host_screen_columns + cursor_column) * 2 + 1];
    if (attribute != under_cursor) out += sgr[under_cursor];
    if (cursor_hidden(shape) || !on_terminal) {
        if (shown_cursor != 0) add(out, caps.hide_cursor);
        shown_cursor = 0;
    } else {
        int style = cursor_style_of(shape);
        if (caps.cursor_style && style != shown_style) {
            out += tiparm(caps.cursor_style, style);
            shown_style = style;
        }
        add_move(out, cursor_row, cursor_column);
        if (shown_cursor != 1) add(out, caps.show_cursor);
        shown_cursor = 1;
    }
    write_all(out.data(), out.size());
}

} // namespace

uint8_t bios_to_terminal_colour(uint8_t colour) {
    static const uint8_t order[8] = {0, 4, 2, 6, 1, 5, 3, 7}; // black blue green cyan red ...
    return static_cast<uint8_t>(order[colour & 7] | (colour & 8));
}

void host_console_start() {
    host_set_monochrome(setting_on("DOSHOST_MONO"));
    host_set_fast_clock(setting_on("DOSHOST_FAST_CLOCK"));
    host_speaker_settings(!setting_off("DOSHOST_SOUND"), getenv("DOSHOST_TONES"));
    host_mouse_setting(!setting_off("DOSHOST_MOUSE"));
    const char* dump = getenv("DOSHOST_SCREEN_DUMP");
    dump_path = dump && *dump ? strdup(dump) : nullptr;
    if (isatty(STDOUT_FILENO)) {
        term_fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        drawing = term_fd >= 0 && load_capabilities(term_fd);
    }
    host_keyboard_start(1, isatty(STDIN_FILENO));
    host_menu_keys_setting(getenv("DOSHOST_MENU_KEYS"));
    start_changes = host_screen_changes();
    atexit(console_exit);
    install_signal_handlers();
}

int dos_stdout_is_console() {
    return isatty(STDOUT_FILENO);
}

int host_terminal_drawing() {
    return drawing;
}

int host_terminal_in_use() {
    return drawing && (taken_over || host_screen_changes() != start_changes);
}

void host_terminal_flush() {
    if (!drawing) return;
    uint32_t changes = host_screen_changes();
    bool everything = false;
    if (!taken_over) {
        if (changes == start_changes) return;
        take_over();
        everything = true;
    }
    if (resized) {
        resized = 0;
        query_size();
        std::string out;
        add(out, caps.plain);
        add(out, string_capability("clear"));
        write_all(out.data(), out.size());
        everything = true;
    }
    if (resumed) {
        resumed = 0;
        shown_cursor = -1;
        shown_style = -1;
        everything = true;
    }
    if (!everything && changes == drawn_changes) return;
    draw(everything);
    drawn_changes = changes;
    prepare_restore();
}

void host_console_suspend() {
    host_terminal_flush();
    if (mouse_reports) write_all(mouse_off_text, strlen(mouse_off_text));
    if (keys_raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved_keys);
}

void host_console_resume() {
    if (keys_raw) {
        keys_raw = false;
        host_terminal_raw_keys();
    }
    if (mouse_reports) write_all(mouse_on_text, strlen(mouse_on_text));
    // What the program wrote stays on the terminal, as on DOS; only the cursor and the colours
    // in force there are no longer known.
    shown_cursor = -1;
    shown_style = -1;
    if (taken_over) {
        uint8_t row, column;
        video_get_cursor(&row, &column);
        video_set_cursor(row, column); // counts as a change: the next flush places the cursor
    }
}

void host_terminal_bell() {
    if (drawing) write_all("\a", 1);
}

void host_terminal_raw_keys() {
    if (keys_raw || !isatty(STDIN_FILENO)) return;
    if (tcgetattr(STDIN_FILENO, &saved_keys) != 0) return;
    termios raw = saved_keys;
    // Keys one at a time and unseen; Ctrl+C still breaks off the program, as on DOS.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) keys_raw = true;
}

void host_terminal_mouse_reports(int on) {
    if (!drawing || (on != 0) == mouse_reports) return;
    mouse_reports = on != 0;
    const char* text = on ? mouse_on_text : mouse_off_text;
    write_all(text, strlen(text));
    prepare_restore();
}
