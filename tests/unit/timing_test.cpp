// Clock-tick waits, tones and tunes, and the screen wipe.
#include "screen_replay.h"
#include "services/screen/timing.h"
#include "tests/cases/timing_cases.h"

#include <functional>
#include <string>

namespace {

// With the fast clock every reading of the counter moves it on by one tick, so a wait for n
// ticks reads the counter n + 1 times: once at its start and then until start + n.
class FastClock : public ::testing::Test {
  protected:
    void SetUp() override {
        host_set_fast_clock(1);
        host_set_clock(1000);
        host_clear_tones();
        drain_keys();
        speaker_set_control(0);
        prepare_screen(0);
    }
    void TearDown() override {
        drain_keys();
        host_set_fast_clock(0);
    }
    static void drain_keys() {
        while (key_waiting())
            key_read();
    }
    // Readings of the counter that a call makes, starting the counter at start (so also the
    // ticks that passed during the call).
    static uint32_t readings(const std::function<void()>& call, uint32_t start = 1000) {
        host_set_clock(start);
        call();
        int midnight = 0;
        uint32_t now = clock_ticks(&midnight);
        return (now + ticks_per_day - start) % ticks_per_day;
    }
    static void push(std::initializer_list<uint8_t> keys) {
        std::vector<uint8_t> k(keys);
        host_push_keys(k.data(), static_cast<int>(k.size()));
    }
};

// ---- Waits --------------------------------------------------------------------------------------

using Delay = FastClock;

TEST_F(Delay, LastsTheTicksAskedFor) {
    for (uint16_t n : {1, 2, 30, 1000}) {
        EXPECT_EQ(readings([n] { delay_ticks(n); }), n + 1u) << n << " ticks";
    }
}

TEST_F(Delay, AWaitAcrossMidnightLastsAsLong) {
    for (uint32_t before : {1u, 5u, 19u, 20u}) {
        EXPECT_EQ(readings([] { delay_ticks(20); }, ticks_per_day - before), 21u)
            << "starting " << before << " ticks before midnight";
    }
}

TEST_F(Delay, KeysAreLeftAlone) {
    push({'a'});
    EXPECT_EQ(readings([] { delay_ticks(5); }), 6u);
    EXPECT_TRUE(key_waiting());
}

using WaitOrKey = FastClock;

TEST_F(WaitOrKey, RunsOutWithoutAKeyAndClearsTheFlag) {
    key_interrupt = 1;
    EXPECT_EQ(readings([] { wait_ticks_or_key(30); }), 31u);
    EXPECT_EQ(key_interrupt, 0);
}

TEST_F(WaitOrKey, AcrossMidnight) {
    EXPECT_EQ(readings([] { wait_ticks_or_key(10); }, ticks_per_day - 3), 11u);
}

TEST_F(WaitOrKey, AKeyEndsTheWaitAndAllWaitingKeysAreThrownAway) {
    struct Case {
        std::vector<uint8_t> keys;
    } cases[] = {{{'y'}}, {{'a', 'b', 'c'}}, {{0, 59}}, {{27}}};
    for (const Case& c : cases) {
        host_push_keys(c.keys.data(), static_cast<int>(c.keys.size()));
        key_interrupt = 0;
        // The start, then a one-tick wait for each key read and one that finds none left.
        EXPECT_EQ(readings([] { wait_ticks_or_key(500); }), 1 + 2 * (c.keys.size() + 1))
            << c.keys.size() << " keys";
        EXPECT_EQ(key_interrupt, 1);
        EXPECT_FALSE(key_waiting());
    }
}

// ---- Tones ----------------------------------------------------------------------------------

using Tones = FastClock;

TEST_F(Tones, EachTuneSoundsItsNotes) {
    for (const TuneCase& t : tune_cases) {
        host_clear_tones();
        play_tune_case(t);
        ASSERT_EQ(host_tone_count(), t.count) << t.name;
        for (int i = 0; i < t.count; ++i) {
            EXPECT_EQ(host_tone(i).frequency, timer_frequency(t.tones[i].frequency))
                << t.name << " note " << i + 1;
            EXPECT_EQ(host_tone(i).ticks, t.tones[i].ticks) << t.name << " note " << i + 1;
        }
    }
}

TEST_F(Tones, PlayToneSoundsTheFrequencyForTheTicks) {
    for (const ToneCase& c : tone_cases) {
        host_clear_tones();
        play_tone(c.frequency, c.ticks);
        ASSERT_EQ(host_tone_count(), 1) << c.frequency << " Hz";
        EXPECT_EQ(host_tone(0).frequency, timer_frequency(c.tone.frequency)) << c.frequency;
        EXPECT_EQ(host_tone(0).ticks, c.tone.ticks) << c.frequency << " Hz";
        EXPECT_EQ(speaker_control() & 3, 0) << "the speaker is off afterwards";
    }
}

TEST_F(Tones, TheSpeakerPortGetsItsOldValueBack) {
    for (uint8_t before : {0x0C, 0x4B}) {
        speaker_set_control(before);
        play_tone(1000, 1);
        EXPECT_EQ(speaker_control(), before);
    }
}

TEST_F(Tones, AToneAcrossMidnightKeepsItsLength) {
    for (uint32_t before : {1u, 2u, 4u}) {
        host_clear_tones();
        host_set_clock(ticks_per_day - before);
        play_tone(1000, 5);
        ASSERT_EQ(host_tone_count(), 1);
        EXPECT_EQ(host_tone(0).ticks, 5u) << "starting " << before << " ticks before midnight";
    }
}

TEST_F(Tones, NoFrequencyIsARest) {
    EXPECT_EQ(readings([] { play_tone(0, 4); }), 5u);
    EXPECT_EQ(host_tone_count(), 0);
}

// ---- The wipe ---------------------------------------------------------------------------------

class Wipe : public FastClock {
  protected:
    void SetUp() override {
        FastClock::SetUp();
        run_screen_steps_checked(wipe_prefill_steps);
    }
    // Every cell is either wiped (a blank in attribute) or still the "x" it started as.
    static void expect_screen(const std::function<bool(int row, int column)>& wiped,
                              uint8_t attribute, const std::string& when) {
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                ASSERT_EQ(screen_cell(row, column),
                          wipe_expected_cell(wiped(row, column), attribute))
                    << when << ": row " << row << ", column " << column;
            }
        }
    }
};

