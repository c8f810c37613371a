// The mouse driver of the stand-in machine: xterm mouse reports from the terminal, in the
// driver's pixel coordinates (8 per cell) on the 640 x 200 text screen.
//
// Settings:
//   DOSHOST_MOUSE=off   no mouse driver answers, even on a terminal that reports the mouse
#include "platform/host/host.h"
#include "platform/host/host_console.h"
#include "platform/platform.h"

#include <ctime>
#include <deque>

namespace {

constexpr uint16_t width = host_screen_columns * 8;
constexpr uint16_t height = host_screen_rows * 8;

struct MouseState {
    uint16_t x;       // pixels from the left
    uint16_t y;       // pixels from the top
    uint16_t buttons; // bit 0 left, bit 1 right, bit 2 middle
};

bool allowed = true;
int forced = -1; // host_set_mouse: 1 present, 0 absent, -1 as the terminal allows
MouseState state = {width / 2, height / 2, 0};
std::deque<MouseState> reports;
int pointer_level = -1; // shown while 0; show and hide count up and down, as the driver does

bool driver_present() {
    if (forced >= 0) return forced != 0;
    return allowed && host_terminal_drawing() && host_keys_from_terminal();
}

} // namespace

int mouse_reset() {
    if (!driver_present()) return 0;
    if (forced < 0) host_terminal_mouse_reports(1);
    state.x = width / 2;
    state.y = height / 2;
    pointer_level = -1;
    return 3; // the number of buttons, as the driver tells it
}

void mouse_show() {
    if (pointer_level < 0) ++pointer_level;
}

void mouse_hide() {
    --pointer_level;
}

void mouse_read(uint16_t* x, uint16_t* y, uint16_t* buttons) {
    host_terminal_flush();
    if (reports.empty()) host_pump_input();
    if (reports.empty()) {
        // A program polls the mouse in a loop: a short rest while nothing moves.
        timespec rest = {0, 1000000};
        nanosleep(&rest, nullptr);
    } else {
        MouseState next = reports.front();
        reports.pop_front();
        state.x = next.x;
        state.y = next.y;
        state.buttons = next.buttons;
    }
    *x = state.x;
    *y = state.y;
    *buttons = state.buttons;
}

void mouse_set_position(uint16_t x, uint16_t y) {
    state.x = x < width ? x : width - 8;
    state.y = y < height ? y : height - 8;
}

void host_mouse_report(uint16_t x, uint16_t y, uint16_t buttons) {
    reports.push_back(MouseState{x, y, buttons});
}

void host_mouse_setting(int on) {
    allowed = on != 0;
}

void host_set_mouse(int present) {
    forced = present ? 1 : 0;
}

void host_push_mouse(uint16_t x, uint16_t y, uint16_t buttons) {
    host_mouse_report(x, y, buttons);
}
