// The stand-in's tick counter and speaker: the fast clock's exact counts across midnight, and the
// tones the port model records.
#include "platform/host/host.h"
#include "platform/host/host_console.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class FastClock : public testing::Test {
  protected:
    void SetUp() override { host_set_fast_clock(1); }
    void TearDown() override { host_set_fast_clock(0); }
};

TEST_F(FastClock, EveryReadingAdvancesOneTick) {
    host_set_clock(1000);
    int midnight = 1;
    EXPECT_EQ(clock_ticks(&midnight), 1000u);
    EXPECT_EQ(midnight, 0);
    EXPECT_EQ(clock_ticks(&midnight), 1001u);
    EXPECT_EQ(clock_ticks(&midnight), 1002u);
}

TEST_F(FastClock, CrossesMidnightWithTheFlagOnce) {
    host_set_clock(ticks_per_day - 2);
    struct Reading {
        uint32_t ticks;
        int midnight;
    };
    const Reading expected[] = {
        {ticks_per_day - 2, 0}, {ticks_per_day - 1, 0}, {0, 1}, {1, 0}, {2, 0}};
    for (const Reading& r : expected) {
        int midnight = -1;
        EXPECT_EQ(clock_ticks(&midnight), r.ticks);
        EXPECT_EQ(midnight, r.midnight) << "at tick " << r.ticks;
    }
}

TEST_F(FastClock, AWaitAcrossMidnightTakesItsTicks) {
    // A wait as the services write it: the target lowered by a day when midnight passes.
    host_set_clock(ticks_per_day - 5);
    int midnight = 0;
    uint32_t target = clock_ticks(&midnight) + 10;
    int readings = 0;
    for (;;) {
        uint32_t now = clock_ticks(&midnight);
        ++readings;
        if (midnight) target -= ticks_per_day;
        if (now >= target) break;
        ASSERT_LT(readings, 100);
    }
    EXPECT_EQ(readings, 10);
}

TEST(RealClock, RunsOnFromASetCounterAcrossMidnight) {
    host_set_fast_clock(0);
    host_set_clock(ticks_per_day - 1);
    int midnight = 0;
    int flags = 0;
    uint32_t ticks = 0;
    // About one tick of real time passes; the loop ends by the clock, not by a time limit.
    for (int i = 0; i < 5000 && flags == 0; ++i) {
        ticks = clock_ticks(&midnight);
        flags += midnight;
    }
    EXPECT_EQ(flags, 1);
    EXPECT_LT(ticks, 18u);
    clock_ticks(&midnight);
    EXPECT_EQ(midnight, 0); // the flag is told once
}

// ---- The speaker --------------------------------------------------------------------------------

class Speaker : public testing::Test {
  protected:
    void SetUp() override {
        host_set_fast_clock(1);
        host_speaker_settings(0, nullptr);
        host_clear_tones();
        speaker_set_control(0);
    }
    void TearDown() override {
        host_speaker_settings(1, nullptr);
        host_set_fast_clock(0);
        host_clear_tones();
    }

    // The speaker sounded as the tune player does: on, a wait of ticks polling the low byte of
    // the counter, off.
    static void sound(uint16_t divisor, uint32_t ticks) {
        uint8_t saved = speaker_control();
        speaker_set_divisor(divisor);
        speaker_set_control(saved | 3);
        int midnight;
        uint8_t target = static_cast<uint8_t>(clock_ticks(&midnight) + ticks);
        while (static_cast<uint8_t>(clock_ticks(&midnight)) != target) {
        }
        speaker_set_control(static_cast<uint8_t>(saved & ~3));
        speaker_set_control(saved);
    }
};

struct ToneCase {
    uint16_t divisor;
    uint32_t ticks;
    uint32_t frequency; // 1193180 / divisor
};

const ToneCase tone_cases[] = {
    {1650, 1, 723},   // the start tune's first note
    {828, 4, 1441},   // the end tune's note
    {119, 1, 10026},  // 10000 Hz, the highest a tune asks for
    {59, 1, 20223},   // 20000 Hz asked of the timer directly
    {1, 2, 1193180},  // the shortest divisor
    {0, 1, 18},       // 0 counts as 65536
    {65535, 255, 18}, // the longest tone
};

TEST_F(Speaker, RecordsFrequencyAndTicksOfEveryTone) {
    for (const ToneCase& c : tone_cases)
        sound(c.divisor, c.ticks);
    ASSERT_EQ(host_tone_count(), static_cast<int>(std::size(tone_cases)));
    for (int i = 0; i < host_tone_count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(host_tone(i).frequency, tone_cases[i].frequency);
        EXPECT_EQ(host_tone(i).ticks, tone_cases[i].ticks);
    }
    host_clear_tones();
    EXPECT_EQ(host_tone_count(), 0);
}

TEST_F(Speaker, SoundsOnlyWithBothGateBits) {
    speaker_set_divisor(1650);
    for (uint8_t value : {0x01, 0x02, 0x30, 0xFC}) {
        speaker_set_control(value);
        EXPECT_EQ(speaker_control(), value);
        speaker_set_control(0);
    }
    EXPECT_EQ(host_tone_count(), 0);
    speaker_set_control(0x4B); // other bits with both gate bits: it sounds
    speaker_set_control(0x48);
    EXPECT_EQ(host_tone_count(), 1);
}

TEST_F(Speaker, ANewDivisorWhileSoundingStartsANewTone) {
    speaker_set_divisor(1650);
    speaker_set_control(3);
    int midnight;
    clock_ticks(&midnight);
    clock_ticks(&midnight);
    speaker_set_divisor(1328);
    clock_ticks(&midnight);
    clock_ticks(&midnight);
    clock_ticks(&midnight);
    speaker_set_control(0);
    ASSERT_EQ(host_tone_count(), 2);
    EXPECT_EQ(host_tone(0).frequency, 723u);
    EXPECT_EQ(host_tone(0).ticks, 1u);
    EXPECT_EQ(host_tone(1).frequency, 898u);
    EXPECT_EQ(host_tone(1).ticks, 2u);
}

TEST_F(Speaker, ToneFileGetsALinePerTone) {
    char path[] = "/tmp/host_tonesXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    host_speaker_settings(0, path);
    sound(1650, 1);
    sound(1328, 2);
    host_speaker_settings(0, nullptr);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    unlink(path);
    EXPECT_EQ(lines, (std::vector<std::string>{"723 1", "898 2"}));
}

} // namespace
