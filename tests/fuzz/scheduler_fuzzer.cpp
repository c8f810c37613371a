// Fuzzes the scheduler's whole pass over a data file, menus included, and checks it against a
// model of the data file's rules: every line read, classified, dated, written to ROTAPLAN.TMP and
// ROTAPLAN.BAT. The banners, the wipes and the closing copy are left out (they do not read the
// file); the copy is done by the fuzzer, and a second run the same day must change nothing.
//
// Input: two bytes of today (days after 01-01-1980), eight menu answers (each taken modulo 7: 0
// and 6 are no pick), then the values of the variables A and B and the data file, cut at the byte
// 01h.
//
// What is checked, line by line of the data file as the line model cuts it:
// - ROTAPLAN.TMP has as many lines, each the data line without its leading blanks, or, for a due
//   dated line, the keyword moved on to a date after today and no more than one period after it
//   (whole days and weeks from the old date), or "*OLD" and the date text;
// - a dated line is due exactly when its date is readable and today or earlier;
// - ROTAPLAN.BAT holds the job lines of the sections that are on, in order: a line without "%"
//   or "~" exactly as it stands without its leading blanks, one with them as some line;
// - the second run over ROTAPLAN.TMP the same day writes ROTAPLAN.TMP byte for byte again.
#include "fuzz_machine.h"
#include "platform/platform.h"
#include "rotaplan/scheduler.h"
#include "services/screen/dialogue.h"
#include "services/screen/screen.h"
#include "services/system/bytes.h"
#include "services/system/text_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

Scheduler scheduler;

namespace {

uint8_t menu_answers[8];
int menus_asked = 0;
// The menus of a run as the user answered them: a pick, and the option picked, trimmed.
using Pick = std::pair<bool, std::string>;
std::vector<Pick> recorded_picks;
std::string picked_text; // of the last menu of the model
bool picked = false;

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string trim_left_blanks(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && is_blank(text[i]))
        ++i;
    return text.substr(i);
}

std::string trim_blanks(const std::string& text) {
    std::string left = trim_left_blanks(text);
    size_t n = left.size();
    while (n > 0 && is_blank(left[n - 1]))
        --n;
    return left.substr(0, n);
}

// ---- The calendar, counted in days ----------------------------------------------------------

struct Day {
    int year, month, day;
};

// The DOS calendar: a leap year every fourth year from 1980, 2100 included.
int month_days(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && year % 4 == 0 ? 29 : days[month - 1];
}

// Days since 01-01-1980 of a date of 1980 to 2107 (month and day in range).
long day_number(Day d) {
    long n = 0;
    for (int y = 1980; y < d.year; ++y)
        n += y % 4 == 0 ? 366 : 365;
    for (int m = 1; m < d.month; ++m)
        n += month_days(d.year, m);
    return n + d.day - 1;
}

Day from_day_number(long n) {
    Day d{1980, 1, 1};
    while (n >= (d.year % 4 == 0 ? 366 : 365))
        n -= d.year++ % 4 == 0 ? 366 : 365;
    while (n >= month_days(d.year, d.month))
        n -= month_days(d.year, d.month++);
    d.day = static_cast<int>(n) + 1;
    return d;
}

bool real_date(Day d) {
    return d.year >= 1980 && d.year <= 2107 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= month_days(d.year, d.month);
}

long order(Day d) {
    return (d.year * 13L + d.month) * 32L + d.day;
}

bool digits(const std::string& t, size_t at, size_t count) {
    if (at + count > t.size()) return false;
    for (size_t i = at; i < at + count; ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}

int number(const std::string& t, size_t at, size_t count) {
    return std::stoi(t.substr(at, count));
}

// A date text of one of the five forms (month, day, four-digit year; any separators between
// two-digit parts, hyphens after a one-digit one) and in range, or false.
bool read_date(const std::string& t, Day* d) {
    auto year_at = [&](size_t at) {
        if (!digits(t, at, 4) || digits(t, at + 4, 1)) return false;
        d->year = number(t, at, 4);
        return true;
    };
    bool found = false;
    if (digits(t, 0, 2) && t.size() > 5 && digits(t, 3, 2) && year_at(6)) {
        d->month = number(t, 0, 2);
        d->day = number(t, 3, 2);
        found = true;
    }
    if (!found) {
        for (size_t m = 1; m <= 2 && !found; ++m)
            for (size_t n = 1; n <= 2 && !found; ++n) {
                if (m == 2 && n == 2) continue;
                if (!digits(t, 0, m) || t.size() <= m || t[m] != '-') continue;
                if (!digits(t, m + 1, n) || t.size() <= m + 1 + n || t[m + 1 + n] != '-') continue;
                if (!year_at(m + n + 2)) continue;
                d->month = number(t, 0, m);
                d->day = number(t, m + 1, n);
                found = true;
            }
    }
    return found && d->month >= 1 && d->month <= 12 && d->day >= 1 && d->day <= 31 &&
           d->year >= 1980 && d->year <= 2107;
}

// ---- The line model ---------------------------------------------------------------------------

// The data file's lines: each ends at a carriage return and line feed, a line feed alone or a
// carriage return alone; reading ends at the data's end or at a line that begins with Ctrl-Z.
std::vector<std::string> data_lines(const std::string& data) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < data.size() && data[i] != 26) {
        size_t end = data.find_first_of("\r\n", i);
        if (end == std::string::npos) {
            lines.push_back(data.substr(i));
            break;
        }
        lines.push_back(data.substr(i, end - i));
        i = end + 1;
        if (data[end] == '\r' && i < data.size() && data[i] == '\n') ++i;
    }
    return lines;
}

