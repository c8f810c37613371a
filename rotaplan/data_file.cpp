// The three files of a run and the line model: reading and normalising a data line, recognising
// its keyword, and writing it on to ROTAPLAN.TMP and ROTAPLAN.BAT.
//
// ROTAPLAN.TMP receives the user's text as it stands in the data file (leading blanks removed),
// not its expansion, so that "%%", "%NAME%" and "~65" survive every run, and lines longer than a
// string holds pass through whole. The keyword test and ROTAPLAN.BAT see the expanded line.
#include "platform/platform.h"
#include "rotaplan/scheduler.h"
#include "services/screen/dialogue.h"
#include "services/system/bytes.h"
#include "services/system/runtime.h"

namespace {

constexpr uint8_t end_of_text = 0x1A;
constexpr uint16_t copy_chunk = 128;

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Leading blanks of the raw line (as far as it was read).
uint32_t leading_blanks() {
    uint32_t n = 0;
    while (is_blank(scheduler.raw_line[n]))
        ++n;
    return n;
}

// The line means what raw_line holds: what was left out of it is blanks, or nothing.
bool line_read_whole() {
    return scheduler.raw_length <= static_cast<uint32_t>(copy_limit);
}

// raw_line holds every byte of the current line as the data file has it (no zero byte cut it).
bool raw_line_whole() {
    const Scheduler& s = scheduler;
    return s.raw_offset == s.line_offset && s.line_length <= static_cast<uint32_t>(copy_limit) &&
           static_cast<uint32_t>(string_length(s.raw_line)) == s.line_length;
}

// Byte k of the current line (k below its length), from raw_line where it holds it, otherwise
// from the data file a chunk at a time.
struct LineBytes {
    uint32_t chunk_start;
    uint16_t chunk_count;
    uint8_t chunk[32];
};

int16_t line_byte(LineBytes* bytes, uint32_t k) {
    Scheduler& s = scheduler;
    if (s.raw_offset == s.line_offset && k < static_cast<uint32_t>(copy_limit))
        return static_cast<uint8_t>(s.raw_line[k]);
    if (k < bytes->chunk_start || k - bytes->chunk_start >= bytes->chunk_count) {
        uint32_t want =
            s.line_length - k < sizeof bytes->chunk ? s.line_length - k : sizeof bytes->chunk;
        bytes->chunk_start = k;
        bytes->chunk_count = read_bytes_at(&s.data_file, s.line_offset + k, bytes->chunk,
                                           static_cast<uint16_t>(want));
        if (bytes->chunk_count == 0) return -1;
    }
    return bytes->chunk[k - bytes->chunk_start];
}

bool blank_byte(int16_t byte) {
    return byte >= 0 && is_blank(static_cast<char>(byte));
}

// Where the parts of the line start and how long it is in meaning, so that a line means the same
// whatever its blanks: leading and trailing blanks beyond what a string holds do not cut it, and
// a line whose text starts with a Ctrl-Z after blanks keeps them in ROTAPLAN.TMP (a Ctrl-Z that
// starts a line ends the data file for every later run).
void measure_line() {
    Scheduler& s = scheduler;
    LineBytes bytes = {0, 0, {}};
    uint32_t length = s.line_length;
    s.raw_offset = s.line_offset;
    s.raw_length = length;
    uint32_t k = 0;
    while (k < length && blank_byte(line_byte(&bytes, k)))
        ++k;
    s.keep_offset = s.line_offset + k;
    if (k < length && line_byte(&bytes, k) == end_of_text) s.keep_offset = s.line_offset;
    if (length <= static_cast<uint32_t>(copy_limit)) return;
    // A long line is read from after its leading run of text that expands to blanks alone:
    // blanks, a tilde before a blank, two percent signs.
    for (;;) {
        int16_t byte = k < length ? line_byte(&bytes, k) : -1;
        int16_t next = k + 1 < length ? line_byte(&bytes, k + 1) : -1;
        if (blank_byte(byte)) {
            ++k;
        } else if ((byte == '~' && blank_byte(next)) || (byte == '%' && next == '%')) {
            k += 2;
        } else {
            break;
        }
    }
    if (k > 0) {
        uint32_t want = length - k < static_cast<uint32_t>(copy_limit) ? length - k : copy_limit;
        uint16_t got =
            read_bytes_at(&s.data_file, s.line_offset + k, s.raw_line, static_cast<uint16_t>(want));
        if (got != want) block_update(data_unreadable);
        s.raw_line[got] = 0;
        s.raw_offset = s.line_offset + k;
        s.raw_length = length - k;
    }
    if (s.raw_length <= static_cast<uint32_t>(copy_limit)) return;
    // Trailing blanks beyond what raw_line holds change no command.
    uint32_t from = s.raw_offset - s.line_offset;
    for (uint32_t i = from + copy_limit; i < length; ++i)
        if (!blank_byte(line_byte(&bytes, i))) return;
    s.raw_length = copy_limit;
}

// Writes bytes to ROTAPLAN.TMP; a short write blocks the update of the data file.
void put_next_bytes(const char* bytes, uint16_t count) {
    if (count == 0 || scheduler.next_failed) return;
    if (scheduler.preview) {
        scheduler.hooks->output(2, bytes, count);
        return;
    }
    if (write_text(2, bytes, static_cast<int16_t>(count), &scheduler.next_file) == count) return;
    scheduler.next_failed = 1;
    block_update(next_incomplete);
}

// Writes the text of a string from one place up to another (at most 121 characters in) to
// ROTAPLAN.TMP with its line end in one write: the line end stands after it for the write only.
void put_next_line(char* text, uint16_t from, uint16_t end) {
    char after[2] = {text[end], text[end + 1]};
    text[end] = '\r';
    text[end + 1] = '\n';
    put_next_bytes(text + from, static_cast<uint16_t>(end + 2 - from));
    text[end] = after[0];
    text[end + 1] = after[1];
}

// Copies bytes of the data file from start up to end to ROTAPLAN.TMP.
void copy_data_bytes(uint32_t start, uint32_t end) {
    char chunk[copy_chunk];
    while (start < end) {
        uint32_t want = end - start < copy_chunk ? end - start : copy_chunk;
        uint16_t got =
            read_bytes_at(&scheduler.data_file, start, chunk, static_cast<uint16_t>(want));
        if (got == 0) {
            // The line was there a moment ago: the data file is failing.
            block_update(data_unreadable);
            return;
        }
        put_next_bytes(chunk, got);
        start += got;
    }
}

// Where the raw text after the keyword's space starts and ends, blanks trimmed on both sides
// (trailing ones only when the whole line was read).
void raw_date_text(uint32_t* start, uint32_t* end) {
    // The keyword starts after the text that expands to blanks alone.
    uint32_t i = 0;
    for (const char* r = scheduler.raw_line;;) {
        if (is_blank(r[i]))
            ++i;
        else if ((r[i] == '~' && is_blank(r[i + 1])) || (r[i] == '%' && r[i + 1] == '%'))
            i += 2;
        else
            break;
    }
    while (scheduler.raw_line[i] != 0 && scheduler.raw_line[i] != ' ')
        ++i;
    if (scheduler.raw_line[i] == 0 && line_read_whole()) {
        *start = *end = 0;
        return;
    }
    while (is_blank(scheduler.raw_line[i]))
        ++i;
    uint32_t last = scheduler.raw_length;
    if (line_read_whole())
        while (last > i && is_blank(scheduler.raw_line[last - 1]))
            --last;
    *start = scheduler.raw_offset + i;
    *end = scheduler.raw_offset + (last > i ? last : i);
}

// The first round of a job line's expansion (its text after the leading blanks), made once when
// the line was read and kept for ROTAPLAN.BAT: every variable is looked up once a line.
struct FirstRound {
    uint8_t kept; // the round below is that of the current line
    uint8_t cut;
    int16_t length;
    char text[expand_limit + 1];
    char marks[expand_limit + 1];
};
FirstRound first_round;

// destination := the job line as ROTAPLAN.BAT receives it: the user's text expanded, leading
// blanks removed, and expanded once more, where what a variable or a command-line word brought in
// is kept as it is (a short name's "~1" stays). Its length, or -1 when a round was cut.
int16_t batch_text(char* destination) {
    Scheduler& s = scheduler;
    // The first round kept when the line was read is read where it stands.
    const char* first = first_round.text;
    const char* marks = first_round.marks;
    int16_t n = first_round.length;
    uint8_t first_cut = first_round.cut, second_cut = 0;
    char* first_room = nullptr;
    char* marks_room = nullptr;
    if (!first_round.kept) {
        first_room = take_work_buffer();
        marks_room = take_work_buffer();
        n = expand_marked(1, first_room, marks_room, s.raw_line + leading_blanks(), nullptr,
                          &first_cut);
        first = first_room;
        marks = marks_room;
    }
    int16_t b = 0;
    while (b < n && is_blank(first[b]))
        ++b;
    // Without a sequence the user wrote (one a variable brought in is kept), the second round is
    // the text itself.
    int16_t k = b;
    while (k < n && (marks[k] || (first[k] != '%' && first[k] != '~')))
        ++k;
    int16_t length = static_cast<int16_t>(n - b);
    if (k < n)
        length = expand_marked(1, destination, nullptr, first + b, marks + b, &second_cut);
    else
        copy_bytes(destination, first + b, static_cast<uint16_t>(length + 1));
    if (marks_room) give_work_buffer(marks_room);
    if (first_room) give_work_buffer(first_room);
    return first_cut || second_cut ? -1 : length;
}

// The bytes hold a Ctrl-Z, which ends a batch file where it stands.
bool holds_end_of_text(const char* bytes, int16_t count) {
    for (int16_t i = 0; i < count; ++i)
        if (static_cast<uint8_t>(bytes[i]) == end_of_text) return true;
    return false;
}

// current_line := the raw line expanded, leading blanks removed (as trim_left makes it).
void normalise_line() {
    Scheduler& s = scheduler;
    FirstRound& f = first_round;
    f.kept = 0;
    uint32_t blanks = leading_blanks();
    if (blanks < static_cast<uint32_t>(expand_limit)) {
        // Blanks expand to themselves: the line expanded is its leading blanks and the rest
        // expanded, as long as no part of it reaches the limit of an expansion.
        const char* rest = s.raw_line + blanks;
        int16_t n = 0;
        while (rest[n] != 0 && rest[n] != '%' && rest[n] != '~' && n < expand_limit)
            ++n;
        if (rest[n] == 0) {
            // Without a sequence the text is its own expansion.
            copy_bytes(f.text, rest, static_cast<uint16_t>(n + 1));
            fill_bytes(f.marks, 0, static_cast<uint16_t>(n));
            f.length = n;
            f.cut = 0;
        } else {
            f.length = expand_marked(1, f.text, f.marks, rest, nullptr, &f.cut);
        }
        if (static_cast<int32_t>(blanks) + f.length < expand_limit) {
            f.kept = 1;
            int16_t i = 0;
            while (is_blank(f.text[i]))
                ++i;
            copy_string(f.text + i, s.current_line);
            return;
        }
    }
    char* expanded = take_work_buffer();
    expand_text(1, expanded, s.raw_line);
    int16_t i = 0;
    while (is_blank(expanded[i]))
        ++i;
    copy_string(expanded + i, s.current_line);
    give_work_buffer(expanded);
}

// 1 when a text holds no sequence up to and with its first space, so that every expansion of it
// starts with that part as it stands.
bool plain_first_part(const char* text) {
    for (int16_t i = 0; text[i] != 0 && text[i] != ' '; ++i)
        if (text[i] == '%' || text[i] == '~') return false;
    return true;
}

// word := the first word of a current line whose first part is plain, as the general way makes
// it (the text up to and with its first space, or the whole, trailing blanks off, in capitals);
// first_space set.
void plain_first_word(char* word) {
    Scheduler& s = scheduler;
    const char* line = s.current_line;
    int16_t end = 0;
    while (line[end] != 0 && line[end] != ' ')
        ++end;
    s.first_space = static_cast<int16_t>(line[end] == ' ' ? end + 1 : 0);
    if (line[end] == ' ') ++end;
    while (end > 0 && is_blank(line[end - 1]))
        --end;
    for (int16_t i = 0; i < end; ++i)
        word[i] = line[i] >= 'a' && line[i] <= 'z' ? static_cast<char>(line[i] - 32) : line[i];
    word[end] = 0;
}

} // namespace

