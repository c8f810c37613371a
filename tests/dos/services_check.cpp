// The system services on DOS: runs the case tables of the host unit tests and writes one line per
// case to the results file, which the host test reads back ("<table> <index> ok", "... skip
// <why>", "... FAIL expected <text> got <text>").
//
// One program under three names (the batch file makes the copies):
// - SVCCHECK.COM: the cases that need no command tail of their own, the checks of the DOS
//   machine, and a run of SVCTAIL.COM for every command tail the cases name;
// - SVCTAIL.COM: the cases of the command tail it was started with;
// - SVCSUB.COM: started from a secondary command interpreter, looks at the environment.
#include "platform/platform.h"
#include "services/system/bytes.h"
#include "services/system/dates.h"
#include "services/system/runtime.h"
#include "services/system/strings.h"
#include "services/system/text_file.h"
#include "tests/dos/dos_tables.h"
#include "tests/dos/result_file.h"

namespace {

// ---- Writing results ----------------------------------------------------------------------------

void check_text(DosTableId table, uint16_t index, const char* expected, const char* got) {
    // A null pointer stands for "no value" here, as find_env gives for a missing variable. Two
    // nulls count as equal, a null against a text counts as different, and same_bytes is reached
    // only with two real texts.
    bool same = expected && got ? same_bytes(expected, got) : expected == got;
    if (same) return pass(dos_tables[table].name, index);
    // The line that fail begins stays open, so the expected and received texts can follow on it;
    // end_line closes it.
    fail(dos_tables[table].name, index);
    out_text("expected ");
    out_quoted(expected);
    out_text(" got ");
    out_quoted(got);
    end_line();
}

void check_number(DosTableId table, uint16_t index, int32_t expected, int32_t got) {
    if (expected == got) return pass(dos_tables[table].name, index);
    fail(dos_tables[table].name, index);
    out_text("expected ");
    out_number(expected);
    out_text(" got ");
    out_number(got);
    end_line();
}

void check_true(DosTableId table, uint16_t index, bool holds, const char* what) {
    // The description doubles as the expected text: a case that holds compares it with itself, and
    // one that does not reports the description as expected and "not so" as got.
    check_text(table, index, what, holds ? what : "not so");
}

// Several program runs share one results file. The main program starts it fresh; the others, and
// the main program after its children, append at the end. If the file cannot be opened for
// appending, it is created, so a child started by hand also leaves results.
void open_results(bool fresh) {
    if (fresh) {
        dos_create_file(results_file, attribute_normal, &results);
        return;
    }
    uint32_t end;
    if (dos_open_file(results_file, access_write, &results) == dos_ok)
        dos_seek_file(results, seek_from_end, 0, &end);
    else
        dos_create_file(results_file, attribute_normal, &results);
}

// Closes the results handle as well, so it has to be the last output of a run.
void done(const char* mode) {
    out_text("done ");
    out_text(mode);
    out_text("\r\n");
    dos_close_file(results);
}

// ---- The program's own tail and name ------------------------------------------------------------

bool tail_is(const char* text) {
    // The tail is a count byte followed by the characters. Comparing the count first keeps a mere
    // prefix from matching, and the comparison is exact, leading blanks and letter case included.
    // An empty text matches a count of 0.
    const uint8_t* tail = dos_command_tail();
    uint16_t length = length_of(text);
    if (tail[0] != length) return false;
    for (uint16_t i = 0; i < length; ++i)
        if (tail[1 + i] != static_cast<uint8_t>(text[i])) return false;
    return true;
}

// The file name part of the program's own path.
const char* own_name(char* path) {
    // Word 0 is the full path of the running program, written into the caller's buffer. The result
    // points into that buffer, so it is valid only as long as path is. For "C:\SVCTAIL.COM" it
    // points at "SVCTAIL.COM"; without a backslash it is the whole text.
    command_word(path, 0);
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '\\') name = c + 1;
    return name;
}

// ---- Strings and expansion ----------------------------------------------------------------------

void run_expand_cases() {
    // A process has just one command tail, so each run takes only the cases written for its own
    // tail. The index stays that of the full table, which lets the lines of several runs be put
    // together.
    for (uint16_t i = 0; i < count_of(expand_cases); ++i) {
        const ExpandCase& c = expand_cases[i];
        if (!tail_is(c.tail)) continue;
        StringValue result;
        int16_t n = expand_text(c.tilde_switch, result, c.source);
        // A case may write only one line, so the returned length is compared first and the text
        // only when the length agrees.
        if (n != string_length(result))
            check_number(table_expand, i, string_length(result), n);
        else
            check_text(table_expand, i, c.result, result);
    }
}

