// The stand-in's keyboard and mouse: terminal sequences as DOS key codes, xterm mouse reports as
// driver positions, and the order in which queued keys come.
#include "platform/host/host.h"
#include "platform/host/host_console.h"
#include "platform/platform.h"
#include "services/screen/timing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KeyCase {
    const char* name;
    const char* bytes;
    int consumed;  // bytes taken of the sequence
    int key_count; // DOS key codes produced
    uint8_t keys[2];
};

const KeyCase key_cases[] = {
    {"letter", "a", 1, 1, {'a'}},
    {"Enter", "\r", 1, 1, {0x0D}},
    {"Tab", "\t", 1, 1, {0x09}},
    {"Backspace as the terminal sends it", "\x7F", 1, 1, {0x08}},
    {"Shift+Tab", "\x1b[Z", 3, 2, {0, 0x0F}},
    {"Up", "\x1b[A", 3, 2, {0, 0x48}},
    {"Down", "\x1b[B", 3, 2, {0, 0x50}},
    {"Right", "\x1b[C", 3, 2, {0, 0x4D}},
    {"Left", "\x1b[D", 3, 2, {0, 0x4B}},
    {"Up in application mode", "\x1bOA", 3, 2, {0, 0x48}},
    {"Left in application mode", "\x1bOD", 3, 2, {0, 0x4B}},
    {"Home", "\x1b[H", 3, 2, {0, 0x47}},
    {"Home (vt220)", "\x1b[1~", 4, 2, {0, 0x47}},
    {"Home (rxvt)", "\x1b[7~", 4, 2, {0, 0x47}},
    {"Home in application mode", "\x1bOH", 3, 2, {0, 0x47}},
    {"End", "\x1b[F", 3, 2, {0, 0x4F}},
    {"End (vt220)", "\x1b[4~", 4, 2, {0, 0x4F}},
    {"PgUp", "\x1b[5~", 4, 2, {0, 0x49}},
    {"PgDn", "\x1b[6~", 4, 2, {0, 0x51}},
    {"Ins", "\x1b[2~", 4, 2, {0, 0x52}},
    {"Del", "\x1b[3~", 4, 2, {0, 0x53}},
    {"F1", "\x1bOP", 3, 2, {0, 0x3B}},
    {"F4", "\x1bOS", 3, 2, {0, 0x3E}},
    {"F1 (vt220)", "\x1b[11~", 5, 2, {0, 0x3B}},
    {"F1 (Linux console)", "\x1b[[A", 4, 2, {0, 0x3B}},
    {"F5", "\x1b[15~", 5, 2, {0, 0x3F}},
    {"F6", "\x1b[17~", 5, 2, {0, 0x40}},
    {"F9", "\x1b[20~", 5, 2, {0, 0x43}},
    {"F10", "\x1b[21~", 5, 2, {0, 0x44}},
    {"Shift+Up is Up", "\x1b[1;2A", 6, 2, {0, 0x48}},
    {"Ctrl+Left", "\x1b[1;5D", 6, 2, {0, 0x73}},
    {"Ctrl+End", "\x1b[1;5F", 6, 2, {0, 0x75}},
    {"Ctrl+PgDn", "\x1b[6;5~", 6, 2, {0, 0x76}},
    {"Alt+X", "\x1bx", 2, 2, {0, 0x2D}},
    {"Alt+Q", "\x1bQ", 2, 2, {0, 0x10}},
    {"Alt+1",
     "\x1b"
     "1",
     2,
     2,
     {0, 0x78}},
    {"keypad Enter", "\x1bOM", 3, 1, {0x0D}},
    {"UTF-8 e acute is 82h", "\xC3\xA9", 2, 1, {0x82}},
    {"UTF-8 frame corner is C9h", "\xE2\x95\x94", 3, 1, {0xC9}},
    {"a character no PC has", "\xE4\xB8\x80", 3, 0, {}},
    {"a sequence no key sends", "\x1b[99x", 5, 0, {}},
    {"Up followed by a letter", "\x1b[Aq", 3, 2, {0, 0x48}},
};