// The file's lines as written (each ended by CR LF), or a broken promise.
std::vector<std::string> written_lines(const std::string& file, const char* name) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < file.size()) {
        size_t end = file.find("\r\n", i);
        promise(end != std::string::npos, name);
        lines.push_back(file.substr(i, end - i));
        i = end + 2;
    }
    return lines;
}

std::string file_text(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The line as the scheduler sees it: its first 121 characters expanded, leading blanks off. A
// longer line is read from after its leading run of text that expands to blanks alone (blanks, a
// tilde before a blank, two percent signs), so that its blanks do not change what it means.
std::string normalised(const std::string& raw) {
    StringValue line;
    StringValue source;
    size_t from = 0;
    while (raw.size() > 121 && from < raw.size()) {
        char next = from + 1 < raw.size() ? raw[from + 1] : '\0';
        if (is_blank(raw[from]))
            ++from;
        else if ((raw[from] == '~' && is_blank(next)) || (raw[from] == '%' && next == '%'))
            from += 2;
        else
            break;
    }
    std::string first = raw.substr(from, 121);
    std::memcpy(source, first.c_str(), first.size() + 1);
    trim_left(line, source);
    return line;
}

const char* const keyword_names[] = {"*DAILY", "*WEEKLY", "*MONTHLY", "*YEARLY", "*DATE", "*END",
                                     "*OLD",   "*PASS",   "*CHOICE",  "*READ",   "MENU"};

// The steps of the line's reading go through the string services as the rules name them, each of
// which expands its texts again; the strings fuzzer checks those.

// The keyword of the normalised line, and the position of its first space (0 for none).
int keyword_of(const std::string& line, int16_t* space) {
    StringValue candidate;
    *space = string_pos(" ", line.c_str());
    if (*space > 0)
        string_mid(candidate, line.c_str(), 1, *space);
    else
        assign_string(candidate, line.c_str());
    trim_right(candidate, candidate);
    upcase(candidate, candidate);
    // Compared exactly, as both texts expand: a keyword is its own expansion, so the candidate's
    // is taken once and held against each name as it stands.
    char word[work_buffer_size];
    expand_text(1, word, candidate);
    for (int k = 0; k < keyword_none; ++k)
        if (same_bytes(word, keyword_names[k])) return k;
    return keyword_none;
}

// The date text of a dated line: at most 71 characters after the first space, trimmed.
std::string date_text_of(const std::string& line, int16_t space) {
    StringValue text;
    string_mid(text, line.c_str(), static_cast<int16_t>(space + 1), 71);
    trim_both(text, text);
    return text;
}

// A "MENU" line names the option picked: its text without "MENU", trimmed, equals it exactly.
bool names_pick(const std::string& line, const std::string& pick) {
    StringValue wanted;
    trim_left(wanted, line.c_str());
    remove_text(wanted, "MENU", wanted);
    trim_both(wanted, wanted);
    return compare_exact(wanted, pick.c_str()) == 0;
}

bool plain(const std::string& raw) {
    return raw.find('%') == std::string::npos && raw.find('~') == std::string::npos;
}

// The period of a keyword in days at most, and whether whole periods are whole days.
int longest_period(int keyword, int* exact_days) {
    *exact_days = keyword == keyword_daily ? 1 : keyword == keyword_weekly ? 7 : 0;
    if (keyword == keyword_daily) return 1;
    if (keyword == keyword_weekly) return 7;
    if (keyword == keyword_monthly) return 31;
    return 366;
}

// A rewritten period line: "KEYWORD    MM-DD-YYYY" with the date after today, no more than one
// period after it, and whole days or weeks after the old date.
bool moved_on(const std::string& next, int keyword, Day old, Day today) {
    std::string head = std::string(keyword_names[keyword]) + "    ";
    if (next.size() != head.size() + 10 || next.compare(0, head.size(), head) != 0) return false;
    std::string date = next.substr(head.size());
    if (!digits(date, 0, 2) || date[2] != '-' || !digits(date, 3, 2) || date[5] != '-' ||
        !digits(date, 6, 4))
        return false;
    Day d{number(date, 6, 4), number(date, 0, 2), number(date, 3, 2)};
    // A year on changes only the year: February 29 stays in every year, and so does a day past
    // its month's end that the old date read as (02-30, 04-31).
    bool day_kept = keyword == keyword_yearly && d.month == old.month && d.day == old.day &&
                    d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31;
    if (!real_date(d) && !day_kept) return false;
    int exact = 0;
    long period = longest_period(keyword, &exact);
    long ahead = day_number(d) - day_number(today);
    if (ahead < 1 || ahead > period) return false;
    if (exact && real_date(old) && (day_number(d) - day_number(old)) % exact != 0) return false;
    return true;
}

// Checks one run: the data file it read, the two files it wrote, today.
void check_run(const std::string& data, Day today) {
    std::vector<std::string> lines = data_lines(data);
    std::vector<std::string> next =
        written_lines(file_text("ROTAPLAN.TMP"), "ROTAPLAN.TMP holds a line without CR LF");
    std::vector<std::string> batch =
        // The jobs take the name ROTAPLAN.BAT only in the closing, which the fuzzer leaves out.
        written_lines(file_text(batch_side_name), "ROTAPLAN.BAT holds a line without CR LF");
    promise(next.size() == lines.size(), "ROTAPLAN.TMP has as many lines as ROTAPLAN.DAT");
    long last_day = day_number({2107, 12, 31});

    bool on = false;
    size_t batch_at = 0;    // the next line of ROTAPLAN.BAT to be matched
    size_t batch_fixed = 0; // job lines that must be there
    size_t batch_loose = 0; // job lines that may be there (expanded, or too long)
    picked = false;
    const std::vector<Pick>& picks = recorded_picks;
    size_t pick_at = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& raw = lines[i];
        std::string as_written = trim_left_blanks(raw);
        // A Ctrl-Z after blanks keeps them: at the start of a line it would end the data file.
        if (!as_written.empty() && as_written[0] == 26) as_written = raw;
        std::string line = normalised(raw);
        int16_t space = 0;
        int keyword = keyword_of(line, &space);
        bool rewritten = false;
        if (keyword <= keyword_date) {
            Day due{};
            std::string date_text = date_text_of(line, space);
            bool readable = space > 0 && read_date(date_text, &due);
            on = readable && order(due) <= order(today);
            if (on && keyword == keyword_date) {
                promise(next[i].compare(0, 8, "*OLD    ") == 0, "a due *DATE line becomes *OLD");
                if (plain(raw) && raw.size() <= 121) {
                    // The whole text after the date, not only the 71 characters read for it,
                    // and past a zero byte, where the string services' reading of it ends:
                    // the data file loses none of the user's words. Its trailing blanks go,
                    // but for a line holding a zero byte, whose bytes are copied as they stand.
                    std::string tail =
                        trim_left_blanks(as_written.substr(static_cast<size_t>(space)));
                    if (as_written.find('\0') == std::string::npos) tail = trim_blanks(tail);
                    promise(next[i] == "*OLD    " + tail,
                            "a due *DATE line keeps its date text after *OLD");
                }
                rewritten = true;
            } else if (on) {
                int exact = 0;
                bool past_2107 = day_number(today) + longest_period(keyword, &exact) > last_day;
                rewritten = !(past_2107 && next[i] == as_written);
                if (rewritten)
                    promise(moved_on(next[i], keyword, due, today),
                            "a due period line moves on to no more than one period after today");
            }
        } else if (keyword == keyword_end || keyword == keyword_old) {
            on = false;
        } else if (keyword == keyword_pass) {
            on = true;
        } else if (keyword == keyword_choice || keyword == keyword_read) {
            on = false;
            promise(pick_at < picks.size(), "every menu line asks the user");
            picked = picks[pick_at].first;
            picked_text = picks[pick_at].second;
            ++pick_at;
        } else if (keyword == keyword_menu) {
            on = false;
            if (picked) on = names_pick(line, picked_text);
        } else if (on) {
            std::string job = as_written.substr(0, as_written.find('\0')); // a text ends at 0
            if (job.find('\x1a') != std::string::npos && plain(raw)) {
                // A batch file stops reading at a Ctrl-Z: such a job is left out (and counted
                // neither way, so that ROTAPLAN.BAT may not hold it). Where the Ctrl-Z lies in
                // a variable's name ("%\x1aPATH%"), the expanded job holds none and may be there.
            } else if (plain(raw) && raw.size() <= 121) {
                ++batch_fixed;
                while (batch_at < batch.size() && batch[batch_at] != job)
                    ++batch_at;
                promise(batch_at < batch.size(),
                        "a job line of a section that is on reaches ROTAPLAN.BAT, in order");
                ++batch_at;
            } else {
                ++batch_loose;
            }
        }
        if (!rewritten)
            promise(next[i] == as_written,
                    "a line that is not due reaches ROTAPLAN.TMP as written, leading blanks off");
    }
    if (getenv("FUZZ_DEBUG"))
        promise(pick_at == picks.size(), "no menu is asked but by a menu line");
    promise(batch.size() >= batch_fixed && batch.size() <= batch_fixed + batch_loose,
            "ROTAPLAN.BAT holds the job lines of the sections that are on and nothing else");
}

} // namespace