// Tests two functions on one source of c.length letters. Their arguments run in opposite order:
// assign_string takes the destination first, copy_string takes it last. The source and its closing
// zero have to fit in a StringValue.
void run_cut_cases() {
    for (uint16_t i = 0; i < count_of(cut_cases); ++i) {
        const CutCase& c = cut_cases[i];
        StringValue source;
        fill_bytes(source, 's', static_cast<uint16_t>(c.length));
        source[c.length] = 0;
        StringValue assigned;
        StringValue copied;
        int16_t kept_assigned = assign_string(assigned, source);
        int16_t kept_copied = copy_string(source, copied);
        StringValue expected;
        fill_bytes(expected, 's', static_cast<uint16_t>(c.assigned));
        expected[c.assigned] = 0;
        if (kept_assigned != c.assigned || !same_bytes(assigned, expected)) {
            check_text(table_cut, i, expected, assigned);
            continue;
        }
        // Shortens the text built for the assignment into the one expected of the copy. This works
        // only while c.copied is not greater than c.assigned, because the earlier closing zero is
        // still in place.
        expected[c.copied] = 0;
        if (kept_copied != c.copied)
            check_number(table_cut, i, c.copied, kept_copied);
        else
            check_text(table_cut, i, expected, copied);
    }
}

void run_mid_cases() {
    for (uint16_t i = 0; i < count_of(mid_cases); ++i) {
        const MidCase& c = mid_cases[i];
        // The old content makes a call that leaves the destination untouched visible, even where
        // the expected result is empty.
        StringValue result = "previous";
        string_mid(result, c.source, c.start, c.length);
        check_text(table_mid, i, c.result, result);
    }
}

void run_pos_cases() {
    for (uint16_t i = 0; i < count_of(pos_cases); ++i)
        check_number(table_pos, i, pos_cases[i].position,
                     string_pos(pos_cases[i].needle, pos_cases[i].haystack));
}

void run_trim_cases() {
    for (uint16_t i = 0; i < count_of(trim_cases); ++i) {
        StringValue result = "previous";
        // The case carries the function to call, so one table can serve several trimming
        // functions.
        trim_cases[i].trim(result, trim_cases[i].source);
        check_text(table_trim, i, trim_cases[i].result, result);
    }
}

void run_upcase_cases() {
    for (uint16_t i = 0; i < count_of(upcase_cases); ++i) {
        StringValue result;
        upcase(result, upcase_cases[i].source);
        check_text(table_upcase, i, upcase_cases[i].result, result);
    }
}

void run_remove_cases() {
    for (uint16_t i = 0; i < count_of(remove_cases); ++i) {
        StringValue result = "previous";
        remove_text(remove_cases[i].source, remove_cases[i].pattern, result);
        check_text(table_remove, i, remove_cases[i].result, result);
    }
}

void run_compare_cases() {
    for (uint16_t i = 0; i < count_of(compare_cases); ++i) {
        const CompareCase& c = compare_cases[i];
        // The two results are packed into one number so that a case still writes one line. With -1
        // for exact and 0 for nocase the number is -10; with 1 and -1 it is 9. Results between -1
        // and 1 cannot collide this way.
        int16_t exact = compare_exact(c.a, c.b);
        int16_t nocase = compare_nocase(c.a, c.b);
        // Both results in one number: exact x 10 + nocase.
        check_number(table_compare, i, c.exact * 10 + c.nocase, exact * 10 + nocase);
    }
}

// ---- Command words, environment, arithmetic
// ------------------------------------------------------

void run_word_cases() {
    for (uint16_t i = 0; i < count_of(word_cases); ++i) {
        const WordCase& c = word_cases[i];
        if (!tail_is(c.tail)) continue;
        // A word that command_word fails to write would show up as "x" instead of passing for an
        // empty one.
        StringValue word = "x";
        command_word(word, c.n);
        check_text(table_words, i, c.word, word);
    }
}

