// FLOOR.COM: the least a DOS program must do to turn the bench's data file into the scheduler's
// two outputs, as the floor its time is measured against. No screen, no waits, no checks beyond
// the writes: ROTAPLAN.DAT read in 128-byte pieces and cut into lines as the scheduler reads it,
// every line written to ROTAPLAN.TMP without its leading blanks (a due dated line moved past
// today), the job lines of the sections that are on written to ROTAPLAN.BAT with their %NAME%
// variables from the environment, each line in one write with its line end, as the scheduler
// writes them.
//
// It knows the keywords and forms of the bench's file: "*DAILY", "*WEEKLY", "*MONTHLY" and
// "*YEARLY" with a date MM-DD-YYYY (a day every month has), "*PASS", and any other keyword ending
// a section; lines up to 250 characters. Exit code 0 when every write went whole, 1 otherwise.
#include "platform/platform.h"

namespace {

constexpr uint16_t piece_size = 128;
constexpr uint16_t line_room = 250;

uint16_t data_handle, next_handle, batch_handle;
uint8_t piece[piece_size];
uint16_t piece_count, piece_at;
char line[line_room + 8];
char out[2 * line_room + 8];
int32_t today_number; // today as a day number
uint16_t today_year;
uint8_t today_month, today_day;
uint8_t section_on, failed;

// Days from a fixed origin to a date of the proleptic Gregorian calendar; March-based years.
int32_t day_number(int32_t y, int32_t m, int32_t d) {
    if (m <= 2) {
        --y;
        m += 12;
    }
    return 365 * y + y / 4 - y / 100 + y / 400 + (153 * (m - 3) + 2) / 5 + d;
}

// The date of a day number.
void civil_date(int32_t n, int32_t* y, int32_t* m, int32_t* d) {
    int32_t year = n / 366;
    while (day_number(year + 1, 1, 1) <= n)
        ++year;
    int32_t month = 1;
    while (month < 12 && day_number(year, month + 1, 1) <= n)
        ++month;
    *y = year;
    *m = month;
    *d = n - day_number(year, month, 1) + 1;
}

// The next byte of the data file, -1 at its end.
int16_t next_byte() {
    if (piece_at == piece_count) {
        if (dos_read_file(data_handle, piece, piece_size, &piece_count) != dos_ok ||
            piece_count == 0)
            return -1;
        piece_at = 0;
    }
    return piece[piece_at++];
}

// line := the next line without its line end; its length, -1 at the end of the file.
int16_t read_next_line() {
    int16_t n = 0;
    int16_t byte = next_byte();
    if (byte < 0) return -1;
    while (byte >= 0 && byte != '\n') {
        if (byte != '\r' && n < line_room) line[n++] = static_cast<char>(byte);
        byte = next_byte();
    }
    line[n] = 0;
    return n;
}

// Writes bytes in one write; a short one is remembered.
void put(uint16_t handle, const char* bytes, uint16_t count) {
    uint16_t done = 0;
    if (dos_write_file(handle, bytes, count, &done) != dos_ok || done != count) failed = 1;
}

// Two digits of a number at text.
void two_digits(char* text, int32_t value) {
    text[0] = static_cast<char>('0' + value / 10 % 10);
    text[1] = static_cast<char>('0' + value % 10);
}

// The number of count digits at text, -1 when one is not a digit.
int32_t digits(const char* text, int16_t count) {
    int32_t value = 0;
    for (int16_t i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The two words are the same, the first in any letter case.
bool same_word(const char* word, int16_t length, const char* keyword) {
    int16_t i = 0;
    for (; i < length && keyword[i] != 0; ++i) {
        char c = word[i] >= 'a' && word[i] <= 'z' ? static_cast<char>(word[i] - 32) : word[i];
        if (c != keyword[i]) return false;
    }
    return i == length && keyword[i] == 0;
}

// A keyword line (text of length n, blanks off): switches the section and writes the line on to
// ROTAPLAN.TMP, moved on when it is a due dated one.
void keyword_line(const char* text, int16_t n) {
    static const char* const dated[4] = {"*DAILY", "*WEEKLY", "*MONTHLY", "*YEARLY"};
    int16_t word = 0;
    while (word < n && text[word] != ' ')
        ++word;
    int16_t kind = -1;
    for (int16_t k = 0; k < 4; ++k)
        if (same_word(text, word, dated[k])) kind = k;
    section_on = same_word(text, word, "*PASS");
    const char* date = text + word + 1;
    int32_t m = -1, d = -1, y = -1;
    if (kind >= 0 && n - word - 1 >= 10 && date[2] == '-' && date[5] == '-') {
        m = digits(date, 2);
        d = digits(date + 3, 2);
        y = digits(date + 6, 4);
    }
    if (m < 0 || d < 0 || y < 0 || day_number(y, m, d) > today_number) {
        char* o = out;
        for (int16_t i = 0; i < n; ++i)
            *o++ = text[i];
        *o++ = '\r';
        *o++ = '\n';
        put(next_handle, out, static_cast<uint16_t>(o - out));
        return;
    }
    section_on = 1;
    if (kind <= 1) {
        int32_t step = kind == 0 ? 1 : 7;
        int32_t number = day_number(y, m, d);
        number += ((today_number - number) / step + 1) * step;
        civil_date(number, &y, &m, &d);
    } else {
        int32_t today = (static_cast<int32_t>(today_year) * 100 + today_month) * 100 + today_day;
        do {
            if (kind == 2 && ++m > 12) {
                m = 1;
                ++y;
            }
            if (kind == 3) ++y;
        } while ((y * 100 + m) * 100 + d <= today);
    }
    char* o = out;
    for (int16_t i = 0; i < word; ++i)
        *o++ = dated[kind][i];
    for (int16_t i = 0; i < 4; ++i)
        *o++ = ' ';
    two_digits(o, m);
    o[2] = '-';
    two_digits(o + 3, d);
    o[5] = '-';
    two_digits(o + 6, y / 100);
    two_digits(o + 8, y);
    o += 10;
    *o++ = '\r';
    *o++ = '\n';
    put(next_handle, out, static_cast<uint16_t>(o - out));
}

// The value of an environment variable named by length bytes at name; nullptr when unset.
const char* variable(const char* name, int16_t length) {
    for (const char* entry = dos_top_environment(); *entry;) {
        int16_t i = 0;
        while (i < length && entry[i] == name[i])
            ++i;
        if (i == length && entry[i] == '=') return entry + i + 1;
        while (*entry)
            ++entry;
        ++entry;
    }
    return nullptr;
}

// A job line of a section that is on: to ROTAPLAN.BAT with its variables put in.
void job_line(const char* text, int16_t n) {
    char* o = out;
    for (int16_t i = 0; i < n; ++i) {
        if (text[i] == '%') {
            int16_t end = static_cast<int16_t>(i + 1);
            while (end < n && text[end] != '%' && text[end] != ' ')
                ++end;
            if (end < n && text[end] == '%' && end > i + 1) {
                const char* value = variable(text + i + 1, static_cast<int16_t>(end - i - 1));
                for (; value && *value && o < out + 2 * line_room; ++value)
                    *o++ = *value;
                i = end;
                continue;
            }
        }
        *o++ = text[i];
    }
    *o++ = '\r';
    *o++ = '\n';
    put(batch_handle, out, static_cast<uint16_t>(o - out));
}

} // namespace

int program_main() {
    uint8_t month = 0, day = 0;
    dos_get_date(&today_year, &month, &day);
    today_month = month;
    today_day = day;
    today_number = day_number(today_year, today_month, today_day);
    if (dos_open_file("ROTAPLAN.DAT", access_read, &data_handle) != dos_ok ||
        dos_create_file("ROTAPLAN.TMP", attribute_normal, &next_handle) != dos_ok ||
        dos_create_file("ROTAPLAN.BAT", attribute_normal, &batch_handle) != dos_ok)
        return 1;
    for (int16_t n = read_next_line(); n >= 0; n = read_next_line()) {
        const char* text = line;
        while (*text == ' ' || *text == '\t')
            ++text;
        n = static_cast<int16_t>(n - (text - line));
        if (text[0] == '*') {
            keyword_line(text, n);
            continue;
        }
        if (section_on) job_line(text, n);
        line[text - line + n] = '\r';
        line[text - line + n + 1] = '\n';
        put(next_handle, text, static_cast<uint16_t>(n + 2));
    }
    dos_close_file(batch_handle);
    dos_close_file(next_handle);
    dos_close_file(data_handle);
    return failed;
}
