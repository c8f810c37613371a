// Tunes and screen wipes as data: the tones each tune must sound, and the cells a wipe leaves.
// The unit tests check them on the host; a DOS program can replay the wipes and dump the screen.
#pragma once

#include "tests/cases/screen_cases.h"

#include <cstdint>

struct ExpectedTone {
    uint16_t frequency; // Hz asked for; the timer makes 1193180 / (1193180 / frequency)
    uint8_t ticks;      // clock ticks the tone lasts
};

enum TuneKind : uint8_t { tune_start, tune_end, tune_alarm };

struct TuneCase {
    const char* name;
    uint8_t tune; // a TuneKind
    ExpectedTone tones[8];
    int16_t count;
};

constexpr TuneCase tune_cases[] = {
    {"start", tune_start, {{723, 1}, {898, 1}, {1080, 1}, {1246, 2}, {1080, 1}, {1246, 4}}, 6},
    {"end", tune_end, {{1440, 1}, {1440, 1}}, 2},
    {"alarm", tune_alarm, {{1240, 1}, {1640, 1}, {1840, 1}}, 3},
};

// One play_tone call and the tone it must sound.
struct ToneCase {
    int16_t frequency; // asked for
    int16_t ticks;
    ExpectedTone tone; // sounded
};

constexpr ToneCase tone_cases[] = {
    {20000, 1, {10000, 1}}, // above the highest tone: played at 10000 Hz
    {10000, 2, {10000, 2}}, {10001, 1, {10000, 1}}, {440, 255, {440, 255}},
    {19, 3, {19, 3}},       {1, 1, {18, 1}}, // below what the timer's divisor can hold: its lowest
                                             // tone
};

// A whole wipe_screen on a screen full of "x" in green on red: every cell becomes a blank with
// the attribute given.
struct WipeCase {
    const char* name;
    uint8_t monochrome;
    int16_t colour;
    uint8_t attribute; // background x 16 + 15
};

constexpr WipeCase wipe_cases[] = {
    {"blue", 0, 1, 0x1F},
    {"black", 0, 0, 0x0F},
    {"white", 0, 15, 0xFF},
    {"sixteen_is_black", 0, 16, 0x0F},
    {"minus_one_is_black", 0, -1, 0x0F},
    {"mono_blue_is_black", 1, 1, 0x0F},
    {"mono_white_is_black", 1, 7, 0x0F},
};

// The screen a wipe starts from.
constexpr ScreenStep wipe_prefill_steps[] = {
    {step_fill_cells, "x", {2, 4, 25, 80, 1, 1}},
    {step_end, nullptr, {}},
};
constexpr uint8_t wipe_prefill_attribute = 0x42;

// A wipe stopped part way, in blue on the prefilled screen: the steps of the first pass (odd
// columns) taken, then those of the second (even columns). The rows from each edge that a pass
// has reached are blank; the rest still hold their "x".
struct WipePatternCase {
    int16_t first;
    int16_t second;
};

constexpr WipePatternCase wipe_pattern_cases[] = {{1, 0},  {5, 0},  {13, 0},
                                                  {13, 1}, {13, 7}, {13, 13}};
constexpr uint8_t wipe_pattern_attribute = 0x1F;