bool starts_with(const char* text, const char* start) {
    // A text shorter than start ends the loop at its closing zero, which differs from the next
    // character of start, so nothing past the end is read. An empty start matches every text.
    while (*start && *text == *start) {
        ++text;
        ++start;
    }
    return *start == 0;
}

// The value part of an entry "NAME=value".
const char* entry_value(const char* entry) {
    // The first "=" ends the name, so a value may contain further ones. An entry without "=" gives
    // a pointer to its closing zero, which callers see as an empty value.
    while (*entry && *entry != '=')
        ++entry;
    return *entry ? entry + 1 : entry;
}

// Whether the batch file set up every entry the cases assume (SET cannot make an empty one).
void run_setup_checks() {
    // The index runs on through both lists, so the entries of the second are numbered after those
    // of the first. It is advanced in the loop header, which means a skipped entry uses up its
    // number too. A null pointer ends each list.
    uint16_t index = 0;
    const char* const* tables[] = {env_environment, strings_environment};
    for (const char* const* table : tables) {
        for (const char* const* entry = table; *entry; ++entry, ++index) {
            const char* value = entry_value(*entry);
            if (!*value) {
                skip(dos_tables[table_setup].name, index,
                     "SET cannot make a variable with an empty value");
                continue;
            }
            StringValue name;
            // A non-empty value means that an "=" was found, and value - 1 points at it. For
            // "PATH=C:\" the value starts 5 characters in, so 4 characters are copied as the name.
            copy_bytes(name, *entry, static_cast<uint16_t>(value - 1 - *entry));
            name[value - 1 - *entry] = 0;
            check_text(table_setup, index, value, find_env(name));
        }
    }
}

void run_env_cases() {
    for (uint16_t i = 0; i < count_of(env_cases); ++i) {
        const EnvCase& c = env_cases[i];
        // Null and empty differ here: null means the variable must not exist and is checked, while
        // an empty value cannot be set up by the batch file and is skipped.
        if (c.value && !*c.value) {
            skip(dos_tables[table_env].name, i, "SET cannot make a variable with an empty value");
            continue;
        }
        check_text(table_env, i, c.value, find_env(c.name));
    }
}

void run_arithmetic_cases() {
    for (uint16_t i = 0; i < count_of(arithmetic_cases); ++i) {
        const ArithmeticCase& c = arithmetic_cases[i];
        // The same two operands serve the product and the quotient. A wrong product is reported at
        // once and the division is then not tried, which keeps to one line per case.
        int32_t product = multiply_32(c.a, c.b);
        if (product != c.product)
            check_number(table_arithmetic, i, c.product, product);
        else
            check_number(table_arithmetic, i, c.quotient, divide_32(c.a, c.b));
    }
}

// ---- Dates and numbers
// ----------------------------------------------------------------------------

DateValue date_of(Ymd d) {
    return pack_date(d.year, d.month, d.day);
}

