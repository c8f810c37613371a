// The scheduler's data file, previewed: the scheduler's own pass runs over it four times with
// preview hooks (the lines as it reads them, the warnings, ROTAPLAN.BAT, the new data file), so
// that what is shown is what a run on that date does. No file is written, no menu shown.
#include "checker/checker.h"

#include "rotaplan/scheduler.h"
#include "services/system/bytes.h"
#include "services/system/runtime.h"

Scheduler scheduler;

namespace {

constexpr uint8_t end_of_text = 0x1A;
constexpr int16_t kept_messages = 4;     // of one line, for its entry in the listing
constexpr int16_t longest_keyword = 8;   // "*MONTHLY"
constexpr int16_t misspelling_reach = 2; // letters changed, added or dropped

enum Pass : uint8_t { pass_setup, pass_lines, pass_warnings, pass_batch, pass_next, pass_due };

// What the check knows while the pass runs.
struct PlanCheck {
    const char* file_name; // the data file
    uint8_t pass;          // which of the four passes is running
    int16_t pick;          // the option a menu is answered with
    int16_t due_count;     // due dates per line in the table (0: no table)
    int16_t worst;         // the worst Finding so far
    uint32_t warnings;     // warnings shown
    uint8_t menu_seen;     // a "*CHOICE" or "*READ" line came before
    uint8_t line_to_batch; // the current line went to ROTAPLAN.BAT
    uint8_t date_kept;     // read_date holds the current line\'s date
    DateValue read_date;   // the date read, before it is moved on
    int16_t message_count; // messages of the current line
    char* messages;        // and their texts, work_buffer_size bytes each
};

PlanCheck plan;

void worse(int16_t finding) {
    if (finding > plan.worst) plan.worst = finding;
}

// What a message of the pass is worth to the user: a note needs nothing, a warning a look, a
// job left out of ROTAPLAN.BAT stops the check.
int16_t message_finding(uint8_t severity) {
    if (severity == severity_loss) return finding_stop;
    return severity == severity_warning ? finding_warning : finding_clean;
}

// ---- Warnings of the checker's own -------------------------------------------------------------

void warning_start() {
    ++plan.warnings;
    say("<RED>");
    say_number(scheduler.line_number, 6);
    say("  ");
}

// Letters to change, add or drop to turn a into b (both short; upper-cased a).
int16_t distance(const char* a, int16_t length_a, const char* b) {
    int16_t length_b = static_cast<int16_t>(string_length(b));
    int16_t row[longest_keyword + 3];
    for (int16_t j = 0; j <= length_b; ++j)
        row[j] = j;
    for (int16_t i = 1; i <= length_a; ++i) {
        int16_t diagonal = row[0];
        row[0] = i;
        char c = a[i - 1] >= 'a' && a[i - 1] <= 'z' ? static_cast<char>(a[i - 1] - 32) : a[i - 1];
        for (int16_t j = 1; j <= length_b; ++j) {
            int16_t kept = row[j];
            int16_t best = static_cast<int16_t>(diagonal + (c == b[j - 1] ? 0 : 1));
            if (row[j] + 1 < best) best = static_cast<int16_t>(row[j] + 1);
            if (row[j - 1] + 1 < best) best = static_cast<int16_t>(row[j - 1] + 1);
            row[j] = best;
            diagonal = kept;
        }
    }
    return row[length_b];
}

// The job line whose first word was meant as a keyword: a keyword with a tab after it, or a
// word with an asterisk close to a keyword's spelling.
void warn_keyword_like(const char* line) {
    int16_t word = 0;
    while (line[word] && line[word] != ' ' && line[word] != '\t')
        ++word;
    for (int16_t k = keyword_daily; k < keyword_none; ++k) {
        if (line[word] == '\t' && same_word(line, keyword_text(k), word)) {
            warning_start();
            say_raw(line, static_cast<uint16_t>(word));
            say(" IS FOLLOWED BY A TAB: READ AS A JOB LINE (ONLY A SPACE ENDS A KEYWORD)");
            end_line();
            worse(finding_warning);
            return;
        }
    }
    if (line[0] != '*' || word > longest_keyword + misspelling_reach) return;
    for (int16_t k = keyword_daily; k < keyword_none; ++k) {
        if (keyword_text(k)[0] != '*' || distance(line, word, keyword_text(k)) > misspelling_reach)
            continue;
        warning_start();
        say_raw(line, static_cast<uint16_t>(word));
        say(" LOOKS LIKE A MISSPELT ");
        say(keyword_text(k));
        say(": READ AS A JOB LINE");
        end_line();
        worse(finding_warning);
        return;
    }
}

// A job line that reaches ROTAPLAN.BAT changed by the expansion of "%%" or "~NN": one warning
// for each of the two.
void warn_expanded_sequences(const char* line) {
    bool percents = false;
    bool codes = false;
    for (const char* p = line; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') percents = true;
        if (p[0] == '~' && p[1] >= '0' && p[1] <= '9') codes = true;
    }
    for (int16_t kind = 0; kind < 2; ++kind) {
        if (!(kind == 0 ? percents : codes)) continue;
        warning_start();
        // As it stands: its signs are what it names.
        say_text(kind == 0 ? "\"%%\" VANISHES" : "\"~NN\" BECOMES ONE CHARACTER");
        say(" IN ROTAPLAN.BAT; THE DATA FILE KEEPS IT");
        end_line();
        worse(finding_warning);
    }
}

void say_date(DateValue date) {
    char text[11];
    date_to_text(text, date);
    say_text(text);
}

// The days of a month; the years a DateValue holds run to 2107, and 2100 is no leap year.
int16_t days_of_month(int16_t month, int16_t year) {
    static const uint8_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && year % 4 == 0 && year != 2100) return 29;
    return month >= 1 && month <= 12 ? days[month - 1] : 31;
}