TEST(TerminalKeys, SequencesBecomeDosKeyCodes) {
    for (const KeyCase& c : key_cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = c.bytes;
        TerminalInput in = parse_terminal_input(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                static_cast<int>(bytes.size()), 0, 0);
        EXPECT_EQ(in.consumed, c.consumed);
        ASSERT_EQ(in.key_count, c.key_count);
        for (int i = 0; i < c.key_count; ++i)
            EXPECT_EQ(in.keys[i], c.keys[i]) << "code " << i;
        EXPECT_EQ(in.mouse, 0);
    }
}

struct PartialCase {
    const char* name;
    const char* bytes;
    int final_key_count; // once the pause has told: keys produced
    uint8_t final_key;   // and the first of them
};

// Sequences cut short: undecided while more may come, then what they are after the pause.
const PartialCase partial_cases[] = {
    {"a lone Escape", "\x1b", 1, 0x1B},           {"Escape and [", "\x1b[", 1, 0x1B},
    {"Escape, [ and a digit", "\x1b[1", 1, 0x1B}, {"Escape and O", "\x1bO", 1, 0x1B},
    {"half a UTF-8 character", "\xC3", 0, 0},
};

TEST(TerminalKeys, AnUnfinishedSequenceWaitsThenCountsAsTyped) {
    for (const PartialCase& c : partial_cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = c.bytes;
        const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
        int count = static_cast<int>(bytes.size());
        EXPECT_EQ(parse_terminal_input(data, count, 0, 0).consumed, 0);
        TerminalInput in = parse_terminal_input(data, count, 1, 0);
        EXPECT_GT(in.consumed, 0);
        ASSERT_EQ(in.key_count, c.final_key_count);
        if (c.final_key_count) {
            EXPECT_EQ(in.keys[0], c.final_key);
        }
    }
}

struct MouseCase {
    const char* name;
    const char* bytes;
    uint16_t buttons_before;
    uint16_t x, y, buttons;
};

const MouseCase mouse_cases[] = {
    {"left press at column 11, row 6", "\x1b[<0;11;6M", 0, 80, 40, 1},
    {"left release", "\x1b[<0;11;6m", 1, 80, 40, 0},
    {"right press", "\x1b[<2;1;1M", 0, 0, 0, 2},
    {"middle press keeps the left", "\x1b[<1;80;25M", 1, 632, 192, 5},
    {"drag with the left held", "\x1b[<32;40;13M", 1, 312, 96, 1},
    {"moving with no button", "\x1b[<35;2;2M", 1, 8, 8, 0},
    {"the wheel changes no button", "\x1b[<64;3;3M", 1, 16, 16, 1},
    {"beyond the screen stays on it", "\x1b[<0;200;90M", 0, 632, 192, 1},
    {"old encoding, press", "\x1b[M +&", 0, 80, 40, 1},
    {"old encoding, release", "\x1b[M#+&", 1, 80, 40, 0},
};

TEST(TerminalKeys, MouseReportsBecomeDriverPositions) {
    for (const MouseCase& c : mouse_cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = c.bytes;
        TerminalInput in =
            parse_terminal_input(reinterpret_cast<const uint8_t*>(bytes.data()),
                                 static_cast<int>(bytes.size()), 0, c.buttons_before);
        EXPECT_EQ(in.consumed, static_cast<int>(bytes.size()));
        EXPECT_EQ(in.mouse, 1);
        EXPECT_EQ(in.key_count, 0);
        EXPECT_EQ(in.mouse_x, c.x);
        EXPECT_EQ(in.mouse_y, c.y);
        EXPECT_EQ(in.buttons, c.buttons);
    }
}

