// A small screen program for the terminal tests that starts another program in the middle: it
// draws a box and waits for a key, runs the command line "CHILD" (a host program the test puts in
// the current directory), then says "BACK" and shows the next key it reads as "GOT x".
#include "platform/platform.h"
#include "services/screen/screen.h"
#include "services/system/command.h"
#include "services/system/runtime.h"

int program_main() {
    start_runtime();
    detect_screen();
    use_screen_output();
    clear_screen();
    set_colours(7, 1);
    draw_box(2, 14, 1, 3, 40, 10, 4);
    move_cursor(11, 5);
    print_tagged("<BRIGHT GREEN>CHILD DEMO: PRESS A KEY");
    reset_colours();
    key_read();
    move_cursor(1, 10);
    run_command("CHILD", launch_execute);
    move_cursor(11, 20);
    print_tagged("<YELLOW>BACK: PRESS A KEY");
    reset_colours();
    char got[] = "GOT  ";
    got[4] = static_cast<char>(key_read());
    move_cursor(11, 21);
    print_tagged(got);
    move_cursor(1, 23);
    return 0;
}
