// The table of due dates: for each dated line, the next days on which its section comes due when
// the scheduler is started once every day from the preview's date on. Each next day is found by
// the scheduler's own rule for moving a due line on (catch-up, month ends, the 2107 limit), so
// the table shows what runs will do.
#include "checker/checker.h"

#include "rotaplan/scheduler.h"
#include "services/system/bytes.h"

namespace {

constexpr int16_t dates_per_row = 5; // 11 columns each, after the line number and the keyword

void say_day(DateValue date) {
    char text[11];
    date_to_text(text, date);
    say(" ");
    say_text(text);
}

} // namespace

void due_table_row(int16_t keyword, DateValue date, int16_t count) {
    Scheduler& s = scheduler;
    // The line as the run leaves it, put back after the simulated days.
    StringValue line = {};
    copy_bytes(line, s.current_line, sizeof line);
    DateValue today = s.today;
    DateValue due = s.due_date;
    uint8_t form = s.next_form;

    say_number(s.line_number, 6);
    say("  <WHITE>");
    say(keyword_text(keyword));
    for (int16_t pad = static_cast<int16_t>(string_length(keyword_text(keyword))); pad < 8; ++pad)
        say(" ");
    // A date that has come is due on the first run, whatever it is; a later one on its own day.
    DateValue day = date <= today ? today : date;
    DateValue line_date = date;
    for (int16_t k = 1; k <= count; ++k) {
        if (k > 1 && (k - 1) % dates_per_row == 0) {
            end_line();
            say("                "); // under the first date
        }
        say_day(day);
        if (keyword == keyword_date) {
            say("  <WHITE>then *OLD, never again");
            break;
        }
        // That day's run moves the line on to its next date after that day.
        s.today = day;
        s.due_date = line_date;
        s.next_form = next_as_written;
        advance_date(keyword);
        if (s.next_form != next_rewritten) {
            say("  <RED>no date after 2107");
            break;
        }
        day = s.due_date;
        line_date = s.due_date;
    }
    end_line();
    copy_bytes(s.current_line, line, sizeof line);
    s.today = today;
    s.due_date = due;
    s.next_form = form;
}