TEST(HostKeys, PushedKeysComeInOrderThenEscapeAtTheEndOfInput) {
    const uint8_t keys[] = {'a', 0, 0x48, 0x0D};
    host_push_keys(keys, 2);
    host_push_keys(keys + 2, 2);
    for (uint8_t expected : keys) {
        EXPECT_EQ(key_waiting(), 1);
        EXPECT_EQ(key_read(), expected);
    }
    // No more keys will come: a read gives Escape instead of waiting for ever.
    EXPECT_EQ(key_read(), 0x1B);
    EXPECT_EQ(key_read(), 0x1B);
}

TEST(HostKeys, AtTheEndOfInputATimedWaitSeesNoKeyButAPollingLoopGetsEscape) {
    host_set_fast_clock(1);
    int midnight;
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(key_waiting(), 0) << "poll " << i; // a wait reads the clock between polls
        clock_ticks(&midnight);
    }
    host_set_fast_clock(0);
    int polls = 0;
    while (!key_waiting())
        ASSERT_LT(++polls, 5000); // waiting for a key that will never come
    EXPECT_EQ(key_read(), 0x1B);
    EXPECT_EQ(key_waiting(), 0);
}

// Keys of the menu-keys setting wait until the program waits for a key: a timed wait never sees
// them, a polling loop and a read get them one at a time, an extended key whole.
TEST(HostKeys, HeldKeysComeOnlyToAProgramWaitingForAKey) {
    const uint8_t keys[] = {'a', 0, 0x4D, 0x0D};
    host_set_menu_keys(keys, sizeof keys);
    host_set_fast_clock(1);
    int midnight;
    for (int i = 0; i < 100; ++i) {
        clock_ticks(&midnight);
        ASSERT_EQ(key_waiting(), 0) << "poll " << i;
    }
    wait_ticks_or_key(5);
    EXPECT_EQ(key_interrupt, 0) << "the wait ran out: no key was there for it to throw away";
    host_set_fast_clock(0);
    EXPECT_EQ(key_read(), 'a');
    EXPECT_EQ(key_waiting(), 1) << "a second look without the clock is a poll for a key";
    EXPECT_EQ(key_read(), 0);
    EXPECT_EQ(key_read(), 0x4D);
    clock_ticks(&midnight);
    EXPECT_EQ(key_waiting(), 0);
    EXPECT_EQ(key_waiting(), 1);
    EXPECT_EQ(key_read(), 0x0D);
    EXPECT_EQ(key_read(), 0x1B) << "then the end of the input";
}

TEST(HostKeys, HeldKeysComeAfterQueuedOnes) {
    const uint8_t held[] = {'h'};
    const uint8_t pushed[] = {'p', 'q'};
    host_set_menu_keys(held, 1);
    host_push_keys(pushed, 2);
    EXPECT_EQ(key_read(), 'p');
    EXPECT_EQ(key_read(), 'q');
    EXPECT_EQ(key_read(), 'h');
    EXPECT_EQ(key_read(), 0x1B);
}

TEST(HostMouse, DriverAnswersOnlyWhenPresent) {
    host_set_mouse(0);
    EXPECT_EQ(mouse_reset(), 0);
    host_set_mouse(1);
    EXPECT_NE(mouse_reset(), 0);
    uint16_t x, y, buttons;
    mouse_read(&x, &y, &buttons);
    EXPECT_EQ(x, 320); // a reset puts the pointer in the middle of the screen
    EXPECT_EQ(y, 100);
    EXPECT_EQ(buttons, 0);
    host_set_mouse(0);
}

TEST(HostMouse, EachReadTakesTheNextReport) {
    host_set_mouse(1);
    mouse_reset();
    host_push_mouse(312, 96, 1);
    host_push_mouse(320, 96, 0);
    uint16_t x, y, buttons;
    mouse_read(&x, &y, &buttons);
    EXPECT_EQ(x, 312);
    EXPECT_EQ(buttons, 1);
    mouse_read(&x, &y, &buttons);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(buttons, 0);
    mouse_read(&x, &y, &buttons); // nothing new: the last state stays
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 96);
    mouse_set_position(8, 16);
    mouse_read(&x, &y, &buttons);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 16);
    host_set_mouse(0);
}

} // namespace
