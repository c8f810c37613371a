// Clock-tick waits, speaker tones and tunes, and the screen wipe.
#include "services/screen/timing.h"

#include "platform/platform.h"
#include "services/screen/screen.h"
#include "services/system/runtime.h"

uint8_t key_interrupt = 0;

namespace {

// The timer's input clock in Hz; a tone's divisor is this over its frequency.
constexpr int32_t timer_clock = 1193180;
// Speaker control bits: timer 2 gate and speaker data.
constexpr uint8_t speaker_bits = 0x03;

constexpr ToneStep start_steps[] = {{723, 1}, {898, 1}, {1080, 1}, {1246, 2}, {1080, 1}, {1246, 4}};
constexpr ToneStep end_steps[] = {{1440, 1}, {1440, 1}};
constexpr ToneStep alarm_steps[] = {{1240, 1}, {1640, 1}, {1840, 1}};

template <typename T, int N> constexpr int16_t count_of(const T (&)[N]) {
    return N;
}

// Waits until the low byte of the tick counter has moved ticks on. At midnight the counter goes
// from 1573039 back to 0, which sets the low byte back by B0h (1800B0h modulo 100h); the start
// is moved back as far, so that a tone played then keeps its length.
void wait_low_byte(uint8_t ticks) {
    int midnight = 0;
    uint8_t start = static_cast<uint8_t>(clock_ticks(&midnight));
    for (;;) {
        uint8_t now = static_cast<uint8_t>(clock_ticks(&midnight));
        if (midnight) start = static_cast<uint8_t>(start - static_cast<uint8_t>(ticks_per_day));
        if (static_cast<uint8_t>(now - start) >= ticks) return;
    }
}

} // namespace

void delay_ticks(uint16_t ticks) {
    int midnight = 0;
    uint32_t target = clock_ticks(&midnight) + ticks;
    for (;;) {
        uint32_t now = clock_ticks(&midnight);
        if (midnight) target -= ticks_per_day;
        if (now >= target) return;
    }
}

void wait_ticks_or_key(uint16_t ticks) {
    int midnight = 0;
    uint32_t target = clock_ticks(&midnight) + ticks;
    for (;;) {
        if (key_waiting()) {
            // Throw away the key and whatever follows it while it is still being typed.
            for (;;) {
                delay_ticks(1);
                if (!key_waiting()) break;
                key_read();
            }
            key_interrupt = 1;
            return;
        }
        uint32_t now = clock_ticks(&midnight);
        if (midnight) target -= ticks_per_day;
        if (now >= target) {
            key_interrupt = 0;
            return;
        }
    }
}

void play_tone(int16_t frequency, int16_t ticks) {
    if (ticks < 1) return;
    if (ticks > 255) ticks = 255;
    if (frequency < 1) {
        // No frequency is a rest: the time passes in silence.
        wait_low_byte(static_cast<uint8_t>(ticks));
        return;
    }
    if (frequency > highest_tone) frequency = highest_tone;
    int32_t divisor = divide_32(timer_clock, frequency);
    // Below about 18 Hz the divisor no longer fits the timer; the lowest tone it makes is played.
    if (divisor > 0xFFFF) divisor = 0xFFFF;

    uint8_t saved = speaker_control();
    speaker_set_divisor(static_cast<uint16_t>(divisor));
    speaker_set_control(static_cast<uint8_t>(saved | speaker_bits));
    wait_low_byte(static_cast<uint8_t>(ticks));
    speaker_set_control(static_cast<uint8_t>(speaker_control() & ~speaker_bits));
    speaker_set_control(saved);
}

void play_tune(const ToneStep* steps, int16_t count) {
    for (int16_t i = 0; i < count; ++i)
        play_tone(static_cast<int16_t>(steps[i].frequency), steps[i].ticks);
}

void start_tune() {
    play_tune(start_steps, count_of(start_steps));
}

void end_tune() {
    play_tune(end_steps, count_of(end_steps));
}

void alarm_tune() {
    play_tune(alarm_steps, count_of(alarm_steps));
}

void wipe_step(int16_t step, int16_t first_column, uint8_t background) {
    int16_t top = static_cast<int16_t>(step + 1);
    int16_t bottom = static_cast<int16_t>(screen_description.rows - step);
    for (int16_t column = first_column; column <= screen_description.columns; column += 2) {
        fill_cells(15, background, " ", 1, 1, column, top);
        fill_cells(15, background, " ", 1, 1, column, bottom);
    }
}

void wipe_screen(int16_t colour) {
    int16_t highest = screen_description.monochrome ? 0 : 15;
    uint8_t background = (colour >= 0 && colour <= highest) ? static_cast<uint8_t>(colour) : 0;
    int16_t rows = screen_description.rows;
    // First every odd column, closing in from top and bottom, then every even one.
    for (int16_t first_column = 1; first_column <= 2; ++first_column) {
        for (int16_t i = 0; i <= rows / 2; ++i) {
            wipe_step(i, first_column, background);
            wait_ticks_or_key(1);
        }
    }
}