// A date the scheduler reads whose day its month does not have (02-30): it is taken as it stands.
void warn_impossible_day(DateValue date) {
    if (date_day(date) <= days_of_month(date_month(date), date_year(date))) return;
    warning_start();
    say_date(date);
    say(" IS A DAY ITS MONTH DOES NOT HAVE: THE SCHEDULER TAKES IT AS IT STANDS");
    end_line();
    worse(finding_warning);
}

// What a date the scheduler could not read lacks, and the five forms it reads.
void warn_date_forms() {
    warning_start();
    if (scheduler.first_space > 0 && scheduler.date_text[0])
        say("THE DATE IS NONE OF THE FIVE FORMS READ:");
    else
        say("NO DATE AFTER THE KEYWORD; THE FIVE FORMS READ:");
    end_line();
    say("        MM-DD-YYYY, M-DD-YYYY, MM-D-YYYY, M-D-YYYY, MM?DD?YYYY (? ANY ONE SIGN)");
    end_line();
}

// Each %NAME% of the line that the environment does not set now: it expands to nothing.
void warn_unset_names(const char* line) {
    char* name = take_work_buffer();
    for (int16_t i = 0; line[i];) {
        char next = line[i + 1];
        if (line[i] != '%' || next == 0 || next == ' ') {
            ++i;
            continue;
        }
        if (next == '%' || (next >= '0' && next <= '9')) {
            i = static_cast<int16_t>(i + 2);
            continue;
        }
        int16_t j = static_cast<int16_t>(i + 1);
        int16_t k = 0;
        while (line[j] && line[j] != '%' && k < work_buffer_size - 1)
            name[k++] = line[j++];
        if (line[j] != '%') break; // unclosed: the expansion drops the rest
        name[k] = 0;
        if (!find_env(name)) {
            warning_start();
            say_raw(line + i, static_cast<uint16_t>(k + 2));
            say(" IS NOT SET NOW: IT EXPANDS TO NOTHING");
            end_line();
            worse(finding_warning);
        }
        i = static_cast<int16_t>(j + 1);
    }
    give_work_buffer(name);
}

// A line ended by a carriage return with no line feed after it: what follows is the next line.
void warn_lone_return(TextFile* file) {
    if (!ended_by_lone_return(file)) return;
    warning_start();
    say("ENDS IN A CARRIAGE RETURN WITHOUT A LINE FEED: WHAT FOLLOWS IS THE NEXT LINE");
    end_line();
    worse(finding_warning);
}

// ---- The listing
// ---------------------------------------------------------------------------------

// How the scheduler read the line, in a few words.
void say_reading(int16_t keyword) {
    Scheduler& s = scheduler;
    if (keyword == keyword_none) {
        if (!s.section_on)
            say("<WHITE>job, section off");
        else if (plan.line_to_batch)
            say("<BRIGHT GREEN>job, to ROTAPLAN.BAT");
        else
            say("<RED>job, left out of ROTAPLAN.BAT");
        return;
    }
    say(s.section_on ? "<BRIGHT GREEN>" : "<WHITE>");
    say(keyword_text(keyword));
    if (keyword_dated(keyword)) {
        if (!s.date_readable) {
            say("<RED> date not readable, off");
            return;
        }
        say(" ");
        say_date(s.section_on ? plan.read_date : s.due_date);
        if (!s.section_on) {
            say(": not due, off");
        } else if (keyword == keyword_date) {
            say(": due, on; becomes *OLD");
        } else {
            say(": due, on; next ");
            say_date(s.due_date);
        }
    } else if (keyword == keyword_choice || keyword == keyword_read) {
        say(" menu:");
        for (int16_t k = 1; k <= menu_option_count; ++k) {
            const char* option = string_element(s.menu_options, k);
            if (!option[0]) continue;
            say(" ");
            say_number(static_cast<uint32_t>(k), 1);
            say("=");
            say_text(option);
        }
        say(s.chosen_option ? "; picked " : "; none picked");
        if (s.chosen_option) say_number(static_cast<uint32_t>(s.chosen_option), 1);
    } else {
        say(s.section_on ? ", section on" : ", section off");
    }
}

