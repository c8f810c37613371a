// Cases of the dates and number conversions, shared by the host unit tests and the DOS check
// program: one table of cases, run on both targets.
#pragma once

#include <cstdint>

struct Ymd {
    int16_t year, month, day;
};

// Dates whose value must hold year, month and day in their bits.
inline constexpr Ymd pack_cases[] = {
    {1980, 1, 1}, {1994, 12, 31}, {1996, 2, 29}, {2100, 2, 29}, {2235, 12, 31}};

// Dates in calendar order: their values must be increasing integers.
inline constexpr Ymd ordered_dates[] = {{1980, 1, 1},  {1994, 12, 31}, {1995, 1, 1},
                                        {1995, 1, 2},  {1995, 11, 30}, {1995, 12, 1},
                                        {2000, 2, 29}, {2099, 12, 31}};

struct DateTextCase {
    const char* text;
    Ymd date;
};

inline constexpr DateTextCase text_to_date_cases[] = {
    {"12-31-1994", {1994, 12, 31}}, {"1-5-1995", {1995, 1, 5}},
    {"01-05-1995", {1995, 1, 5}},   {"01/05/1995", {1995, 1, 5}},
    {"1-15-1995", {1995, 1, 15}},   {"10-1-1995", {1995, 10, 1}},
    {"02.29.2100", {2100, 2, 29}},  {"12-31-1994 trailing words", {1994, 12, 31}},
};

// Texts that are no full date: the parts present land in their fields, missing ones are 0. A
// one-digit month needs a "-" right after it: "1/" is read as a two-character month and the
// day then starts at the "/".
struct ShortDateCase {
    const char* text;
    int16_t month, day;
};

inline constexpr ShortDateCase short_date_cases[] = {
    {"", 0, 0},      {"1", 1, 0},        {"1-", 1, 0},      {"12", 12, 0},
    {"12-3", 12, 3}, {"12-31-", 12, 31}, {"1/5/1995", 1, 0}};

inline constexpr DateTextCase date_to_text_cases[] = {{"12-31-1994", {1994, 12, 31}},
                                                      {"01-05-1995", {1995, 1, 5}},
                                                      {"02-29-2100", {2100, 2, 29}},
                                                      {"10-10-2235", {2235, 10, 10}},
                                                      {"01-01-1980", {1980, 1, 1}}};

struct NumberCase {
    const char* text;
    int32_t value;
};

inline constexpr NumberCase text_to_number_cases[] = {
    {"1,994", 1994},
    {"  -12x", -12},
    {"letters", 0},
    {"+7", 7},
    {"\t42", 42},
    {",5", 5},
    {"-,5", -5},
    {"1,,2,", 12},
    {"", 0},
    {"- 5", 0},
    {"5 5", 5},
    {"--5", 0},
    {"2147483647", INT32_MAX},
    {"2147483648", INT32_MIN},
    {"4294967297", 1},
    {"-2147483648", INT32_MIN},
    {"007", 7},
};

inline constexpr NumberCase number_to_text_cases[] = {
    {"0", 0},         {"7", 7},           {"-7", -7}, {"1994", 1994},
    {"32767", 32767}, {"-32768", -32768}, {"10", 10}, {"-100", -100}};

struct DateStepCase {
    Ymd from;
    int16_t n;
    Ymd to;
};

inline constexpr DateStepCase add_days_cases[] = {
    {{1994, 12, 31}, 1, {1995, 1, 1}},  {{1996, 2, 28}, 1, {1996, 2, 29}},
    {{1995, 2, 28}, 1, {1995, 3, 1}},   {{1995, 1, 25}, 40, {1995, 3, 6}},
    {{1995, 1, 31}, 28, {1995, 2, 28}}, {{2100, 2, 28}, 1, {2100, 2, 29}},
    {{2100, 2, 29}, 1, {2100, 3, 1}},   {{1995, 3, 6}, 0, {1995, 3, 6}},
    {{1995, 1, 1}, 365, {1996, 1, 1}},  {{1996, 1, 1}, 366, {1997, 1, 1}},
    {{1999, 12, 30}, 3, {2000, 1, 2}},  {{1995, 1, 31}, 1, {1995, 2, 1}},
    {{1995, 4, 30}, 1, {1995, 5, 1}},   {{1995, 1, 1}, 7, {1995, 1, 8}},
};

inline constexpr DateStepCase add_months_cases[] = {
    {{1995, 1, 31}, 1, {1995, 3, 3}},     {{1996, 1, 31}, 1, {1996, 3, 2}},
    {{1995, 10, 31}, 1, {1995, 12, 1}},   {{1995, 11, 15}, 3, {1996, 2, 15}},
    {{1995, 12, 15}, 1, {1996, 1, 15}},   {{1995, 1, 15}, 24, {1997, 1, 15}},
    {{1995, 12, 31}, 12, {1996, 12, 31}}, {{1995, 5, 31}, 1, {1995, 7, 1}},
    {{1995, 1, 31}, 0, {1995, 1, 31}},    {{2099, 12, 29}, 2, {2100, 2, 29}},
    {{1995, 12, 31}, 2, {1996, 3, 2}},
};