void run_date_cases() {
    for (uint16_t i = 0; i < count_of(pack_cases); ++i) {
        Ymd d = pack_cases[i];
        DateValue value = date_of(d);
        // Builds the packed form independently of pack_date: years since 1980 from bit 24, the
        // month from bit 19, the day from bit 13. 15 March 1995 gives 15, 3 and 15, so 0x0F19E000.
        // Later dates give larger numbers, which is what lets dates be compared with a plain "<".
        int32_t bits = static_cast<int32_t>(static_cast<uint32_t>(d.year - 1980) << 24 |
                                            static_cast<uint32_t>(d.month) << 19 |
                                            static_cast<uint32_t>(d.day) << 13);
        if (value != bits)
            check_number(table_pack, i, bits, value);
        else
            check_number(table_pack, i, d.year * 10000 + d.month * 100 + d.day,
                         date_year(value) * 10000 + date_month(value) * 100 + date_day(value));
    }
    // The first date has no earlier one to be compared with, so it passes outright and the table
    // still gets a line for every index. Each later case needs a strict increase; two equal dates
    // would fail.
    pass(dos_tables[table_ordered].name, 0);
    for (uint16_t i = 1; i < count_of(ordered_dates); ++i)
        check_true(table_ordered, i, date_of(ordered_dates[i - 1]) < date_of(ordered_dates[i]),
                   "increasing");
    for (uint16_t i = 0; i < count_of(text_to_date_cases); ++i)
        check_number(table_text_to_date, i, date_of(text_to_date_cases[i].date),
                     text_to_date(text_to_date_cases[i].text));
    // Only month and day are compared, as 315 for 15 March. The year that text_to_date fills in is
    // left out of the check.
    for (uint16_t i = 0; i < count_of(short_date_cases); ++i) {
        DateValue value = text_to_date(short_date_cases[i].text);
        check_number(table_short_date, i, short_date_cases[i].month * 100 + short_date_cases[i].day,
                     date_month(value) * 100 + date_day(value));
    }
    for (uint16_t i = 0; i < count_of(date_to_text_cases); ++i) {
        StringValue text;
        date_to_text(text, date_of(date_to_text_cases[i].date));
        check_text(table_date_to_text, i, date_to_text_cases[i].text, text);
    }
    for (uint16_t i = 0; i < count_of(text_to_number_cases); ++i)
        check_number(table_text_to_number, i, text_to_number_cases[i].value,
                     text_to_number(text_to_number_cases[i].text));
    for (uint16_t i = 0; i < count_of(number_to_text_cases); ++i) {
        StringValue text;
        number_to_text(text, static_cast<int16_t>(number_to_text_cases[i].value));
        check_text(table_number_to_text, i, number_to_text_cases[i].text, text);
    }
    // Both dates are turned into text before the comparison, so that a failing line shows readable
    // dates instead of packed numbers.
    for (uint16_t i = 0; i < count_of(add_days_cases); ++i) {
        const DateStepCase& c = add_days_cases[i];
        StringValue expected;
        StringValue got;
        date_to_text(expected, date_of(c.to));
        date_to_text(got, add_days(date_of(c.from), c.n));
        check_text(table_add_days, i, expected, got);
    }
    for (uint16_t i = 0; i < count_of(add_months_cases); ++i) {
        const DateStepCase& c = add_months_cases[i];
        StringValue expected;
        StringValue got;
        date_to_text(expected, date_of(c.to));
        date_to_text(got, add_months(date_of(c.from), c.n));
        check_text(table_add_months, i, expected, got);
    }
}

// The date DOS gives: the host test compares it with the date the run was started on.
void report_today() {
    StringValue text;
    date_to_text(text, date_today());
    out_text("today ");
    out_text(text);
    out_text("\r\n");
}

// ---- Text files
// ------------------------------------------------------------------------------------

char file_bytes[1100];

// True only if the whole length was written. The count starts at 0, so a write that fails without
// setting it is noticed for any length above 0. The file is closed before the answer, ready to be
// opened again for reading.
bool put_file(const char* name, const char* bytes, uint16_t length) {
    uint16_t handle = 0;
    uint16_t done = 0;
    if (dos_create_file(name, attribute_normal, &handle) != dos_ok) return false;
    dos_write_file(handle, bytes, length, &done);
    dos_close_file(handle);
    return done == length;
}

void run_read_cases() {
    for (uint16_t i = 0; i < count_of(read_cases); ++i) {
        const ReadCase& c = read_cases[i];
        // A failure to prepare the file is reported as the result of the case, so the table stays
        // complete.
        if (!put_file("LINES.TXT", c.bytes, length_of(c.bytes))) {
            check_text(table_read, i, "file written", "not written");
            continue;
        }
        TextFile file = {};
        if (!open_text_file("LINES.TXT", "r", &file)) {
            check_text(table_read, i, "file opened", "not opened");
            continue;
        }
        // The programs' reading loop: while not at the end, read a line.
        const char* const* wanted = c.lines;
        // Stays null until the first difference. After that the loop reads on to the end but keeps
        // only that first difference, since later ones would mostly follow from it.
        const char* expected = nullptr;
        StringValue got = "";
        StringValue line;
        // The guard ends the loop after 20 lines in case the end of the file is never reported. A
        // case with more lines than that would therefore fail with lines still wanted.
        for (uint16_t guard = 0; !at_end_of_file(&file) && guard < 20; ++guard) {
            read_line(line, &file);
            if (expected) continue;
            if (!*wanted || !same_bytes(*wanted, line)) {
                // The file gave a line after the wanted ones ran out, or a different one. The line
                // is copied because the next read overwrites it.
                expected = *wanted ? *wanted : "(end of file)";
                copy_string(line, got);
                continue;
            }
            ++wanted;
        }
        // The opposite case: the file ended too early. If "A" and "B" are wanted and only "A"
        // comes, the line says "B" was expected and "(end of file)" was got.
        if (!expected && *wanted) {
            expected = *wanted;
            copy_string("(end of file)", got);
        }
        close_text_file(&file);
        if (expected)
            check_text(table_read, i, expected, got);
        else
            pass(dos_tables[table_read].name, i);
    }
}

