// The dated keywords: whether a line is due, and how a due line moves on.
//
// A date is month, day and a four-digit year: 01-09-1995, 1-09-1995, 01-9-1995, 1-9-1995, or with
// two-digit month and day any single character in place of either hyphen (01/09/1995). A date
// text of any other shape, or out of range, is not guessed at: its section stays off, its line
// unchanged, and the user is told.
#include "platform/platform.h"
#include "rotaplan/scheduler.h"
#include "services/screen/dialogue.h"
#include "services/system/runtime.h"

namespace {

constexpr int16_t shown_date_limit = 24; // of a date text quoted in a warning

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

int16_t two_digits(const char* text) {
    return static_cast<int16_t>((text[0] - '0') * 10 + (text[1] - '0'));
}

// The date text is of one of the five forms: month and day of one or two digits, each followed
// by a separator, then four year digits and no fifth. Only when month and day both have two digits
// may the separators be other than hyphens ("01/9-1995" or "0109-1995" is none of them).
bool date_of_a_form(const char* text) {
    int16_t i = 0;
    bool one_digit_part = false;
    bool hyphens = true;
    for (int16_t part = 0; part < 2; ++part) {
        if (!is_digit(text[i])) return false;
        if (text[i + 1] == '-') {
            one_digit_part = true;
            i = static_cast<int16_t>(i + 2);
            continue;
        }
        if (!is_digit(text[i + 1]) || text[i + 2] == 0) return false;
        if (text[i + 2] != '-') hyphens = false;
        i = static_cast<int16_t>(i + 3);
    }
    if (one_digit_part && !hyphens) return false;
    for (int16_t k = 0; k < 4; ++k)
        if (!is_digit(text[i + k])) return false;
    return !is_digit(text[i + 4]);
}

// d, the date text brought to two-digit month and day (MM?DD?YYYY), holds a month, day and year
// that a DateValue holds and orders correctly.
bool readable_date(const char* text, const char* d) {
    if (!date_of_a_form(text)) return false;
    int16_t month = two_digits(d);
    int16_t day = two_digits(d + 3);
    int16_t year = static_cast<int16_t>(two_digits(d + 6) * 100 + two_digits(d + 8));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 1980 && year <= 2107;
}

void warn_unreadable_date() {
    char* text = take_work_buffer();
    char* quoted = take_work_buffer();
    const char* shown = scheduler.first_space > 0 ? scheduler.date_text : "";
    assign_string(text, ": DATE NOT READABLE: ");
    quote_for_message(quoted, shown, shown_date_limit);
    append_string(quoted, text);
    add_line_message(severity_warning, "<RED>LINE ", scheduler.line_number, text);
    give_work_buffer(quoted);
    give_work_buffer(text);
}

// A date moved on by one period of a month or a year.
DateValue one_period_on(DateValue date, uint8_t period) {
    return period == period_month ? add_months(date, 1) : add_years(date, 1);
}

constexpr int16_t first_year = 1980;

// Days of a month as add_days counts them: every fourth year from 1980 a leap year.
int16_t days_in_month(int16_t month, int16_t year) {
    static const uint8_t lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year - first_year) & 3) == 0) return 29;
    return lengths[month - 1];
}

// Days from 01-01-1980 to a date whose day its month has.
int32_t day_number(DateValue date) {
    int16_t year = date_year(date);
    int32_t years = year - first_year;
    int32_t days = years * 365 + (years + 3) / 4;
    for (int16_t m = 1; m < date_month(date); ++m)
        days += days_in_month(m, year);
    return days + date_day(date) - 1;
}

// The date of a day number, in 1980 to 2107.
DateValue day_date(int32_t days) {
    int16_t year = first_year;
    for (;;) {
        int32_t length = ((year - first_year) & 3) == 0 ? 366 : 365;
        if (days < length) break;
        days -= length;
        ++year;
    }
    int16_t month = 1;
    while (days >= days_in_month(month, year))
        days -= days_in_month(month++, year);
    return pack_date(year, month, static_cast<int16_t>(days + 1));
}

