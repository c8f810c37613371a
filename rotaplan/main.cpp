// rotaplan: start-up and the one pass over ROTAPLAN.DAT.
#include "platform/platform.h"
#include "rotaplan/scheduler.h"
#include "services/screen/dialogue.h"
#include "services/screen/menu.h"
#include "services/screen/screen.h"
#include "services/system/runtime.h"

Scheduler scheduler;

namespace {

constexpr const char* menu_prompt = "WHICH OPTION DO YOU WANT?";
// Abandoning a menu answers 0 at once rather than starting the choice again.
constexpr int16_t abandon_at_once = 1;

// Blanks rows 10 to 16, columns 10 to 69, in black: the menu goes, the banner above and the
// message box below stay.
void clear_menu_area() {
    fill_cells(0, 0, " ", 7, 60, 10, 10);
}

// A message goes to the box whatever its severity: its colour tells the user.
void box_message(uint8_t, const char* text) {
    add_message_line(text);
}

// Shows the menu, lets the user pick, clears it; the pick.
int16_t screen_menu() {
    int16_t picked =
        menu_box(menu_prompt, abandon_at_once, scheduler.menu_header, scheduler.menu_options);
    clear_menu_area();
    return picked;
}

const PassHooks run_hooks = {box_message, screen_menu, nullptr, nullptr};

} // namespace

int program_main() {
    start_runtime();
    scheduler.hooks = &run_hooks;
    detect_screen();
    use_screen_output();
    // The heading is the title and the empty line that ends it: the menu reads no further.
    scheduler.menu_header = allocate_string_array(2);
    scheduler.menu_options = allocate_string_array(menu_option_count);
    open_run();
    set_dialogue_scheme(15, 4, 0, 7, 15, 0, 4, 7, 4, 0, 1, 0, 1);
    reset_menu();
    open_message_box("Message box...", 18, 10, 60, 8);
    read_today();

    // A second run waits for the first to end, then reads the data file as that run left it:
    // its caller gets a ROTAPLAN.BAT of its own, meant for the data file as it stands.
    if (!lock_directory_of("ROTAPLAN.DAT", 0)) {
        show_message(severity_note, "<RED>ROTAPLAN.DAT IN USE BY ANOTHER RUN: WAITING FOR ITS END");
        log_flush(); // the journal tells why the start-up stands still
        lock_directory_of("ROTAPLAN.DAT", 1);
    }
    open_scheduler_files();
    reading_loop();
    close_scheduler_files();
    close_all_files();
    close_run();
    return 0;
}
