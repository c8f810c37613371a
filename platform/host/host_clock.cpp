// The tick counter of the stand-in machine: 18.2 ticks a second since local midnight, with the
// BIOS's midnight indication.
//
// Settings:
//   DOSHOST_FAST_CLOCK=1   every reading of the counter advances it by exactly one tick, so that
//                          waits pass at once while every count of ticks stays exact.
#include "platform/host/host.h"
#include "platform/host/host_console.h"
#include "platform/platform.h"

#include <ctime>

namespace {

bool fast = false;
uint32_t fast_counter = 0;
bool fast_midnight_pending = false;

// After host_set_clock the real clock runs on from the value set instead of from local time.
bool counter_set = false;
uint32_t set_value = 0;
timespec set_time = {};
uint64_t set_days_seen = 0;

// Called at every reading of the counter (tests), or nullptr.
void (*clock_observer)() = nullptr;

bool have_reading = false;
long last_date = 0; // the local date of the last reading of the real clock
uint32_t last_reading = 0;

// Ticks of a span of nanoseconds.
uint64_t ticks_of(uint64_t nanoseconds) {
    return nanoseconds * ticks_per_day / (86400ull * 1000000000ull);
}

// The counter from local time, with the day it belongs to.
uint32_t local_ticks(long* date) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    uint64_t since_midnight =
        (static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) *
            1000000000ull +
        static_cast<uint64_t>(now.tv_nsec);
    uint64_t ticks = ticks_of(since_midnight);
    if (ticks >= ticks_per_day) ticks = ticks_per_day - 1; // a leap second stays in its day
    *date = (local.tm_year + 1900L) * 1000 + local.tm_yday;
    return static_cast<uint32_t>(ticks);
}

// The counter running on from a value set by host_set_clock; days counts the midnights passed.
uint32_t running_ticks(uint64_t* days) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t elapsed = static_cast<uint64_t>(now.tv_sec - set_time.tv_sec) * 1000000000ull +
                       static_cast<uint64_t>(now.tv_nsec) - static_cast<uint64_t>(set_time.tv_nsec);
    uint64_t total = set_value + ticks_of(elapsed);
    *days = total / ticks_per_day;
    return static_cast<uint32_t>(total % ticks_per_day);
}

// A reading of the real clock; *midnight is set when the day changed since the last one.
uint32_t real_reading(int* midnight) {
    *midnight = 0;
    if (counter_set) {
        uint64_t days;
        uint32_t ticks = running_ticks(&days);
        if (days > set_days_seen) {
            *midnight = 1;
            set_days_seen = days;
        }
        return ticks;
    }
    long date;
    uint32_t ticks = local_ticks(&date);
    if (have_reading && date != last_date) *midnight = 1;
    last_date = date;
    return ticks;
}

void start_running_from(uint32_t ticks) {
    counter_set = true;
    set_value = ticks % ticks_per_day;
    clock_gettime(CLOCK_MONOTONIC, &set_time);
    set_days_seen = 0;
}

} // namespace

uint32_t clock_ticks(int* midnight) {
    host_terminal_flush();
    log_flush();
    uint32_t ticks;
    if (fast) {
        ticks = fast_counter;
        *midnight = fast_midnight_pending;
        fast_midnight_pending = false;
        if (++fast_counter >= ticks_per_day) {
            fast_counter = 0;
            fast_midnight_pending = true;
        }
    } else {
        ticks = real_reading(midnight);
        // A program polls the counter in a tight loop; a short rest while the tick has not
        // moved keeps the waits from burning a whole processor.
        if (have_reading && ticks == last_reading && !*midnight) {
            timespec rest = {0, 1000000};
            nanosleep(&rest, nullptr);
        }
    }
    have_reading = true;
    last_reading = ticks;
    host_speaker_clock_reading(ticks);
    host_keyboard_clock_read();
    if (clock_observer) clock_observer();
    return ticks;
}

void host_set_clock_observer(void (*observer)()) {
    clock_observer = observer;
}

void host_set_fast_clock(int on) {
    if (on && !fast) {
        int midnight;
        fast_counter = real_reading(&midnight);
        fast_midnight_pending = false;
    } else if (!on && fast) {
        start_running_from(fast_counter);
    }
    fast = on != 0;
}

void host_set_clock(uint32_t ticks) {
    if (fast) {
        fast_counter = ticks % ticks_per_day;
        fast_midnight_pending = false;
    } else {
        start_running_from(ticks);
    }
}

int host_clock_fast() {
    return fast;
}
