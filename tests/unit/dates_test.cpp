// Date values, their text forms, the calendar arithmetic and the number conversions.
#include "platform/host/host.h"
#include "services/system/dates.h"
#include "services/system/strings.h"
#include "tests/cases/dates_cases.h"

#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace {

DateValue date(Ymd d) {
    return pack_date(d.year, d.month, d.day);
}

std::string text_of(DateValue value) {
    StringValue text;
    date_to_text(text, value);
    return text;
}

std::string show(Ymd d) {
    return std::to_string(d.day) + "." + std::to_string(d.month) + "." + std::to_string(d.year);
}

// Days from 1 January 1980 by a calendar written independently of the one under test: a year
// has 366 days when it is divisible by 4, every other one 365.
int32_t day_number(Ymd d) {
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int32_t days = 0;
    for (int y = 1980; y < d.year; ++y)
        days += y % 4 == 0 ? 366 : 365;
    for (int m = 1; m < d.month; ++m)
        days += lengths[m - 1] + (m == 2 && d.year % 4 == 0 ? 1 : 0);
    return days + d.day - 1;
}

TEST(DateValue, PacksYearMonthAndDayIntoTheirBits) {
    for (const Ymd& c : pack_cases) {
        SCOPED_TRACE(show(c));
        DateValue value = date(c);
        EXPECT_EQ(static_cast<uint32_t>(value),
                  (static_cast<uint32_t>(c.year - 1980) << 24) | (c.month << 19) | (c.day << 13));
        EXPECT_EQ(date_year(value), c.year);
        EXPECT_EQ(date_month(value), c.month);
        EXPECT_EQ(date_day(value), c.day);
    }
}

TEST(DateValue, LaterDatesAreGreaterIntegers) {
    for (size_t i = 1; i < sizeof ordered_dates / sizeof ordered_dates[0]; ++i) {
        SCOPED_TRACE(show(ordered_dates[i]));
        EXPECT_LT(date(ordered_dates[i - 1]), date(ordered_dates[i]));
    }
}

TEST(TextToDate, OneAndTwoDigitFormsAndAnySeparatorAfterTwoDigits) {
    for (const DateTextCase& c : text_to_date_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text_to_date(c.text), date(c.date));
    }
}

TEST(TextToDate, TheTextIsExpandedFirst) {
    const char* entries[] = {"NEXT=03-04-1996", nullptr};
    host_set_environment(entries);
    EXPECT_EQ(text_to_date("%NEXT%"), date({1996, 3, 4}));
    EXPECT_EQ(text_to_date("~49~50-31-1994"), date({1994, 12, 31}));
}

// Each part is read as a number text, so it is expanded once more: a "~%" that the first
// expansion turns into "%" makes a parameter of the part.
TEST(TextToDate, EachPartIsExpandedAsANumber) {
    host_set_command_tail(" 07 1995");
    EXPECT_EQ(text_to_date("~%1-15-1995"), date({1995, 7, 15}));
    EXPECT_EQ(text_to_date("12-~%1-1995"), date({1995, 12, 7}));
    EXPECT_EQ(text_to_date("12-31-~%2"), date({1995, 12, 31}));
    host_set_command_tail("");
}

TEST(TextToDate, ShortTextGivesThePartsThatAreThere) {
    // Not dates: the parts that are present still land in their fields, the missing ones are 0,
    // and nothing is read beyond the text (the sanitizers watch that).
    for (const ShortDateCase& c : short_date_cases) {
        SCOPED_TRACE(c.text);
        DateValue value = text_to_date(c.text);
        EXPECT_EQ(date_month(value), c.month);
        EXPECT_EQ(date_day(value), c.day);
    }
}

TEST(DateToText, TwoDigitMonthAndDayAndFullYear) {
    for (const DateTextCase& c : date_to_text_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text_of(date(c.date)), c.text);
    }
}