const KeywordRow keyword_table[keyword_none] = {
    {"*DAILY", kind_dated, period_day, "<GREEN> *DAILY PROCESSED!", severity_note},
    {"*WEEKLY", kind_dated, period_week, "<GREEN> *WEEKLY PROCESSED!", severity_note},
    {"*MONTHLY", kind_dated, period_month, "<GREEN> *MONTHLY PROCESSED!", severity_note},
    {"*YEARLY", kind_dated, period_year, "<GREEN> *YEARLY PROCESSED!", severity_note},
    {"*DATE", kind_dated, period_once, "<GREEN> *DATE PROCESSED!", severity_note},
    {"*END", kind_section, period_none, "<GREEN> *END FOUND", severity_note},
    {"*OLD", kind_section, period_none, "<RED>WARNING: OLD DATA PRESENT: *OLD DETECTED",
     severity_warning},
    {"*PASS", kind_section, period_none, "<GREEN> *PASS PROCESSED!", severity_note},
    {"*CHOICE", kind_menu, period_none, "<GREEN> *CHOICE PROCESSED!!", severity_note},
    {"*READ", kind_menu, period_none, "<GREEN> *READ PROCESSED!!", severity_note},
    {"MENU", kind_menu, period_none, "<GREEN> MENU PROCESSED!", severity_note},
};

