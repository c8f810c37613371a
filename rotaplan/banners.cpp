// The opening and the closing of a run: wipes, banners, tunes, and the copy that carries the
// rewritten data file into the next run, checked.
#include "rotaplan/scheduler.h"
#include "services/screen/dialogue.h"
#include "services/screen/screen.h"
#include "services/screen/timing.h"
#include "services/system/command.h"

namespace {

// The double frame both banners stand in, rows 1 to 6, columns 10 to 69.
void draw_banner_box() {
    clear_screen();
    set_colours(7, 1);
    draw_box(2, 14, 1, 6, 60, 10, 1);
}

// One message line of a banner at column 11 of a row.
void banner_line(int16_t row, const char* text) {
    move_cursor(11, row);
    print_tagged(text);
    print_plain("\r\n");
    reset_colours();
}

} // namespace

void show_start_banner() {
    draw_banner_box();
    banner_line(2, "<BRIGHT GREEN> ROTAPLAN VERSION <BRIGHT RED> 1.1, DEC 31 1994");
    banner_line(4, "<white> Please read documentation with care!!");
    banner_line(5, "<WHITE>");
    set_colours(7, 0);
    start_tune();
}

void show_end_banner() {
    draw_banner_box();
    banner_line(2, "<BRIGHT GREEN> ROTAPLAN VERSION <BRIGHT RED> 1.1, DEC 31 1994 ");
    banner_line(3, "<YELLOW> END OF PROCESSING!!!!");
    set_colours(7, 0);
    delay_ticks(30);
    end_tune();
    show_cursor();
}

void open_run() {
    wipe_screen(1);
    hide_cursor();
    show_start_banner();
}

void close_run() {
    // A data file that was not read whole, or a next version or batch file that is not complete,
    // would lose lines or move dates of jobs that never ran: the copy is left out then.
    if (scheduler.update_block == update_allowed) {
        redirect_output("NUL", 0);
        use_dos_output();
        run_command(" COPY ROTAPLAN.TMP ROTAPLAN.DAT ", launch_execute);
        detect_screen();
        use_screen_output();
        end_redirect();
        // The interpreter's word went to NUL, and a full disk can stop its copy part way or
        // before it starts: the data file is updated only when it now holds the next version.
        if (!files_equal("ROTAPLAN.TMP", "ROTAPLAN.DAT"))
            show_message("<RED>ROTAPLAN.DAT NOT UPDATED: COPY FAILED!");
    }
    close_message_box();
    show_end_banner();
    wipe_screen(0);
}