void list_line(int16_t keyword) {
    Scheduler& s = scheduler;
    say_number(s.line_number, 6);
    say("  ");
    say_reading(keyword);
    end_line();
    say("        <CYAN>| ");
    say_raw(s.raw_line, static_cast<uint16_t>(string_length(s.raw_line)));
    if (s.line_length > static_cast<uint32_t>(string_length(s.raw_line))) say("<CYAN>...");
    end_line();
    for (int16_t k = 0; k < plan.message_count; ++k) {
        say("        ");
        say(plan.messages + work_buffer_size * k);
        end_line();
    }
}

// ---- The preview hooks
// ---------------------------------------------------------------------------

// The scheduler's messages come here instead of to a message box.
void on_message(uint8_t severity, const char* text) {
    // A due line's message comes between the reading of its date and its moving on.
    if (!plan.date_kept) plan.read_date = scheduler.due_date;
    plan.date_kept = 1;
    int16_t finding = message_finding(severity);
    if (plan.pass == pass_lines && plan.message_count < kept_messages) {
        char* kept = plan.messages + work_buffer_size * plan.message_count++;
        uint16_t n = static_cast<uint16_t>(string_length(text));
        if (n > work_buffer_size - 1) n = work_buffer_size - 1;
        copy_bytes(kept, text, n);
        kept[n] = 0;
    }
    if (plan.pass == pass_warnings && finding != finding_clean) {
        ++plan.warnings;
        say_number(scheduler.line_number, 6);
        say("  ");
        say(text);
        end_line();
        worse(finding);
    }
}

void on_output(int16_t file, const char* bytes, uint16_t count) {
    if (file == 1) plan.line_to_batch = 1;
    if ((file == 1 && plan.pass == pass_batch) || (file == 2 && plan.pass == pass_next))
        say_raw(bytes, count);
}

void on_line_done(int16_t keyword) {
    Scheduler& s = scheduler;
    if (plan.pass == pass_lines) list_line(keyword);
    if (plan.pass == pass_warnings) {
        const char* line = s.raw_line;
        while (*line == ' ' || *line == '\t')
            ++line;
        if (keyword_dated(keyword) && s.date_readable)
            warn_impossible_day(s.section_on ? plan.read_date : s.due_date);
        if (keyword_dated(keyword) && !s.date_readable) warn_date_forms();
        warn_unset_names(line);
        warn_lone_return(&s.data_file);
        if (keyword == keyword_none) warn_keyword_like(line);
        if (keyword == keyword_none && plan.line_to_batch) warn_expanded_sequences(line);
        const char* advice = keyword == keyword_old ? old_line_advice() : nullptr;
        if (advice) {
            warning_start();
            say(advice);
            end_line();
            worse(finding_warning);
        }
        if (keyword == keyword_menu && !plan.menu_seen) {
            warning_start();
            say("MENU LINE WITH NO *CHOICE OR *READ BEFORE IT: ALWAYS OFF");
            end_line();
            worse(finding_warning);
        }
    }
    if (plan.pass == pass_due && keyword_dated(keyword) && s.date_readable)
        due_table_row(keyword, s.section_on ? plan.read_date : s.due_date, plan.due_count);
    if (keyword == keyword_choice || keyword == keyword_read) plan.menu_seen = 1;
    plan.line_to_batch = 0;
    plan.message_count = 0;
    plan.date_kept = 0;
}

// No menu is shown: every menu is answered with the pick given on the command line.
int16_t on_menu() {
    return plan.pick;
}

const PassHooks hooks = {on_message, on_menu, on_output, on_line_done};

// ---- The passes
// ----------------------------------------------------------------------------------

// One pass of the scheduler over the data file, from a fresh start; 0 when it cannot be opened.
int16_t run_pass(uint8_t pass) {
    Scheduler& s = scheduler;
    plan.pass = pass;
    plan.menu_seen = 0;
    plan.line_to_batch = 0;
    plan.message_count = 0;
    plan.date_kept = 0;
    reset_pass();
    if (!open_text_file(plan.file_name, "r", &s.data_file)) return 0;
    reading_loop();
    return 1;
}