bool keyword_dated(int16_t keyword) {
    return keyword >= 0 && keyword < keyword_none && keyword_table[keyword].kind == kind_dated;
}

const char* keyword_text(int16_t keyword) {
    return keyword_table[keyword].name;
}

void open_scheduler_files() {
    Scheduler& s = scheduler;
    // A data file that is there but cannot be read, or a directory of its name (which the copy
    // would fill instead), is no missing data file.
    DosFoundFile found;
    if (!open_text_file("ROTAPLAN.DAT", "r", &s.data_file) &&
        dos_find_first("ROTAPLAN.DAT", attribute_directory | attribute_hidden | attribute_system,
                       &found) == dos_ok)
        block_update(data_unreadable);
    if (!open_text_file("ROTAPLAN.TMP", "w", &s.next_file)) block_update(next_not_created);
    // The jobs are written beside ROTAPLAN.BAT and take its name only once they are complete
    // and the data file has moved on (close_run), so that no caller runs a part of them.
    if (!open_text_file(batch_side_name, "w", &s.batch_file)) block_update(batch_not_created);
}

int16_t read_data_line() {
    Scheduler& s = scheduler;
    if (at_end_of_file(&s.data_file)) return 0;
    s.line_offset = s.data_file.position;
    if (!read_line(s.raw_line, &s.data_file)) {
        // After a last line ended by a carriage return alone nothing is left, which is no line.
        // Short of the end, more was there that could not be read: it is lost to this run.
        if (s.data_file.position < s.data_file.size) block_update(data_unreadable);
        return 0;
    }
    ++s.line_number;
    s.line_length = s.data_file.line_length;
    s.next_form = next_as_written;
    measure_line();
    normalise_line();
    return 1;
}