// Each file holds one line of the given length, then "NEXT", both with the same line end, and
// every length is tried with both kinds of line end. Letters, "NEXT" and two line ends must fit in
// file_bytes, so a length may be at most 1092.
void run_long_line_cases() {
    const char* ends[] = {"\r\n", "\n"};
    uint16_t index = 0;
    for (const char* end : ends) {
        for (uint16_t length : long_line_lengths) {
            uint16_t n = 0;
            for (uint16_t i = 0; i < length; ++i)
                file_bytes[n++] = static_cast<char>('A' + i % 26);
            const char* parts[] = {end, "NEXT", end};
            for (const char* part : parts)
                for (const char* c = part; *c; ++c)
                    file_bytes[n++] = *c;
            put_file("LONG.TXT", file_bytes, n);
            StringValue expected;
            // A line is kept up to 121 characters: 200 letters are expected to come back as the
            // first 121, while line_length still tells 200.
            copy_bytes(expected, file_bytes, length < 121 ? length : 121);
            expected[length < 121 ? length : 121] = 0;

            TextFile file = {};
            StringValue text;
            open_text_file("LONG.TXT", "r", &file);
            // The checks form a chain in which each is made only if the one before it held. Every
            // branch advances index exactly once, so the numbering stays in step whatever happens.
            if (read_line(text, &file) != 1 || !same_bytes(expected, text)) {
                check_text(table_long_lines, index++, expected, text);
            } else if (file.line_length != length || file.line_cut != (length > 121 ? 1 : 0)) {
                check_number(table_long_lines, index++, length,
                             static_cast<int32_t>(file.line_length));
            } else {
                // The second read shows whether the rest of an overlong line was used up: it has
                // to give "NEXT", not the remaining letters. After it the file must be at its end,
                // so the last line end does not count as another line.
                read_line(text, &file);
                if (!same_bytes(text, "NEXT") || file.line_cut != 0)
                    check_text(table_long_lines, index++, "NEXT", text);
                else
                    check_number(table_long_lines, index++, 1, at_end_of_file(&file));
            }
            close_text_file(&file);
        }
    }
}

// The directories of the fixture are made by the batch file: the platform makes none.
void run_file_exists_cases() {
    // The files have to exist before the first lookup, so they are made in a loop of their own;
    // one byte each is enough.
    for (const char* name : file_exists_files)
        put_file(name, "x", 1);
    for (uint16_t i = 0; i < count_of(file_exists_cases); ++i)
        check_number(table_file_exists, i, file_exists_cases[i].found,
                     file_exists(file_exists_cases[i].name));
}

// ---- The DOS machine itself -------------------------------------------------------------------

void run_path_checks(const char* path) {
    // The expected path has no directory, so the check holds only when the program is started from
    // the root of drive C:. The expansion of "%0" must then give the same path as word 0.
    StringValue expected = "C:\\";
    append_string(check_program, expected);
    check_text(table_dos, check_word_zero, expected, path);
    StringValue expanded;
    expand_text(1, expanded, "%0");
    check_text(table_dos, check_percent_zero, path, expanded);
}

