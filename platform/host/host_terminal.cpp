// The terminal side of the stand-in console: settings and the restore on every way out.
#include "platform/host/host.h"
#include "platform/host/host_console.h"
#include "platform/platform.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

const char* dump_path = nullptr;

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

void console_exit() {
    host_speaker_finish();
    if (dump_path) host_write_screen_dump(dump_path);
}

} // namespace

uint8_t bios_to_terminal_colour(uint8_t colour) {
    static const uint8_t order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return static_cast<uint8_t>(order[colour & 7] | (colour & 8));
}

void host_console_start() {
    host_set_monochrome(setting_on("DOSHOST_MONO"));
    host_set_fast_clock(setting_on("DOSHOST_FAST_CLOCK"));
    host_speaker_settings(!setting_off("DOSHOST_SOUND"), getenv("DOSHOST_TONES"));
    host_mouse_setting(!setting_off("DOSHOST_MOUSE"));
    const char* dump = getenv("DOSHOST_SCREEN_DUMP");
    dump_path = dump && *dump ? strdup(dump) : nullptr;
    host_keyboard_start(1, 0);
    atexit(console_exit);
}

int host_terminal_drawing() {
    return 0;
}
void host_terminal_flush() {}
void host_terminal_bell() {}
void host_terminal_raw_keys() {}
void host_terminal_mouse_reports(int) {}
