/*
 * Checks the library's conversions between calendar dates and signed day numbers, where day 0 is
 * 30 December 1899 and day 2 is 1 January 1900. The library is compared against a reference that
 * walks the Gregorian calendar year by year and month by month. The reference applies the leap
 * rule to every year, including year 0 and negative years, and moves dates before 1900 by whole
 * 400-year cycles so its loops stay short. The tests cover known dates, days given outside their
 * month, random samples over thousands of years, four million consecutive days, and random numbers
 * across the whole 32-bit range, each of which must give a valid date and convert back.
 */
#include "calendar.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using chronel::CalendarDate;
using chronel::dateToDayNumber;
using chronel::dayNumberToDate;

namespace {

// The calendar walked year by year and month by month, as plainly as it can be written, to
// check the library's closed formulas against.
bool isLeapYear(int64_t year)
{
    // C++ remainders of negative multiples are 0, so years 0 and -400 are leap years under this
    // rule and -1 is not.
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

int64_t daysInYear(int64_t year)
{
    return isLeapYear(year) ? 366 : 365;
}

int64_t daysInMonth(int64_t year, int64_t month)
{
    // month must be 1 to 12, since it indexes the table.
    static constexpr int64_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// 365 × 400 days plus 97 leap days; moving a date by 400 years moves its day number by exactly
// this.
constexpr int64_t kDaysIn400Years = 146097;

// Later years count forward from day 2, 1 January 1900; for example 1 March 1900 is 2 + 31 + 28 +
// 1 - 1 = 61.
int64_t referenceDayNumber(int64_t year, int64_t month, int64_t day)
{
    int64_t days = 0;
    if (year >= 1900) {
        days = 2; // 1 January 1900
        for (int64_t y = 1900; y < year; ++y)
            days += daysInYear(y);
        for (int64_t m = 1; m < month; ++m)
            days += daysInMonth(year, m);
        return days + day - 1;
    }
    // Years before 1900 are moved by whole 400-year cycles to within 400 years of 1899.
    const int64_t cycles = (1899 - year) / 400;
    const int64_t sameRuleYear = year + 400 * cycles;
    for (int64_t y = 1899; y > sameRuleYear; --y)
        days -= daysInYear(y);
    days -= kDaysIn400Years * cycles;
    for (int64_t m = 12; m > month; --m)
        days -= daysInMonth(sameRuleYear, m);
    // Takes off the days from the given day to the month's end: 31 December 1899 gives 0 - (31 -
    // 31 - 1) = 1.
    return days - (daysInMonth(sameRuleYear, month) - day - 1);
}

CalendarDate referenceDate(int64_t dayNumber)
{
    if (dayNumber == 0 || dayNumber == 1)
        return {1899, 12, static_cast<int32_t>(30 + dayNumber)};
    int64_t rest = dayNumber;
    int64_t year = 1900;
    int64_t month = 1;
    if (rest >= 2) {
        rest -= 2;
        for (; daysInYear(year) <= rest; ++year)
            rest -= daysInYear(year);
        for (; daysInMonth(year, month) <= rest; ++month)
            rest -= daysInMonth(year, month);
        return {static_cast<int32_t>(year), static_cast<int32_t>(month),
                static_cast<int32_t>(rest + 1)};
    }
    // For earlier days, rest counts negatively from 31 December 1899: day -1 gives -2, and the day
    // of the month is the month's length plus rest, 31 - 2 = 29.
    rest -= 1;
    int64_t cycles = 0;
    // Whole cycles come off first, which keeps the year walk within 400 years; each cycle is put
    // back as 400 years in the result.
    for (; rest <= -kDaysIn400Years; ++cycles)
        rest += kDaysIn400Years;
    for (year = 1899; daysInYear(year) <= -rest; --year)
        rest += daysInYear(year);
    for (month = 12; month > 1 && daysInMonth(year, month) <= -rest; --month)
        rest += daysInMonth(year, month);
    return {static_cast<int32_t>(year - 400 * cycles), static_cast<int32_t>(month),
            static_cast<int32_t>(daysInMonth(year, month) + rest)};
}

// Used to check that consecutive day numbers give consecutive dates.
CalendarDate nextDay(const CalendarDate& date)
{
    if (date.day < daysInMonth(date.year, date.month))
        return {date.year, date.month, date.day + 1};
    if (date.month < 12)
        return {date.year, date.month + 1, 1};
    return {date.year + 1, 1, 1};
}

void expectDate(const CalendarDate& actual, const CalendarDate& expected)
{
    EXPECT_EQ(actual.year, expected.year);
    EXPECT_EQ(actual.month, expected.month);
    EXPECT_EQ(actual.day, expected.day);
}

// Unlike expectDate this returns a value, so the million-day loop can report only its first bad
// day.
bool sameDate(const CalendarDate& a, const CalendarDate& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

struct KnownDay
{
    CalendarDate date;
    int32_t dayNumber;
};

// Includes the days around day 0, the leap day 29 February 1600, years 1, 0 and -1, and both sides
// of a 400-year shift: 31 December 1499 and 1 January 1500.
const KnownDay kKnownDays[] = {
    {{1899, 12, 30}, 0},       {{1899, 12, 31}, 1},     {{1900, 1, 1}, 2},
    {{1900, 3, 1}, 61},        {{2000, 1, 1}, 36526},   {{1899, 12, 29}, -1},
    {{1850, 6, 15}, -18095},   {{1850, 6, 30}, -18080}, {{1066, 10, 14}, -304324},
    {{1499, 12, 31}, -146096}, {{1500, 1, 1}, -146095}, {{1600, 2, 29}, -109512},
    {{0, 6, 30}, -693778},     {{1, 1, 1}, -693593},    {{-1, 12, 31}, -693960},
    {{9999, 12, 31}, 2958465},
};

TEST(CalendarTest, KnownDatesHaveTheirDayNumbers)
{
    for (const auto& known : kKnownDays) {
        SCOPED_TRACE(known.dayNumber);
        EXPECT_EQ(dateToDayNumber(known.date.year, known.date.month, known.date.day),
                  known.dayNumber);
        expectDate(dayNumberToDate(known.dayNumber), known.date);
    }
}

TEST(CalendarTest, DaysOutsideTheMonthCountOnLinearly)
{
    struct Case
    {
        CalendarDate given;
        CalendarDate sameDay;
    };
    // Day 30 of February 1850 is 2 March, day 0 is the last day of the previous month, and day 366
    // of the 365-day year 1850 is 1 January 1851.
    const Case cases[] = {
        {{1850, 2, 30}, {1850, 3, 2}},  {{1850, 3, 0}, {1850, 2, 28}},
        {{2000, 3, 0}, {2000, 2, 29}},  {{1850, 1, -1}, {1849, 12, 30}},
        {{1850, 1, 366}, {1851, 1, 1}}, {{0, 1, 0}, {-1, 12, 31}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.given.year << '-' << c.given.month << '-' << c.given.day);
        EXPECT_EQ(dateToDayNumber(c.given.year, c.given.month, c.given.day),
                  dateToDayNumber(c.sameDay.year, c.sameDay.month, c.sameDay.day));
    }
}

TEST(CalendarTest, AgreesWithTheYearByYearWalk)
{
    // A fixed seed makes every run sample the same day numbers.
    std::mt19937 random(1850);
    std::uniform_int_distribution<int32_t> offset(0, 996);
    // Every stretch of 997 days from about 6300 BC to AD 12000 is sampled once, at random.
    for (int32_t base = -3'000'000; base < 3'700'000; base += 997) {
        const int32_t dayNumber = base + offset(random);
        const CalendarDate expected = referenceDate(dayNumber);
        SCOPED_TRACE(dayNumber);
        expectDate(dayNumberToDate(dayNumber), expected);
        EXPECT_EQ(dateToDayNumber(expected.year, expected.month, expected.day),
                  referenceDayNumber(expected.year, expected.month, expected.day));
        // Stops at the first failing sample, so one wrong formula does not report thousands of
        // failures.
        if (HasFailure())
            return;
    }
}

TEST(CalendarTest, EveryDayFollowsTheOneBeforeAndConvertsBack)
{
    // A million days before 1900 and three million after, one by one.
    CalendarDate previous = dayNumberToDate(-1'000'001);
    for (int32_t dayNumber = -1'000'000; dayNumber <= 3'000'000; ++dayNumber) {
        const CalendarDate date = dayNumberToDate(dayNumber);
        const bool follows = sameDate(date, nextDay(previous));
        const bool convertsBack = dateToDayNumber(date.year, date.month, date.day) == dayNumber;
        // Only the first bad day is reported before the test returns.
        if (!follows || !convertsBack) {
            ADD_FAILURE() << "day " << dayNumber << " is " << date.year << '-' << date.month << '-'
                          << date.day << (follows ? "" : ", not the day after the last")
                          << (convertsBack ? "" : ", which converts to another day number");
            return;
        }
        previous = date;
    }
}

TEST(CalendarTest, EveryDayNumberConvertsBackExactly)
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // The extremes of int32 and the days around 0 are always checked alongside the random ones.
    std::vector<int32_t> dayNumbers = {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax};
    std::mt19937 random(1066);
    std::uniform_int_distribution<int32_t> anyDay(kMin, kMax);
    for (int sample = 0; sample < 100'000; ++sample)
        dayNumbers.push_back(anyDay(random));

    for (const int32_t dayNumber : dayNumbers) {
        const CalendarDate date = dayNumberToDate(dayNumber);
        SCOPED_TRACE(dayNumber);
        // The month is checked before daysInMonth, which indexes its table by month; ASSERT stops
        // the test at the first bad number.
        ASSERT_GE(date.month, 1);
        ASSERT_LE(date.month, 12);
        ASSERT_GE(date.day, 1);
        ASSERT_LE(date.day, daysInMonth(date.year, date.month));
        ASSERT_EQ(dateToDayNumber(date.year, date.month, date.day), dayNumber);
    }
}

} // namespace