void run_heap_checks() {
    // The second block stays in use while the first is released, which leaves a hole of exactly
    // the size asked for next. The third request must come back at the address of the first.
    char* a = static_cast<char*>(dos_allocate(100));
    char* b = static_cast<char*>(dos_allocate(100));
    dos_release(a);
    char* c = static_cast<char*>(dos_allocate(100));
    check_true(table_dos, check_heap_reuse, a && b && c == a, "the released block again");
    dos_release(b);
    dos_release(c);

    // Neither released block alone can hold 2000 bytes. Getting the address of the first one back
    // proves that the neighbours were joined.
    char* x = static_cast<char*>(dos_allocate(1000));
    char* y = static_cast<char*>(dos_allocate(1000));
    dos_release(x);
    dos_release(y);
    char* z = static_cast<char*>(dos_allocate(2000));
    check_true(table_dos, check_heap_merge, x && y && z == x, "the two blocks as one");
    dos_release(z);

    // Fill the heap with 1 KiB blocks, give them all back, then take half the room at once.
    static void* blocks[64];
    uint16_t count = 0;
    while (count < 64 && (blocks[count] = dos_allocate(1024)) != nullptr)
        ++count;
    // The heap must run out before the 64 pointers do; reaching 64 means exhaustion was not seen
    // and counts as a failure. No single released block can satisfy the 8 KiB request that
    // follows, so it also needs the pieces to be joined again.
    bool full = count > 0 && count < 64;
    while (count > 0)
        dos_release(blocks[--count]);
    void* big = dos_allocate(static_cast<uint16_t>(1024u * 8));
    check_true(table_dos, check_heap_exhausted, full && big, "exhausted, then whole again");
    dos_release(big);

    char* p = static_cast<char*>(dos_allocate(64));
    // If this release were accepted, the next request could be given memory within p. The check
    // therefore wants q to be neither p nor p + 16.
    dos_release(p + 16); // inside a block: not one of the heap's
    char* q = static_cast<char*>(dos_allocate(64));
    check_true(table_dos, check_release_foreign, p && q && q != p && q != p + 16, "the block kept");
    dos_release(q);
    dos_release(p);
}

void run_video_check() {
    uint8_t row;
    uint8_t column;
    video_get_cursor(&row, &column);
    // Row 5, column 10 is the same cell as byte offset (5 * 80 + 10) * 2 = 820. The calls that
    // work at the cursor and those that take an offset can thus check each other: one writes the
    // cell, the other reads it.
    video_set_cursor(5, 10);
    uint8_t new_row;
    uint8_t new_column;
    video_get_cursor(&new_row, &new_column);
    uint16_t offset = (5 * 80 + 10) * 2;
    // A cell is a word with the character in the low byte and the colours in the high byte: "Q" is
    // 0x51, so with 0x1E the cell reads back as 0x1E51.
    video_store(0, offset, 'Q', 0x1E, 0);
    uint16_t read_back = video_read_cell();
    video_store(0, offset, 'R', 0x2F, 1);
    uint16_t loaded = video_load(0, offset);
    video_write_cell('S', 0x4E);
    uint16_t written = video_load(0, offset);
    // Cells stored and compared in one step each, as stores put them and loads read them: a run
    // stored whole, one waiting for the retrace; a run that matches, one whose last cell differs.
    const uint16_t stored[] = {0x1F54, 0x2E55};
    video_store_cells(0, offset + 2, stored, 2, 0);
    video_store_cells(0, offset + 6, stored, 1, 1);
    // The screen now holds these four cells from offset on: the "S" written at the cursor, the two
    // stored together, and the single one after them. The comparison of zero cells has to count as
    // equal.
    const uint16_t run[] = {0x4E53, 0x1F54, 0x2E55, 0x1F54};
    const uint16_t last_differs[] = {0x4E53, 0x1F55};
    bool compared =
        video_cells_equal(0, offset, run, 4) && !video_cells_equal(0, offset, last_differs, 2) &&
        !video_cells_equal(0, offset + 2, run, 1) && video_cells_equal(0, offset, run, 0);
    video_set_cursor(row, column);
    bool right = video_mode() == 3 && video_columns() == 80 && video_stored_rows() == 24 &&
                 video_ega_answers() && new_row == 5 && new_column == 10 && read_back == 0x1E51 &&
                 loaded == 0x2F52 && written == 0x4E53 && compared;
    check_true(table_dos, check_video, right, "mode 3, 80 x 25, cells where they were put");
}

void run_video_bios_check() {
    uint8_t row;
    uint8_t column;
    video_get_cursor(&row, &column);
    uint16_t shape = video_cursor_shape();
    video_set_cursor(10, 0);
    video_teletype('T');
    uint8_t after_row;
    uint8_t after_column;
    video_get_cursor(&after_row, &after_column);
    // Has to be read before the scroll below clears the row. Only its low byte is checked later,
    // because teletype output is given no colour here.
    uint16_t typed = video_load(0, 10 * 160);
    // Scrolling by 0 lines clears the window, here just row 10. The last column is then read to
    // show that the full width was cleared: a blank, 0x20, in colour 0x17 makes 0x1720.
    video_scroll_up(0, 0x17, 10, 0, 10, 79);
    uint16_t cleared = video_load(0, 10 * 160 + 79 * 2);
    video_set_cursor_shape(0x2000);
    uint16_t hidden = video_cursor_shape();
    video_set_cursor_shape(shape);
    video_set_cursor(row, column);
    bool right = after_row == 10 && after_column == 1 && (typed & 0xFF) == 'T' &&
                 cleared == 0x1720 && hidden == 0x2000 && video_cursor_shape() == shape;
    check_true(table_dos, check_video_bios, right, "teletype, scroll, cursor shape");
}