int16_t recognise_keyword() {
    Scheduler& s = scheduler;
    StringValue candidate;
    candidate[0] = 0;
    // The comparison sees both texts expanded; a keyword is its own expansion, and so is a first
    // word without a sequence, whatever follows it.
    char* word = candidate;
    if (plain_first_part(s.current_line)) {
        // Every keyword starts with "*" or "M": a plain first word that does not is a job line's.
        const char* line = s.current_line;
        if (line[0] != '*' && (line[0] | 0x20) != 'm') {
            int16_t end = 0;
            while (line[end] != 0 && line[end] != ' ')
                ++end;
            s.first_space = static_cast<int16_t>(line[end] == ' ' ? end + 1 : 0);
            return keyword_none;
        }
        plain_first_word(candidate);
    } else {
        s.first_space = string_pos(" ", s.current_line);
        if (s.first_space > 0)
            string_mid(candidate, s.current_line, 1, s.first_space);
        else
            assign_string(candidate, s.current_line);
        trim_right(candidate, candidate);
        upcase(candidate, candidate);
        word = take_work_buffer();
        expand_text(1, word, candidate);
    }
    int16_t found = keyword_none;
    for (int16_t k = 0; k < keyword_none && found == keyword_none; ++k)
        if (same_bytes(word, keyword_table[k].name)) found = k;
    if (word != candidate) give_work_buffer(word);
    // A due line is written back with the keyword as it was read, whatever sequences spelt it.
    if (found != keyword_none) assign_string(s.keyword, keyword_table[found].name);
    return found;
}

