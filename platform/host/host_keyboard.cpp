// The keyboard of the stand-in machine, as the DOS console gives it: one byte a read, an
// extended key as 0 and then its scan code.
//
// Keys come, in this order, from those queued by host_push_keys, then from standard input. When
// standard input is a terminal it is read in raw mode and the terminal's sequences (arrows,
// function keys, xterm mouse reports, UTF-8 characters) are turned into DOS key codes and mouse
// positions. Otherwise its bytes are the keys as they stand, so that a test can pipe keys; when
// that input has ended, a read gives Escape instead of waiting for ever, and so, after a while,
// does a loop that polls for a key without reading the clock.
//
// Settings:
//   DOSHOST_MENU_KEYS=file   keys that answer menus without a terminal: the file's bytes, as piped
//                            keys are (a character, or 0 and a scan code), held back until the
//                            program waits for a key (a read, or a loop that polls for keys without
//                            reading the clock, as a menu does) and none is there, then given one
//                            at a time. A timed wait (the screen wipe, the pause after a choice)
//                            never takes one, so they are not thrown away as typed keys are.
#include "platform/host/host.h"
#include "platform/host/host_console.h"
#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr uint8_t escape = 0x1B;
constexpr int escape_wait_ms = 40; // a lone Escape is told from a sequence by this pause

std::deque<uint8_t> pushed;   // keys of host_push_keys, ahead of everything
std::deque<uint8_t> typed;    // keys decoded from standard input
std::deque<uint8_t> held;     // keys of DOSHOST_MENU_KEYS not yet given to the program
bool clock_since_poll = true; // the clock was read since the last look for a key
uint8_t pending[64];          // terminal bytes not yet decoded
int pending_count = 0;
timespec pending_since = {}; // when the first pending byte came
bool input_open = false;     // standard input is a source of keys (the program started)
bool from_terminal = false;  // standard input is a terminal
bool input_ended = false;
uint16_t mouse_buttons = 0; // button bits after the last mouse report

// At the end of the input a program that only polls for a key (and not the clock, as a timed
// wait does) would wait for ever: after this many polls in a row an Escape is waiting for it.
constexpr uint32_t ended_polls_for_escape = 500;
uint32_t ended_polls = 0;

long milliseconds_between(const timespec& from, const timespec& to) {
    return (to.tv_sec - from.tv_sec) * 1000L + (to.tv_nsec - from.tv_nsec) / 1000000L;
}

timespec now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

// Turns the pending terminal bytes into keys and mouse reports; with final set, a sequence that
// could still grow is taken as it stands.
void decode_pending(bool final) {
    int start = 0;
    while (start < pending_count) {
        TerminalInput in =
            parse_terminal_input(pending + start, pending_count - start, final, mouse_buttons);
        if (in.consumed == 0) break;
        for (int i = 0; i < in.key_count; ++i)
            typed.push_back(in.keys[i]);
        if (in.mouse) {
            mouse_buttons = in.buttons;
            host_mouse_report(in.mouse_x, in.mouse_y, in.buttons);
        }
        start += in.consumed;
    }
    memmove(pending, pending + start, pending_count - start);
    pending_count -= start;
    if (pending_count) pending_since = now();
}

// Reads what standard input holds now, or waits up to timeout_ms (-1: for ever) for some.
void read_input(int timeout_ms) {
    if (!input_open || input_ended) return;
    pollfd p = {STDIN_FILENO, POLLIN, 0};
    int ready = poll(&p, 1, timeout_ms);
    if (ready <= 0) return;
    uint8_t bytes[64];
    size_t room = from_terminal ? sizeof pending - pending_count : sizeof bytes;
    if (room == 0) {
        decode_pending(true);
        room = sizeof pending - pending_count;
    }
    ssize_t n = read(STDIN_FILENO, bytes, room);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
        input_ended = true;
        decode_pending(true);
        return;
    }
    if (!from_terminal) {
        typed.insert(typed.end(), bytes, bytes + n);
        return;
    }
    if (pending_count == 0) pending_since = now();
    memcpy(pending + pending_count, bytes, n);
    pending_count += static_cast<int>(n);
    decode_pending(false);
}

// Decides a sequence that has waited long enough (a lone Escape, a cut-off sequence).
void settle_pending() {
    if (pending_count && milliseconds_between(pending_since, now()) >= escape_wait_ms) {
        decode_pending(true);
    }
}