int program_main() {
    return 0;
}

namespace {

// The messages of a run: the first ones drawn into the box, which takes them as the user sees
// them; the box scrolls the same way at every line after, so the rest are only counted (drawing
// each of the thousands a long data file brings would be most of the run).
constexpr int messages_drawn = 40;
int messages_shown = 0;

void box_message(uint8_t, const char* text) {
    if (messages_shown++ < messages_drawn) add_message_line(text);
}

// The user's answer: the next of the input's, noted with the option it picks.
int16_t fuzz_menu() {
    int16_t answer = static_cast<int16_t>(menu_answers[menus_asked++ % 8] % 7);
    if (answer >= 1 && answer <= menu_option_count) {
        std::string option = string_element(scheduler.menu_options, answer);
        recorded_picks.emplace_back(true, trim_blanks(option));
    } else {
        recorded_picks.emplace_back(false, "");
    }
    return answer;
}

const PassHooks fuzz_hooks = {box_message, fuzz_menu, nullptr, nullptr};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    start_fuzz_machine(argc, argv);
    detect_screen();
    use_screen_output();
    return 0;
}

namespace {

void run_once(DateValue today) {
    scheduler = Scheduler{};
    scheduler.hooks = &fuzz_hooks;
    scheduler.menu_header = allocate_string_array(menu_header_lines);
    scheduler.menu_options = allocate_string_array(menu_option_count);
    menus_asked = 0;
    messages_shown = 0;
    recorded_picks.clear();
    reset_menu();
    open_message_box("Message box...", 18, 10, 60, 8);
    scheduler.today = today;
    scheduler.today_readable = 1; // a day the fuzzer chose, inside the years a date holds
    open_scheduler_files();
    reading_loop();
    close_scheduler_files();
    close_message_box();
    close_all_files();
    release_block(scheduler.menu_header.elements);
    release_block(scheduler.menu_options.elements);
}

// A value as a DOS environment holds it: no line end (SET ends at one), at most 120 characters.
std::string environment_value(const std::string& piece) {
    std::string value = as_text(piece, 120);
    value.erase(
        std::remove_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }),
        value.end());
    return value;
}

void write_file(const char* name, const std::string& bytes) {
    FILE* f = std::fopen(name, "wb");
    promise(f != nullptr, "the fuzzer can write its data file");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 10) return -1;
    Day today = from_day_number((data[0] | data[1] << 8) % 46000);
    std::memcpy(menu_answers, data + 2, 8);
    std::vector<std::string> pieces = cut_input(data + 10, size - 10, '\x01', 3);
    std::string a = "A=" + environment_value(pieces[0]);
    std::string b = "B=" + environment_value(pieces[1]);
    const char* environment[] = {a.c_str(), b.c_str(), "PATH=C:\\", nullptr};
    host_set_environment(environment);
    DateValue value = pack_date(static_cast<int16_t>(today.year), static_cast<int16_t>(today.month),
                                static_cast<int16_t>(today.day));

    write_file("ROTAPLAN.DAT", pieces[2]);
    run_once(value);
    check_run(pieces[2], today);

    // The closing copy, then the second run of the day: nothing more is due.
    std::string next = file_text("ROTAPLAN.TMP");
    write_file("ROTAPLAN.DAT", next);
    run_once(value);
    check_run(next, today);
    promise(file_text("ROTAPLAN.TMP") == next, "a second run the same day changes nothing");
    return 0;
}