TEST_F(Wipe, EachColourWipesToItsBackground) {
    for (const WipeCase& c : wipe_cases) {
        prepare_screen(c.monochrome);
        run_screen_steps_checked(wipe_prefill_steps);
        wipe_screen(c.colour);
        expect_screen([](int, int) { return true; }, c.attribute, c.name);
    }
}

TEST_F(Wipe, ClosesInFromTopAndBottomOddColumnsFirst) {
    for (const WipePatternCase& c : wipe_pattern_cases) {
        prepare_screen(0);
        run_screen_steps_checked(wipe_prefill_steps);
        run_wipe_pattern(c);
        expect_screen([&](int row, int column) { return wipe_pattern_reached(c, row, column); },
                      wipe_pattern_attribute,
                      std::to_string(c.first) + " and " + std::to_string(c.second) + " steps");
    }
}

TEST_F(Wipe, EachPauseShowsOneMoreStepOddColumnsFirst) {
    std::vector<std::vector<uint16_t>> screens = screens_during([] { wipe_screen(1); });
    ASSERT_EQ(screens.size(), 26u) << "one picture per step";
    for (int16_t k = 1; k <= 26; ++k) {
        WipePatternCase c =
            k <= 13 ? WipePatternCase{k, 0} : WipePatternCase{13, static_cast<int16_t>(k - 13)};
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                ASSERT_EQ(screens[k - 1][(row - 1) * 80 + column - 1],
                          wipe_expected_cell(wipe_pattern_reached(c, row, column),
                                             wipe_pattern_attribute))
                    << "pause " << k << ": row " << row << ", column " << column;
            }
        }
    }
}

TEST_F(Wipe, PausesOneTickAfterEachOf26Steps) {
    uint32_t pause = readings([] { wait_ticks_or_key(1); });
    uint32_t wipe = readings([] { wipe_screen(1); });
    EXPECT_EQ(wipe, 26 * pause);
}

TEST_F(Wipe, LeavesCursorAndColoursAlone) {
    set_colours(14, 1);
    move_cursor(7, 9);
    wipe_screen(2);
    int row = 0;
    int column = 0;
    cursor_position(&row, &column);
    EXPECT_EQ(row, 9);
    EXPECT_EQ(column, 7);
    EXPECT_EQ(colour_state.foreground, 14);
    EXPECT_EQ(colour_state.background, 1);
}

TEST_F(Wipe, AKeyEndsOnlyThePauseAndTheWipeRunsToTheEnd) {
    push({'q', 0, 72});
    wipe_screen(1);
    expect_screen([](int, int) { return true; }, 0x1F, "after a key");
    EXPECT_FALSE(key_waiting()) << "the keys were thrown away";
    EXPECT_EQ(key_interrupt, 0) << "the later pauses ran out";
}

} // namespace
