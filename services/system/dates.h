// Calendar dates packed so that they compare as integers, their text forms and arithmetic.
#pragma once

#include <cstdint>

// (year - 1980) x 2^24 + month x 2^19 + day x 2^13.
using DateValue = int32_t;

// The date value of a year, month and day, unchecked.
DateValue pack_date(int16_t year, int16_t month, int16_t day);
// The year of a date value (1980 + its top byte).
int16_t date_year(DateValue date);
// The month of a date value, 1 to 12.
int16_t date_month(DateValue date);
// The day of a date value, 1 to 31.
int16_t date_day(DateValue date);

// Signed 32-bit value of an expanded decimal text; commas are skipped, no digits gives 0.
int32_t text_to_number(const char* text);
// destination := decimal text of a signed 16-bit value.
void number_to_text(char* destination, int16_t value);
// destination (11 bytes) := decimal text of an unsigned 32-bit value, without leading zeros.
void unsigned_to_text(char* destination, uint32_t value);
// Today's date from the platform.
DateValue date_today();
// The date of an expanded month-day-year text, unchecked.
DateValue text_to_date(const char* text);
// destination := MM-DD-YYYY.
void date_to_text(char* destination, DateValue date);
// The date n days later, n >= 0.
DateValue add_days(DateValue date, int16_t n);
// The date n months later, n >= 0; a day beyond the new month spills into the next.
DateValue add_months(DateValue date, int16_t n);
// The date n years later; month and day stay.
DateValue add_years(DateValue date, int16_t n);
