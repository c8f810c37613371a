// The opening and the closing of a run: wipes, banners, tunes, and the copy that carries the
// rewritten data file into the next run, checked.
#include "platform/platform.h"
#include "rotaplan/scheduler.h"
#include "services/screen/dialogue.h"
#include "services/screen/screen.h"
#include "services/screen/timing.h"
#include "services/system/command.h"
#include "services/system/runtime.h"

namespace {

// About five seconds to read why the data file was not updated; a key goes on at once.
constexpr uint16_t failure_pause_ticks = 91;

// What ROTAPLAN.BAT holds after a failed update: a line that runs no job and says so.
constexpr const char* telling_line = "ECHO ROTAPLAN.DAT NOT UPDATED: NO JOB RUN\r\n";

// What the user is told when the data file is left as it was.
const char* blocked_message(uint8_t block) {
    switch (block) {
    case data_unreadable:
        return "<RED>ROTAPLAN.DAT NOT UPDATED: IT COULD NOT BE READ!";
    case next_not_created:
        return "<RED>ROTAPLAN.DAT NOT UPDATED: ROTAPLAN.TMP NOT CREATED!";
    case next_incomplete:
        return "<RED>ROTAPLAN.DAT NOT UPDATED: WRITE TO ROTAPLAN.TMP FAILED!";
    case batch_not_created:
    case batch_not_placed:
        return "<RED>ROTAPLAN.DAT NOT UPDATED: ROTAPLAN.BAT NOT CREATED!";
    case batch_incomplete:
        return "<RED>ROTAPLAN.DAT NOT UPDATED: WRITE TO ROTAPLAN.BAT FAILED!";
    default:
        return nullptr;
    }
}

// Creates a file holding text; 1 when all of it is there.
int16_t write_whole_file(const char* name, const char* text) {
    TextFile& file = scheduler.batch_file; // closed by now
    if (!open_text_file(name, "w", &file)) return 0;
    int16_t length = string_length(text);
    int16_t written = length == 0 ? 0 : write_text(2, text, length, &file);
    return close_text_file(&file) && written == length;
}

// The data file did not move on, so every job of this run comes due again on the next: none may
// run now, or it would run twice. ROTAPLAN.BAT only tells so, written beside and renamed in like
// the jobs; when that fails too (a full disk) it is emptied where it stands.
void leave_telling_batch() {
    // Erased first, not emptied by its creation: on a full disk image in DOSBox, a file emptied
    // that way and then renamed was seen to share its cluster with the next file created.
    dos_delete_file(batch_side_name);
    if (write_whole_file(batch_side_name, telling_line) &&
        dos_rename_file(batch_side_name, "ROTAPLAN.BAT") == dos_ok)
        return;
    dos_delete_file(batch_side_name);
    uint16_t handle = 0;
    if (dos_create_file("ROTAPLAN.BAT", attribute_normal, &handle) == dos_ok)
        dos_close_file(handle);
}

// A failed update is told in red, seen (alarm and a pause before the end banner clears the box),
// and left behind in ROTAPLAN.ERR for the calling batch file to test; the file holds the reason
// when the disk has room for it.
void tell_failure(const char* message) {
    show_message(severity_loss, message);
    show_message(severity_loss, "<RED>NO JOB RUN: THEY COME DUE AGAIN ON THE NEXT RUN");
    leave_telling_batch();
    char* line = take_work_buffer();
    assign_string(line, message + 5); // without its colour tag
    append_string("\r\n", line);
    if (!write_whole_file(failure_name, line)) {
        uint16_t handle = 0;
        if (dos_create_file(failure_name, attribute_normal, &handle) == dos_ok)
            dos_close_file(handle);
    }
    give_work_buffer(line);
    alarm_tune();
    wait_ticks_or_key(failure_pause_ticks);
}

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
    Scheduler& s = scheduler;
    // A data file that was not read whole, or a next version or batch file that is not complete,
    // would lose lines or move dates of jobs that never ran: the copy is left out then. The jobs
    // take the name ROTAPLAN.BAT before the copy, so that a data file that moves on always has
    // its jobs in place.
    if (s.update_block == update_allowed &&
        dos_rename_file(batch_side_name, "ROTAPLAN.BAT") != dos_ok)
        block_update(batch_not_placed);
    const char* failure = blocked_message(s.update_block);
    if (s.update_block == update_allowed) {
        redirect_output("NUL", 0);
        use_dos_output();
        run_command(" COPY ROTAPLAN.TMP ROTAPLAN.DAT ", launch_execute);
        detect_screen();
        use_screen_output();
        end_redirect();
        // The interpreter's word went to NUL, and a full disk can stop its copy part way or
        // before it starts: the data file is updated only when it now holds the next version.
        if (!files_equal("ROTAPLAN.TMP", "ROTAPLAN.DAT"))
            failure = "<RED>ROTAPLAN.DAT NOT UPDATED: COPY FAILED!";
    }
    if (failure)
        tell_failure(failure);
    else
        dos_delete_file(failure_name);
    close_message_box();
    show_end_banner();
    wipe_screen(0);
}