// The due date moved on by whole days or weeks to the first after today, in one step: the same
// date as the steps of one period each, as days add up exactly. The first step is taken as one,
// so that a day its month does not have (02-30) moves on as add_days moves it. False, the due
// date left at the last step before it, when the next date would be after 2107.
bool move_by_days(int16_t period) {
    Scheduler& s = scheduler;
    const int32_t last_day = day_number(pack_date(2107, 12, 31));
    DateValue next = add_days(s.due_date, period);
    if (next <= s.due_date) return false;
    if (next > s.today) {
        s.due_date = next;
        return true;
    }
    int32_t from = day_number(next);
    int32_t steps = (day_number(s.today) - from) / period + 1;
    int32_t later = from + steps * period;
    if (later > last_day) {
        s.due_date = day_date(later - period);
        return false;
    }
    s.due_date = day_date(later);
    return true;
}

// The date text as it is usually written, MM-DD-YYYY and nothing after it: already in the form
// bring_to_two_digits gives.
bool usual_form(const char* text) {
    for (int16_t i = 0; i < 10; ++i)
        if ((i == 2 || i == 5) ? text[i] != '-' : !is_digit(text[i])) return false;
    return text[10] == 0;
}

// d := the date text upper-cased with a one-digit month and day given a leading zero (MM?DD?...).
void bring_to_two_digits(char* d, const char* text) {
    char* t = take_work_buffer();
    upcase(d, text);
    if (string_pos("-", d) == 2) {
        assign_string(t, "0");
        append_string(d, t);
        assign_string(d, t);
    }
    char* m = take_work_buffer();
    string_mid(m, d, 1, 2);
    string_mid(t, d, 4, 8);
    if (string_pos("-", t) == 2) {
        assign_string(d, "0");
        append_string(t, d);
        assign_string(t, d);
    }
    assign_string(d, m);
    append_string("-", d);
    append_string(t, d);
    give_work_buffer(m);
    give_work_buffer(t);
}

} // namespace

void read_today() {
    // A year a DateValue does not hold would be read as another (2300 as 2044), and every due
    // line moved to a date of that year: with such a clock no dated section runs or moves.
    uint16_t year = 0;
    uint8_t month = 0, day = 0;
    dos_get_date(&year, &month, &day);
    scheduler.today_readable = year >= 1980 && year <= 2107;
    scheduler.today = date_today();
    if (!scheduler.today_readable)
        show_message(severity_warning,
                     "<RED>TODAY'S DATE IS NOT IN 1980 TO 2107: NO DATED SECTION RUNS");
}

int16_t read_date(const char* text, DateValue* date) {
    char* d = take_work_buffer();
    if (usual_form(text))
        copy_string(text, d);
    else
        bring_to_two_digits(d, text);
    int16_t readable = readable_date(text, d) ? 1 : 0;
    if (readable) *date = text_to_date(d);
    give_work_buffer(d);
    return readable;
}

void check_due() {
    Scheduler& s = scheduler;
    s.section_on = 0;
    string_mid(s.date_text, s.current_line, static_cast<int16_t>(s.first_space + 1),
               date_text_limit);
    trim_both(s.date_text, s.date_text);
    s.date_readable = s.first_space > 0 && read_date(s.date_text, &s.due_date);
    if (s.date_readable) {
        if (s.due_date <= s.today && s.today_readable) s.section_on = 1;
    } else {
        warn_unreadable_date();
    }
}

void advance_date(int16_t keyword) {
    Scheduler& s = scheduler;
    uint8_t period = keyword_table[keyword].period;
    if (period == period_once) {
        assign_string(s.current_line, "*OLD    ");
        append_string(s.date_text, s.current_line);
        s.next_form = next_old;
        show_message(severity_note, "<RED> *DATE RESET TO *OLD!!");
        return;
    }
    bool moved = true;
    if (period == period_day || period == period_week) {
        moved = move_by_days(period == period_day ? 1 : 7);
    } else {
        do {
            DateValue next = one_period_on(s.due_date, period);
            moved = next > s.due_date;
            if (moved) s.due_date = next;
        } while (moved && s.due_date <= s.today);
    }
    if (!moved) {
        // Beyond 12-31-2107 a date wraps below every other and the steps would never end.
        add_line_message(severity_warning, "<RED>LINE ", s.line_number,
                         ": NEXT DATE AFTER 2107: LINE KEPT");
        return;
    }
    char date[11];
    date_to_text(date, s.due_date);
    assign_string(s.current_line, s.keyword);
    append_string("    ", s.current_line);
    append_string(date, s.current_line);
    s.next_form = next_rewritten;
}