void run_device_checks() {
    check_true(table_dos, check_keyboard, !key_waiting(), "no key waiting");

    uint8_t control = speaker_control();
    speaker_set_divisor(1193);
    // Only bits 0 and 1 are changed; the others keep the values found. Each state is read back
    // before the next write, and the original byte is put back before the result is judged.
    speaker_set_control(static_cast<uint8_t>(control | 3));
    uint8_t on = speaker_control();
    speaker_set_control(static_cast<uint8_t>(control & ~3));
    uint8_t off = speaker_control();
    speaker_set_control(control);
    check_true(table_dos, check_speaker, (on & 3) == 3 && (off & 3) == 0, "bits 0 and 1 follow");

    uint16_t x = 0;
    uint16_t y = 0;
    // The starting values differ from the expected ones, so a mouse_read that fills in nothing
    // fails the check.
    uint16_t buttons = 0xFF;
    bool answered = mouse_reset();
    mouse_set_position(80, 40);
    mouse_show();
    mouse_read(&x, &y, &buttons);
    mouse_hide();
    check_true(table_dos, check_mouse, answered && x == 80 && y == 40 && buttons == 0,
               "a driver, the position kept, no button");
}

void run_clock_check() {
    int midnight;
    uint32_t start = clock_ticks(&midnight);
    uint32_t now = start;
    // Waits for the tick count to change, with a limit on the polls so that a stopped clock cannot
    // hang the run. The test is for "different", not "greater", because the count starts again
    // from 0 at midnight.
    for (uint32_t polls = 0; now == start && polls < 2000000; ++polls)
        now = clock_ticks(&midnight);
    check_true(table_dos, check_clock, now != start && now < ticks_per_day, "the counter moves");
}

void run_drive_checks() {
    char directory[65] = "x";
    uint32_t free_bytes = 0;
    uint32_t none = 0;
    // Drives count from 0 here, so 2 is C:, and the answer of at least 3 covers A: to C:. The
    // conditions run in order and stop at the first failure. The directory starts as "x", so an
    // empty text proves that the root was really reported.
    bool right = dos_current_drive() == 2 && dos_select_drive(2) >= 3 &&
                 dos_current_directory(0, directory) == dos_ok && directory[0] == 0 &&
                 dos_free_space(0, &free_bytes) == dos_ok && free_bytes > 0 &&
                 dos_free_space(20, &none) == dos_invalid_drive;
    // The handler is swapped and put back outside the condition chain, so the earlier one returns
    // even when a check has already failed.
    uint32_t previous = dos_get_critical_handler();
    dos_set_critical_handler(dos_ignoring_critical_handler());
    right = right && dos_get_critical_handler() == dos_ignoring_critical_handler();
    dos_set_critical_handler(previous);
    right = right && dos_get_critical_handler() == previous;
    check_true(table_dos, check_drives, right, "drive C:, its root, free space, handler");
}

void run_empty_write_check() {
    put_file("CUT.TXT", "ABCDEF", 6);
    uint16_t handle = 0;
    uint16_t done = 1;
    uint32_t position = 0;
    uint32_t size = 0;
    // To DOS itself a write of zero bytes cuts the file at the current position; dos_write_file
    // must not do that, so the size has to stay 6. Finding the size moves the position to the end,
    // hence the second seek to 2 before dos_cut_file, which leaves 2 bytes.
    bool right = dos_open_file("CUT.TXT", access_both, &handle) == dos_ok &&
                 dos_seek_file(handle, seek_from_start, 2, &position) == dos_ok &&
                 dos_write_file(handle, "", 0, &done) == dos_ok && done == 0 &&
                 dos_seek_file(handle, seek_from_end, 0, &size) == dos_ok && size == 6 &&
                 dos_seek_file(handle, seek_from_start, 2, &position) == dos_ok &&
                 dos_cut_file(handle) == dos_ok &&
                 dos_seek_file(handle, seek_from_end, 0, &size) == dos_ok && size == 2;
    dos_close_file(handle);
    check_true(table_dos, check_empty_write, right, "six bytes still, two after the cut");
}