TEST(DateToText, EveryDayOfSomeYearsSurvivesTheRoundTrip) {
    for (int16_t year : {1995, 1996, 2099, 2100}) {
        DateValue day = date({year, 1, 1});
        while (date_year(day) == year) {
            std::string text = text_of(day);
            ASSERT_EQ(text_to_date(text.c_str()), day) << text;
            day = add_days(day, 1);
        }
    }
}

TEST(TextToNumber, SignsCommasBlanksAndWrapping) {
    for (const NumberCase& c : text_to_number_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text_to_number(c.text), c.value);
    }
}

TEST(TextToNumber, TheTextIsExpandedFirst) {
    const char* entries[] = {"COUNT=1,234", nullptr};
    host_set_environment(entries);
    EXPECT_EQ(text_to_number("%count%"), 1234);
    EXPECT_EQ(text_to_number("~49~50"), 12);
}

TEST(NumberToText, DecimalWithoutLeadingZeros) {
    for (const NumberCase& c : number_to_text_cases) {
        StringValue text;
        number_to_text(text, static_cast<int16_t>(c.value));
        EXPECT_STREQ(text, c.text);
    }
}

TEST(AddDays, MonthEndsYearCarryAndLeapYears) {
    for (const DateStepCase& c : add_days_cases) {
        SCOPED_TRACE(show(c.from) + " + " + std::to_string(c.n));
        EXPECT_EQ(text_of(add_days(date(c.from), c.n)), text_of(date(c.to)));
    }
}

TEST(AddDays, AgreesWithACountOfDaysOverTheWholeRange) {
    const int16_t steps[] = {1, 7, 27, 28, 29, 30, 31, 59, 365, 366, 1461, 10000};
    for (int16_t year = 1980; year <= 2200; year += 7) {
        for (int16_t month = 1; month <= 12; month += 5) {
            for (int16_t day : {1, 15, 28}) {
                Ymd from{year, month, day};
                for (int16_t n : steps) {
                    DateValue to = add_days(date(from), n);
                    Ymd got{date_year(to), date_month(to), date_day(to)};
                    ASSERT_EQ(day_number(got), day_number(from) + n)
                        << show(from) << " + " << n << " gave " << show(got);
                    ASSERT_EQ(to, date(got)) << "stray bits in the value";
                }
            }
        }
    }
}

TEST(AddMonths, ExcessDaysSpillIntoTheFollowingMonth) {
    for (const DateStepCase& c : add_months_cases) {
        SCOPED_TRACE(show(c.from) + " + " + std::to_string(c.n) + " months");
        EXPECT_EQ(text_of(add_months(date(c.from), c.n)), text_of(date(c.to)));
    }
}

TEST(AddYears, MonthAndDayStayEvenOn29February) {
    DateValue moved = add_years(date({1996, 2, 29}), 1);
    EXPECT_EQ(text_of(moved), "02-29-1997");
    EXPECT_EQ(text_of(add_days(moved, 0)), "02-29-1997");
    EXPECT_EQ(text_of(add_days(moved, 1)), "03-01-1997");
    EXPECT_EQ(text_of(add_days(moved, 2)), "03-02-1997");
    EXPECT_EQ(text_of(add_days(moved, 31)), "03-31-1997");
    EXPECT_EQ(text_of(add_years(date({1994, 12, 31}), 5)), "12-31-1999");
    EXPECT_EQ(text_of(add_years(date({1995, 6, 1}), 0)), "06-01-1995");
}

TEST(DateToday, IsThePlatformsDate) {
    auto local = [] {
        time_t now = time(nullptr);
        struct tm parts;
        localtime_r(&now, &parts);
        return date({static_cast<int16_t>(parts.tm_year + 1900),
                     static_cast<int16_t>(parts.tm_mon + 1), static_cast<int16_t>(parts.tm_mday)});
    };
    DateValue before = local();
    DateValue today = date_today();
    DateValue after = local();
    EXPECT_TRUE(today == before || today == after) << text_of(today);
}

} // namespace
