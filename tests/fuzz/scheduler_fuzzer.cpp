// Fuzzes the scheduler's whole pass over a data file: every line read, classified, dated,
// written to ROTAPLAN.TMP and ROTAPLAN.BAT, the message box fed. Input: the data file's bytes.
// The banners, the wipes and the closing copy are left out (they do not read the file), and so
// are menus (*CHOICE, *READ), which wait for keys.
#include "fuzz_machine.h"
#include "platform/platform.h"
#include "rotaplan/scheduler.h"
#include "services/screen/dialogue.h"
#include "services/screen/screen.h"
#include "services/system/text_file.h"

#include <algorithm>
#include <cstdio>

Scheduler scheduler;

int program_main() {
    return 0;
}

void show_message(const char* text) {
    add_message_line(text);
}

int16_t ask_menu() {
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    start_fuzz_machine(argc, argv);
    detect_screen();
    use_screen_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string capitals = text;
    std::transform(capitals.begin(), capitals.end(), capitals.begin(), ::toupper);
    if (capitals.find("CHOICE") != std::string::npos || capitals.find("READ") != std::string::npos)
        return -1; // a menu would wait for a key
    FILE* f = std::fopen("ROTAPLAN.DAT", "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    scheduler = Scheduler{};
    scheduler.menu_header = allocate_string_array(menu_header_lines);
    scheduler.menu_options = allocate_string_array(menu_option_count);
    reset_menu();
    open_message_box("Message box...", 18, 10, 60, 8);
    read_today();
    open_scheduler_files();
    reading_loop();
    close_scheduler_files();
    close_message_box();
    close_all_files();
    release_block(scheduler.menu_header.elements);
    release_block(scheduler.menu_options.elements);
    return 0;
}
