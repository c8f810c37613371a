// Calendar dates packed into 32-bit values, their month-day-year text forms and the arithmetic of
// the scheduler's dated keywords. Every fourth year is a leap year, 2100 and 2200 included.
#include "services/system/dates.h"

#include "platform/platform.h"
#include "services/system/runtime.h"
#include "services/system/strings.h"

namespace {

constexpr int16_t base_year = 1980;

const uint8_t month_lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Days of a month in a year; a month outside 1 to 12 (a text that was no date) counts 31.
int16_t month_length(int16_t month, int16_t year) {
    if (month < 1 || month > 12) return 31;
    if (month == 2 && ((year - base_year) & 3) == 0) return 29;
    return month_lengths[month - 1];
}

// The number at the start of an already expanded text: blanks, a sign, digits and commas.
int32_t parse_number(const char* text) {
    int16_t i = 0;
    while (text[i] == ' ' || text[i] == '\t')
        ++i;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t value = 0; // unsigned, so that overflow wraps as the 32-bit register does
    for (;; ++i) {
        char c = text[i];
        if (c == ',') continue;
        if (c < '0' || c > '9') break;
        value = value * 10u + static_cast<uint32_t>(c - '0');
    }
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

// A part of a month-day-year text: one character when a "-" follows it (the "-" is taken too),
// otherwise two characters and whatever separator comes after them. The part is converted as
// any number text is, expansion included.
int32_t take_part(const char* text, int16_t* at) {
    char part[3] = {text[*at], 0, 0};
    if (text[*at] != 0 && text[*at + 1] == '-') {
        *at = static_cast<int16_t>(*at + 2);
    } else {
        if (part[0] != 0) part[1] = text[*at + 1];
        *at = static_cast<int16_t>(*at + 3);
    }
    return text_to_number(part);
}

// The year after a year, within the 256 years a date value holds.
int16_t next_year(int16_t year) {
    return static_cast<int16_t>(base_year + ((year - base_year + 1) & 0xFF));
}

// Two digits with a leading zero below 10.
void two_digits(char* destination, int16_t value) {
    if (value < 10) {
        destination[0] = '0';
        number_to_text(destination + 1, value);
    } else {
        number_to_text(destination, value);
    }
}

} // namespace

DateValue pack_date(int16_t year, int16_t month, int16_t day) {
    uint32_t value = static_cast<uint32_t>(year - base_year) << 24;
    value += static_cast<uint32_t>(month) << 19;
    value += static_cast<uint32_t>(day) << 13;
    return static_cast<DateValue>(value);
}

int16_t date_year(DateValue date) {
    return static_cast<int16_t>(base_year + ((static_cast<uint32_t>(date) >> 24) & 0xFF));
}

int16_t date_month(DateValue date) {
    return static_cast<int16_t>((static_cast<uint32_t>(date) >> 19) & 0x0F);
}

int16_t date_day(DateValue date) {
    return static_cast<int16_t>((static_cast<uint32_t>(date) >> 13) & 0x3F);
}

int32_t text_to_number(const char* text) {
    char* expanded = take_work_buffer();
    expand_text(1, expanded, text);
    int32_t value = parse_number(expanded);
    give_work_buffer(expanded);
    return value;
}

void number_to_text(char* destination, int16_t value) {
    // The magnitude in 16 unsigned bits, so that -32768 has one too.
    uint16_t magnitude = value < 0 ? static_cast<uint16_t>(0u - static_cast<uint16_t>(value))
                                   : static_cast<uint16_t>(value);
    if (value < 0) *destination++ = '-';
    unsigned_to_text(destination, magnitude);
}

void unsigned_to_text(char* destination, uint32_t value) {
    char digits[10];
    int16_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10u);
        value /= 10u;
    } while (value != 0);
    int16_t at = 0;
    while (count > 0)
        destination[at++] = digits[--count];
    destination[at] = 0;
}

DateValue date_today() {
    uint16_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    dos_get_date(&year, &month, &day);
    return pack_date(static_cast<int16_t>(year), month, day);
}

DateValue text_to_date(const char* text) {
    // The work buffer is zero-filled beyond the expansion, so a short text reads as zeros.
    char* expanded = take_work_buffer();
    expand_text(1, expanded, text);
    int16_t at = 0;
    int32_t month = take_part(expanded, &at);
    int32_t day = take_part(expanded, &at);
    char year_text[5] = {0, 0, 0, 0, 0};
    for (int16_t i = 0; i < 4 && expanded[at + i] != 0; ++i)
        year_text[i] = expanded[at + i];
    int32_t year = text_to_number(year_text);
    give_work_buffer(expanded);
    // Unchecked, and in unsigned arithmetic, so that any text gives some value.
    uint32_t value = (static_cast<uint32_t>(year) - static_cast<uint32_t>(base_year)) << 24;
    value += static_cast<uint32_t>(month) << 19;
    value += static_cast<uint32_t>(day) << 13;
    return static_cast<DateValue>(value);
}

void date_to_text(char* destination, DateValue date) {
    two_digits(destination, date_month(date));
    destination[2] = '-';
    two_digits(destination + 3, date_day(date));
    destination[5] = '-';
    number_to_text(destination + 6, date_year(date));
}

DateValue add_days(DateValue date, int16_t n) {
    int16_t year = date_year(date);
    int16_t month = date_month(date);
    int32_t day = date_day(date);
    int32_t length = month_length(month, year);
    // A 29 February that add_years made in a common year lasts one day more than its month.
    if (day > length) length = length + 1;
    int32_t left = n;
    if (day + left <= length) return pack_date(year, month, static_cast<int16_t>(day + left));
    left -= length - day;
    for (;;) {
        if (month >= 12) {
            month = 1;
            year = next_year(year);
        } else {
            ++month;
        }
        length = month_length(month, year);
        if (length >= left) return pack_date(year, month, static_cast<int16_t>(left));
        left -= length;
    }
}

DateValue add_months(DateValue date, int16_t n) {
    DateValue moved = date;
    int16_t month = static_cast<int16_t>(date_month(date) + n);
    while (month > 12) {
        month = static_cast<int16_t>(month - 12);
        moved = add_years(moved, 1);
    }
    int16_t year = date_year(moved);
    int16_t day = date_day(moved);
    int16_t length = month_length(month, year);
    if (day > length) {
        day = static_cast<int16_t>(day - length);
        ++month;
        if (month > 12) {
            month = 1;
            year = next_year(year);
        }
    }
    return pack_date(year, month, day);
}

DateValue add_years(DateValue date, int16_t n) {
    uint32_t value = static_cast<uint32_t>(date);
    uint32_t year_field = ((value >> 24) + static_cast<uint32_t>(n)) & 0xFF;
    return static_cast<DateValue>((value & 0x00FFFFFFu) | (year_field << 24));
}