bool key_queued() {
    return !pushed.empty() || !typed.empty();
}

uint8_t take_key() {
    std::deque<uint8_t>& queue = !pushed.empty() ? pushed : typed;
    uint8_t key = queue.front();
    queue.pop_front();
    return key;
}

bool no_more_input() {
    return !input_open || input_ended;
}

// Gives the next held key (both bytes of an extended key) to a program that waits for one.
void release_held_key() {
    if (held.empty() || key_queued()) return;
    uint8_t key = held.front();
    held.pop_front();
    typed.push_back(key);
    if (key == 0 && !held.empty()) {
        typed.push_back(held.front());
        held.pop_front();
    }
}

} // namespace

// ---- Decoding the terminal's sequences ----------------------------------------------------------

namespace {

constexpr uint8_t scan_f1 = 0x3B;
constexpr uint8_t scan_home = 0x47, scan_up = 0x48, scan_page_up = 0x49, scan_left = 0x4B;
constexpr uint8_t scan_right = 0x4D, scan_end = 0x4F, scan_down = 0x50, scan_page_down = 0x51;
constexpr uint8_t scan_insert = 0x52, scan_delete = 0x53, scan_shift_tab = 0x0F;
constexpr uint8_t scan_f11 = 0x85, scan_f12 = 0x86;

TerminalInput nothing(int consumed) {
    TerminalInput in = {};
    in.consumed = consumed;
    return in;
}

TerminalInput character(int consumed, uint8_t key) {
    TerminalInput in = nothing(consumed);
    in.key_count = 1;
    in.keys[0] = key;
    return in;
}

TerminalInput extended(int consumed, uint8_t scan) {
    TerminalInput in = nothing(consumed);
    in.key_count = 2;
    in.keys[0] = 0;
    in.keys[1] = scan;
    return in;
}

// The scan codes the BIOS gives with Ctrl held, for the keys that have one.
uint8_t with_control(uint8_t scan) {
    switch (scan) {
    case scan_left:
        return 0x73;
    case scan_right:
        return 0x74;
    case scan_end:
        return 0x75;
    case scan_page_down:
        return 0x76;
    case scan_home:
        return 0x77;
    case scan_page_up:
        return 0x84;
    default:
        return scan;
    }
}

// A key with the xterm modifier parameter (1 none, 2 Shift, 3 Alt, 5 Ctrl, ...).
TerminalInput modified(int consumed, uint8_t scan, int modifier) {
    if (modifier > 1 && ((modifier - 1) & 4)) scan = with_control(scan);
    return extended(consumed, scan);
}

// Alt with a letter or digit: 0 and the key's scan code (Alt+1 to Alt+0 are 78h to 81h).
TerminalInput with_alt(int consumed, uint8_t c) {
    static const char letters[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
    if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
    if (c >= '1' && c <= '9') return extended(consumed, static_cast<uint8_t>(0x78 + c - '1'));
    if (c == '0') return extended(consumed, 0x81);
    for (size_t i = 0; i < sizeof letters - 1; ++i) {
        if (letters[i] && letters[i] == c)
            return extended(consumed, static_cast<uint8_t>(0x10 + i));
    }
    return character(1, escape); // Escape, then the character on its own
}

// ESC [ number ~ : the editing and function keys.
uint8_t tilde_key(int number) {
    switch (number) {
    case 1:
    case 7:
        return scan_home;
    case 2:
        return scan_insert;
    case 3:
        return scan_delete;
    case 4:
    case 8:
        return scan_end;
    case 5:
        return scan_page_up;
    case 6:
        return scan_page_down;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return static_cast<uint8_t>(scan_f1 + number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return static_cast<uint8_t>(scan_f1 + 5 + number - 17);
    case 23:
        return scan_f11;
    case 24:
        return scan_f12;
    default:
        return 0;
    }
}

// The key of a final letter of ESC [ or ESC O (arrows, Home, End, F1 to F4, keypad Enter).
uint8_t letter_key(uint8_t letter) {
    switch (letter) {
    case 'A':
        return scan_up;
    case 'B':
        return scan_down;
    case 'C':
        return scan_right;
    case 'D':
        return scan_left;
    case 'H':
        return scan_home;
    case 'F':
        return scan_end;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return static_cast<uint8_t>(scan_f1 + letter - 'P');
    default:
        return 0;
    }
}

uint16_t clamp_position(long cell, long last) {
    if (cell < 1) cell = 1;
    if (cell > last + 1) cell = last + 1;
    return static_cast<uint16_t>((cell - 1) * 8);
}

// A mouse report: button code (xterm's), column and row from 1, pressed or released.
TerminalInput mouse_report(int consumed, long code, long column, long row, bool released,
                           uint16_t buttons) {
    TerminalInput in = nothing(consumed);
    in.mouse = 1;
    in.mouse_x = clamp_position(column, host_screen_columns - 1);
    in.mouse_y = clamp_position(row, host_screen_rows - 1);
    static const uint16_t bits[3] = {1, 4, 2}; // xterm left, middle, right; the driver's bits
    int button = static_cast<int>(code & 3);
    if (code & 64) {
        // the wheel moves nothing the driver knows
    } else if (code & 32) {
        if (button == 3)
            buttons = 0; // moving with no button down
        else
            buttons = static_cast<uint16_t>(buttons | bits[button]);
    } else if (button == 3) {
        buttons = 0; // the old encoding's release of every button
    } else if (released) {
        buttons = static_cast<uint16_t>(buttons & ~bits[button]);
    } else {
        buttons = static_cast<uint16_t>(buttons | bits[button]);
    }
    in.buttons = buttons;
    return in;
}

// ESC [ ... : a control sequence. Returns nothing(0) when more bytes are needed.
TerminalInput control_sequence(const uint8_t* b, int count, bool final, uint16_t buttons) {
    // The old mouse encoding: ESC [ M and three bytes of button, column and row, each + 32.
    if (count >= 3 && b[2] == 'M') {
        if (count < 6) return final ? character(1, escape) : nothing(0);
        return mouse_report(6, b[3] - 32, b[4] - 32, b[5] - 32, false, buttons);
    }
    // The Linux console's F1 to F5: ESC [ [ A to E.
    if (count >= 3 && b[2] == '[') {
        if (count < 4) return final ? character(1, escape) : nothing(0);
        if (b[3] >= 'A' && b[3] <= 'E')
            return extended(4, static_cast<uint8_t>(scan_f1 + b[3] - 'A'));
        return nothing(4);
    }
    // Parameters, intermediates, then a final byte from 40h to 7Eh.
    int end = 2;
    while (end < count && b[end] >= 0x20 && b[end] <= 0x3F)
        ++end;
    if (end >= count) {
        if (!final && count < 32) return nothing(0);
        return character(1, escape); // no sequence after all: the Escape key and what followed
    }
    uint8_t last = b[end];
    int consumed = end + 1;
    if (last < 0x40 || last > 0x7E) return character(1, escape);
    long params[4] = {0, 0, 0, 0};
    int param_count = 0;
    bool private_marker = b[2] == '<';
    for (int i = private_marker ? 3 : 2; i < end; ++i) {
        if (b[i] >= '0' && b[i] <= '9') {
            if (param_count == 0) param_count = 1;
            if (param_count <= 4 && params[param_count - 1] < 100000) {
                params[param_count - 1] = params[param_count - 1] * 10 + (b[i] - '0');
            }
        } else if (b[i] == ';') {
            if (param_count == 0) param_count = 1;
            ++param_count;
        }
    }
    if (private_marker) {
        if ((last == 'M' || last == 'm') && param_count >= 3) {
            return mouse_report(consumed, params[0], params[1], params[2], last == 'm', buttons);
        }
        return nothing(consumed);
    }
    int modifier = param_count >= 2 ? static_cast<int>(params[1]) : 1;
    if (last == '~') {
        uint8_t scan = tilde_key(static_cast<int>(params[0]));
        return scan ? modified(consumed, scan, modifier) : nothing(consumed);
    }
    if (last == 'Z') return extended(consumed, scan_shift_tab);
    uint8_t scan = letter_key(last);
    return scan ? modified(consumed, scan, modifier) : nothing(consumed);
}

// ESC O x : the keys of the application cursor and keypad modes.
TerminalInput single_shift(const uint8_t* b, int count, bool final) {
    if (count < 3) return final ? character(1, escape) : nothing(0);
    uint8_t x = b[2];
    if (x == 'M') return character(3, '\r');
    if (x >= 'p' && x <= 'y') return character(3, static_cast<uint8_t>('0' + x - 'p'));
    switch (x) {
    case 'j':
        return character(3, '*');
    case 'k':
        return character(3, '+');
    case 'm':
        return character(3, '-');
    case 'n':
        return character(3, '.');
    case 'o':
        return character(3, '/');
    default:
        break;
    }
    uint8_t scan = letter_key(x);
    return scan ? extended(3, scan) : nothing(3);
}

// A UTF-8 character from the terminal, as the code page 437 byte that shows it.
TerminalInput utf8_character(const uint8_t* b, int count, bool final) {
    int length = b[0] >= 0xF0 ? 4 : b[0] >= 0xE0 ? 3 : b[0] >= 0xC0 ? 2 : 1;
    if (length == 1) return nothing(1); // a stray continuation byte
    if (count < length) return final ? nothing(count) : nothing(0);
    uint32_t code = b[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((b[i] & 0xC0) != 0x80) return nothing(i); // broken: drop what came so far
        code = code << 6 | (b[i] & 0x3F);
    }
    int c = unicode_to_cp437(code);
    return c > 0 ? character(length, static_cast<uint8_t>(c)) : nothing(length);
}

} // namespace

TerminalInput parse_terminal_input(const uint8_t* bytes, int count, int final, uint16_t buttons) {
    if (count <= 0) return nothing(0);
    uint8_t b = bytes[0];
    if (b == 0x7F) return character(1, 0x08); // the terminal's Backspace is DOS's 08h
    if (b >= 0x80) return utf8_character(bytes, count, final != 0);
    if (b != escape) return character(1, b);
    if (count == 1) return final ? character(1, escape) : nothing(0);
    uint8_t next = bytes[1];
    if (next == '[') return control_sequence(bytes, count, final != 0, buttons);
    if (next == 'O') return single_shift(bytes, count, final != 0);
    if (next > 0x20 && next < 0x7F) return with_alt(2, next);
    return character(1, escape);
}

// ---- The console's keyboard services ------------------------------------------------------------

void host_keyboard_start(int open_input, int terminal) {
    input_open = open_input != 0;
    from_terminal = terminal != 0;
}

int host_keys_from_terminal() {
    return input_open && from_terminal;
}

void host_pump_input() {
    if (host_keys_from_terminal()) host_terminal_raw_keys();
    read_input(0);
    settle_pending();
}

void host_keyboard_clock_read() {
    ended_polls = 0;
    clock_since_poll = true;
}

void host_set_menu_keys(const uint8_t* keys, int count) {
    held.assign(keys, keys + count);
}

void host_menu_keys_setting(const char* path) {
    if (!path || !*path) return;
    FILE* file = fopen(path, "rb");
    if (!file) {
        fprintf(stderr, "DOSHOST_MENU_KEYS: %s: %s\n", path, strerror(errno));
        return;
    }
    held.clear();
    int c;
    while ((c = fgetc(file)) != EOF)
        held.push_back(static_cast<uint8_t>(c));
    fclose(file);
}

void host_push_keys(const uint8_t* keys, int count) {
    for (int i = 0; i < count; ++i)
        pushed.push_back(keys[i]);
}

int key_waiting() {
    host_terminal_flush();
    log_flush();
    bool polling = !clock_since_poll;
    clock_since_poll = false;
    if (!key_queued()) host_pump_input();
    if (polling) release_held_key();
    if (key_queued()) return 1;
    if (!no_more_input()) return 0;
    if (++ended_polls < ended_polls_for_escape) {
        if (ended_polls > 100) {
            // The program is polling in a loop: rest a moment, as the clock does.
            timespec rest = {0, 1000000};
            nanosleep(&rest, nullptr);
        }
        return 0;
    }
    return 1; // the Escape that key_read gives at the end of the input
}

uint8_t key_read() {
    host_terminal_flush();
    log_flush();
    clock_since_poll = false;
    // Held keys come after whatever input is there already.
    if (!key_queued()) host_pump_input();
    for (;;) {
        release_held_key();
        if (key_queued()) return take_key();
        if (no_more_input()) {
            ended_polls = 0;
            return escape;
        }
        if (host_keys_from_terminal()) host_terminal_raw_keys();
        int wait = -1;
        if (pending_count) {
            long waited = milliseconds_between(pending_since, now());
            wait = waited >= escape_wait_ms ? 0 : static_cast<int>(escape_wait_ms - waited);
        }
        read_input(wait);
        settle_pending();
    }
}