void write_next_line() {
    Scheduler& s = scheduler;
    if (!s.preview && (s.next_file.flags & text_file_open) == 0) return;
    if (s.next_form == next_rewritten) {
        put_next_line(s.current_line, 0, static_cast<uint16_t>(string_length(s.current_line)));
        return;
    } else if (s.next_form == next_old) {
        put_next_bytes("*OLD    ", 8);
        uint32_t start = 0, end = 0;
        raw_date_text(&start, &end);
        copy_data_bytes(start, end);
    } else if (raw_line_whole()) {
        // The line as it was read, with its line end, in one write.
        put_next_line(s.raw_line, static_cast<uint16_t>(s.keep_offset - s.line_offset),
                      static_cast<uint16_t>(s.line_length));
        return;
    } else {
        copy_data_bytes(s.keep_offset, s.line_offset + s.line_length);
    }
    put_next_bytes("\r\n", 2);
}

void write_batch_line() {
    Scheduler& s = scheduler;
    if (!s.preview && (s.batch_file.flags & text_file_open) == 0) return;
    if (!line_read_whole()) return; // reported when the line was read
    char* bytes = take_work_buffer();
    int16_t length = batch_text(bytes);
    if (length < 0 || length > copy_limit) {
        add_line_message(severity_loss, "<RED>LINE ", s.line_number,
                         " TOO LONG EXPANDED: LEFT OUT OF ROTAPLAN.BAT!");
    } else if (holds_end_of_text(bytes, length)) {
        add_line_message(severity_loss, "<RED>LINE ", s.line_number,
                         ": CTRL-Z IN A JOB: LEFT OUT OF ROTAPLAN.BAT!");
    } else if (!s.batch_failed) {
        bytes[length++] = '\r';
        bytes[length++] = '\n';
        if (s.preview) {
            s.hooks->output(1, bytes, static_cast<uint16_t>(length));
        } else if (write_text(2, bytes, length, &s.batch_file) != length) {
            s.batch_failed = 1;
            block_update(batch_incomplete);
        }
    }
    give_work_buffer(bytes);
}

void warn_long_line(int16_t keyword) {
    Scheduler& s = scheduler;
    if (line_read_whole()) return;
    const char* what = ": KEPT WHOLE";
    uint8_t severity = severity_warning;
    if (keyword == keyword_none && s.section_on) {
        what = ": LEFT OUT OF ROTAPLAN.BAT!";
        severity = severity_loss;
    }
    if (s.next_form == next_rewritten) what = "";
    char* text = take_work_buffer();
    assign_string(text, " OVER 121 CHARACTERS");
    append_string(what, text);
    add_line_message(severity, "<RED>LINE ", s.line_number, text);
    give_work_buffer(text);
}

void close_scheduler_files() {
    Scheduler& s = scheduler;
    TextFile& data = s.data_file;
    if ((data.flags & text_file_open) != 0 && data.position < data.size) {
        // The reading stopped early: only an end-of-text byte may end a data file there.
        uint8_t byte = 0;
        if (read_bytes_at(&data, data.position, &byte, 1) != 1 || byte != end_of_text)
            block_update(data_unreadable);
    }
    close_text_file(&s.data_file);
    // The last bytes of a file may reach the disk only at its close, which can fail then.
    if (!close_text_file(&s.next_file)) block_update(next_incomplete);
    if (!close_text_file(&s.batch_file)) block_update(batch_incomplete);
}

void block_update(uint8_t reason) {
    if (scheduler.update_block == update_allowed) scheduler.update_block = reason;
}

void add_line_message(uint8_t severity, const char* before, uint32_t number, const char* after) {
    char* text = take_work_buffer();
    assign_string(text, before);
    char digits[11];
    unsigned_to_text(digits, number);
    append_string(digits, text);
    append_string(after, text);
    show_message(severity, text);
    give_work_buffer(text);
}

void quote_for_message(char* destination, const char* text, int16_t limit) {
    int16_t n = 0;
    for (int16_t i = 0; text[i] != 0 && i < limit; ++i) {
        char c = text[i];
        const char* as = nullptr;
        if (c == '<') as = "~<";
        if (c == '~') as = "~126";
        if (c == '%') as = "~%"; // two percent signs would show as nothing
        if (!as) {
            destination[n++] = c;
            continue;
        }
        for (int16_t k = 0; as[k] != 0; ++k)
            destination[n++] = as[k];
    }
    destination[n] = 0;
}