// Runs SVCTAIL.COM once for every command tail the cases name.
void run_children(const char* path) {
    const char* tails[48];
    uint16_t count = 0;
    // Each tail is kept once, because a child runs every case with its tail and a second run would
    // write the same lines again. The list takes 48 different tails; further ones are not added.
    auto add = [&](const char* tail) {
        for (uint16_t i = 0; i < count; ++i)
            if (same_bytes(tails[i], tail)) return;
        if (count < 48) tails[count++] = tail;
    };
    add(strings_tail);
    for (const ExpandCase& c : expand_cases)
        add(c.tail);
    for (const WordCase& c : word_cases)
        add(c.tail);

    StringValue program;
    copy_string(path, program);
    int16_t cut = string_length(program);
    // Cuts the path after its last backslash, so the child is looked for beside this program:
    // "C:\SVCCHECK.COM" becomes "C:\", to which the child's name is added.
    while (cut > 0 && program[cut - 1] != '\\')
        --cut;
    program[cut] = 0;
    append_string(tail_program, program);

    dos_close_file(results); // the children append to it
    bool all_right = true;
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t command_tail[128];
        uint16_t length = length_of(tails[i]);
        // The layout that tail_is reads: count, text, then a carriage return that the count leaves
        // out. With 128 bytes the text may have at most 126 characters.
        command_tail[0] = static_cast<uint8_t>(length);
        copy_bytes(command_tail + 1, tails[i], length);
        command_tail[1 + length] = '\r';
        // Starts as a failure value, so a child that could not be started is not taken for one
        // that ended with 0.
        uint8_t exit_code = 0xFF;
        uint16_t error = dos_execute(program, dos_top_environment(), command_tail, &exit_code);
        // The child has already run when the results are combined, so one failure does not keep
        // the remaining tails from being tried.
        all_right = all_right && error == dos_ok && exit_code == 0;
    }
    open_results(false);
    check_true(table_dos, check_children, all_right, "every child ran and ended with 0");
}

// ---- The three programs
// ---------------------------------------------------------------------------

void run_main(const char* path) {
    // Starts the file afresh, so this program has to run before the others whose lines are to be
    // kept.
    open_results(true);
    run_path_checks(path);
    run_setup_checks();
    run_env_cases();
    run_arithmetic_cases();
    run_date_cases();
    report_today();
    run_read_cases();
    run_long_line_cases();
    run_file_exists_cases();
    run_heap_checks();
    run_video_check();
    run_video_bios_check();
    run_device_checks();
    run_clock_check();
    run_drive_checks();
    run_empty_write_check();
    run_children(path);
    done("main");
}

void run_tail() {
    open_results(false);
    run_expand_cases();
    run_word_cases();
    // These cases do not depend on the command tail. Tying them to one particular tail makes just
    // one of the children write them.
    if (tail_is(strings_tail)) {
        run_cut_cases();
        run_mid_cases();
        run_pos_cases();
        run_trim_cases();
        run_upcase_cases();
        run_remove_cases();
        run_compare_cases();
    }
    done("tail");
}

void run_secondary() {
    open_results(false);
    // The variable exists for the secondary interpreter, yet find_env must not find it. Likewise
    // PATH must have the value from the table of the first environment, whatever the secondary
    // interpreter was given.
    check_true(table_dos, check_secondary_env, find_env(secondary_variable) == nullptr, "not seen");
    const char* first_path = nullptr;
    for (const char* const* entry = env_environment; *entry; ++entry)
        if (starts_with(*entry, "PATH=")) first_path = entry_value(*entry);
    check_text(table_dos, check_secondary_path, first_path, find_env("PATH"));
    done("secondary");
}

} // namespace

int program_main() {
    start_runtime();
    StringValue path;
    const char* name = own_name(path);
    // The name decides the role, in any letter case, and an unknown name runs the main checks. The
    // exit code is 0 even when cases fail, so a parent learns from it only that the program ran to
    // its end; failures stand in the results file.
    if (compare_nocase(name, tail_program) == 0)
        run_tail();
    else if (compare_nocase(name, secondary_program) == 0)
        run_secondary();
    else
        run_main(path);
    return 0;
}
