// Clock-tick waits, speaker tones and tunes, and the screen wipe that opens and closes a run.
//
// Every wait is a busy poll of the tick counter (18.2 ticks a second); nothing runs in the
// background.
#pragma once

#include <cstdint>

// 1 when a key ended the last wait_ticks_or_key early; the menu box reads it as an abandoned
// choice.
extern uint8_t key_interrupt;

// One note of a tune.
struct ToneStep {
    uint16_t frequency; // Hz
    uint8_t ticks;      // clock ticks it lasts
};

// Highest frequency the speaker is asked for; a higher one is played at this.
constexpr int16_t highest_tone = 10000;

// Returns once the tick counter has run ticks on from now, across midnight too.
void delay_ticks(uint16_t ticks);
// As delay_ticks, but a waiting key ends the wait early: the keys are thrown away and
// key_interrupt is set; a wait that runs out clears it.
void wait_ticks_or_key(uint16_t ticks);
// Sounds the speaker at frequency Hz (at most 10000) for ticks clock ticks, then silences it.
void play_tone(int16_t frequency, int16_t ticks);
// Plays the notes of a tune in order.
void play_tune(const ToneStep* steps, int16_t count);
// The rising tune at the start of a run.
void start_tune();
// The two short beeps at the end of a run.
void end_tune();
// The warning tune before a message about old data.
void alarm_tune();
// One step of a wipe pass: blanks in the background every other column from first_column (1 or
// 2) of row step + 1 and of row rows - step.
void wipe_step(int16_t step, int16_t first_column, uint8_t background);
// Blanks the whole screen in the background colour, closing in from top and bottom twice.
void wipe_screen(int16_t colour);