// After the last pass: what stopped the reading early, and what that costs.
void check_end() {
    Scheduler& s = scheduler;
    TextFile& data = s.data_file;
    uint8_t byte = 0;
    if (data.position < data.size && read_bytes_at(&data, data.position, &byte, 1) == 1 &&
        byte == end_of_text && data.position + 1 < data.size) {
        say("<RED>A CTRL-Z ENDS THE DATA FILE AFTER LINE ");
        say_number(s.line_number, 1);
        say("<RED>: WHAT FOLLOWS IT IS DROPPED FROM THE NEW DATA FILE");
        end_line();
        worse(finding_stop);
    }
    close_scheduler_files();
    if (s.update_block != update_allowed) {
        say("<RED>THE DATA FILE COULD NOT BE READ TO ITS END: THE SCHEDULER WOULD NOT UPDATE IT");
        end_line();
        worse(finding_stop);
    }
}

void heading(const char* text) {
    end_line();
    say(text);
    end_line();
}

// today := the date given, read by the scheduler's own date rules; 0 when they cannot read it.
int16_t set_today(const char* date_text) {
    Scheduler& s = scheduler;
    if (!date_text[0]) {
        read_today();
        return 1;
    }
    plan.pass = pass_setup;
    // As much of the text as a dated line after its keyword holds, blanks trimmed.
    StringValue text = {};
    int16_t n = static_cast<int16_t>(string_length(date_text));
    if (n > copy_limit - 6) n = static_cast<int16_t>(copy_limit - 6); // "*DATE "
    copy_bytes(text, date_text, static_cast<uint16_t>(n));
    string_mid(text, text, 1, date_text_limit);
    trim_both(text, text);
    if (!read_date(text, &s.today)) return 0;
    s.today_readable = 1;
    return 1;
}

// The next due dates of every dated line, from the preview's date on, one run a day.
void show_due_table() {
    end_line();
    say("<YELLOW>THE NEXT ");
    say_number(static_cast<uint32_t>(plan.due_count), 1);
    say("<YELLOW> DUE DATES OF EACH DATED LINE, STARTED ONCE A DAY FROM ");
    say_date(scheduler.today);
    end_line();
    say("  LINE  KEYWORD  DUE ON");
    end_line();
    run_pass(pass_due);
    close_text_file(&scheduler.data_file);
}

} // namespace

int16_t check_plan(const char* file_name, const char* date_text, int16_t pick, int16_t due_count) {
    Scheduler& s = scheduler;
    // No menu is shown: the heading needs only its title and the empty line that ends it.
    s.menu_header = allocate_string_array(2);
    s.menu_options = allocate_string_array(menu_option_count);
    plan.messages = static_cast<char*>(allocate_block(work_buffer_size * kept_messages));
    s.hooks = &hooks;
    s.preview = 1;
    plan.file_name = file_name;
    plan.pick = pick;
    plan.due_count = due_count;
    if (!set_today(date_text)) {
        say("<RED>THE DATE ");
        say_text(date_text);
        say("<RED> IS NOT ONE THE SCHEDULER READS (MM-DD-YYYY)");
        end_line();
        return finding_stop;
    }
    say("<YELLOW>DATA FILE ");
    say_text(file_name);
    say("<YELLOW> ON ");
    say_date(s.today);
    end_line();
    if (!run_pass(pass_lines)) {
        if (file_exists(file_name)) {
            say("<RED>IT CANNOT BE OPENED: THE SCHEDULER WOULD NOT UPDATE IT");
            end_line();
            return finding_stop;
        }
        say("<RED>IT DOES NOT EXIST: THE SCHEDULER WOULD WRITE AN EMPTY ROTAPLAN.BAT AND AN EMPTY "
            "DATA FILE");
        end_line();
        return finding_warning;
    }
    close_text_file(&s.data_file);

    heading("<YELLOW>WARNINGS");
    run_pass(pass_warnings);
    check_end();
    if (int16_t traps = check_start_up_files(file_name)) {
        plan.warnings += static_cast<uint32_t>(traps);
        worse(finding_warning);
    }
    if (plan.warnings == 0 && plan.worst == finding_clean) {
        say("none");
        end_line();
    }

    heading("<YELLOW>ROTAPLAN.BAT WOULD HOLD");
    run_pass(pass_batch);
    close_text_file(&s.data_file);
    heading("<YELLOW>THE DATA FILE WOULD BECOME");
    run_pass(pass_next);
    close_text_file(&s.data_file);
    if (due_count) show_due_table();
    if (plan.worst == finding_stop) {
        heading("<RED>THE SCHEDULER WOULD STOP OR LOSE A LINE ON THIS FILE");
    }
    return plan.worst;
}
