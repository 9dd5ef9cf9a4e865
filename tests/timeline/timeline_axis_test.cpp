// The chart's dates and its axis: day numbers as history files count them, the days a date of
// each precision covers, the mark an event's two dates make, and a table of visible ranges with
// the tick unit and labels each gets.
#include "timeline_axis.h"
#include "timeline_dates.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace {

// Day numbers are anchored at fixed dates, then checked on random days: each day must convert to a
// date and back, and the following day must be the calendar's next date.
TEST(TimelineDates, DayNumbersCountFromTheFilesFirstDay)
{
    // Day 0 is 30 December 1899, so earlier dates have negative numbers.
    EXPECT_EQ(dayNumberOf(1899, 12, 30), 0);
    EXPECT_EQ(dayNumberOf(1850, 6, 15), -18095);
    // Fifteen days after the date above gives -18095 + 15 = -18080, so each day adds one.
    EXPECT_EQ(dayNumberOf(1850, 6, 30), -18080);
    // Year 0 exists, and its last day falls just before 1 January of year 1, with no gap between
    // them.
    EXPECT_EQ(dayNumberOf(1, 1, 1) - 1, dayNumberOf(0, 12, 31));
    std::mt19937 random(12);
    for (int i = 0; i < 2000; ++i) {
        // The days run from -1,000,000 to 2,999,999, which is before year 0 and past year 9999.
        const auto day = static_cast<DayNumber>(random() % 4'000'000) - 1'000'000;
        const CivilDate date = civilDateOf(day);
        ASSERT_EQ(dayNumberOf(date.year, date.month, date.day), day);
        // The expected next date is built apart from civilDateOf. It starts as 1 January of the
        // next year and is replaced when the day or the month is not the last one. For example, 28
        // Feb 1852 becomes 29 Feb, because 1852 is a leap year.
        CivilDate next{date.year + 1, 1, 1};
        if (date.day < daysInMonth(date.year, date.month))
            next = {date.year, date.month, date.day + 1};
        else if (date.month < 12)
            next = {date.year, date.month + 1, 1};
        // Comparing civilDateOf(day + 1) with the expected next date keeps neighbouring day
        // numbers on neighbouring dates across month and year ends.
        ASSERT_EQ(civilDateOf(day + 1), next);
    }
}

// A zero day or a zero month widens the extent to the whole month or the whole year, and the
// precision says which.
TEST(TimelineDates, ADateCoversItsDayMonthOrYear)
{
    EXPECT_EQ(extentOf({1850, 6, 15}),
              (DateExtent{dayNumberOf(1850, 6, 15), dayNumberOf(1850, 6, 15), DatePrecision::Day}));
    // February 1852 ends on the 29th, so a month's extent follows leap years.
    EXPECT_EQ(extentOf({1852, 2, 0}), (DateExtent{dayNumberOf(1852, 2, 1), dayNumberOf(1852, 2, 29),
                                                  DatePrecision::Month}));
    EXPECT_EQ(extentOf({1850, 0, 0}), (DateExtent{dayNumberOf(1850, 1, 1),
                                                  dayNumberOf(1850, 12, 31), DatePrecision::Year}));
    // Years past 9999 still get an extent.
    EXPECT_EQ(extentOf({12000, 0, 0})->first, dayNumberOf(12000, 1, 1));
    // No year, no place: "15 Jun", "Jun" and the empty date.
    for (const StoredDate& yearless : {StoredDate{0, 6, 15}, StoredDate{0, 6, 0}, StoredDate{}})
        EXPECT_FALSE(extentOf(yearless));
}

TEST(TimelineDates, TwoDatesMakeABarOneDateAPoint)
{
    const auto day = [](int y, int m, int d) { return dayNumberOf(y, m, d); };
    // Each case gives a start and an end, either of which may be missing, and the span expected
    // from them.
    struct Case
    {
        std::optional<StoredDate> start, end;
        EventSpan span;
    };
    using P = DatePrecision;
    // The expected span lists the first day, the last day, the start and end precisions, and the
    // flags. A start and end on the same day make a point with no Bar flag. An end alone places a
    // point over its own extent.
    const Case cases[] = {
        {StoredDate{1666, 9, 2},
         StoredDate{1666, 9, 6},
         {day(1666, 9, 2), day(1666, 9, 6), P::Day, P::Day, EventSpan::Placed | EventSpan::Bar}},
        {StoredDate{1850, 0, 0},
         std::nullopt,
         {day(1850, 1, 1), day(1850, 12, 31), P::Year, P::Year, EventSpan::Placed}},
        {std::nullopt,
         StoredDate{1870, 7, 0},
         {day(1870, 7, 1), day(1870, 7, 31), P::Month, P::Month, EventSpan::Placed}},
        {StoredDate{1066, 10, 14},
         StoredDate{1066, 10, 14},
         {day(1066, 10, 14), day(1066, 10, 14), P::Day, P::Day, EventSpan::Placed}},
        {StoredDate{1850, 0, 0},
         StoredDate{1860, 3, 0},
         {day(1850, 1, 1), day(1860, 3, 31), P::Year, P::Month,
          EventSpan::Placed | EventSpan::Bar}},
        // An end before the start is drawn from the end to the start, and flagged.
        {StoredDate{1900, 5, 1},
         StoredDate{1890, 0, 0},
         {day(1890, 1, 1), day(1900, 5, 1), P::Year, P::Day,
          EventSpan::Placed | EventSpan::Bar | EventSpan::Reversed}},
        // A start without a year leaves the end as a point.
        {StoredDate{0, 6, 15},
         StoredDate{1901, 1, 22},
         {day(1901, 1, 22), day(1901, 1, 22), P::Day, P::Day, EventSpan::Placed}},
        {StoredDate{0, 6, 15}, std::nullopt, {}},
        {std::nullopt, std::nullopt, {}},
    };
    // An empty expected span means the dates could not be placed.
    for (const Case& c : cases)
        EXPECT_EQ(spanOf(c.start, c.end), c.span);
}

// These are the dates at the two edges of the view and its width in pixels, with the unit and
// labels expected.
struct AxisCase
{
    const char* what;
    CivilDate first;
    CivilDate last;
    double width;
    AxisUnit unit;
    QStringList labels;
};

TEST(TimelineAxis, TheUnitAndLabelsFollowTheDaysInView)
{
    // The years from `from` to `to` inclusive, every `step` years.
    const auto years = [](int from, int to, int step) {
        QStringList labels;
        for (int year = from; year <= to; year += step)
            labels.append(QString::number(year));
        return labels;
    };
    // Within month and day units, the year is written only on the first tick of each year. The
    // first tick is the first boundary inside the view, so a century starting in June 1800 is
    // labelled from 1810.
    const AxisCase cases[] = {
        {"three millennia",
         {1, 1, 1},
         {3000, 1, 1},
         900,
         {AxisUnit::Years, 500},
         years(500, 3000, 500)},
        {"a millennium",
         {1000, 1, 1},
         {2000, 1, 1},
         1100,
         {AxisUnit::Years, 100},
         years(1000, 2000, 100)},
        {"a century",
         {1800, 6, 1},
         {1900, 6, 1},
         1100,
         {AxisUnit::Years, 10},
         years(1810, 1900, 10)},
        {"decades", {1850, 1, 1}, {1880, 1, 1}, 1000, {AxisUnit::Years, 5}, years(1850, 1880, 5)},
        {"years", {1914, 3, 1}, {1918, 12, 31}, 500, {AxisUnit::Years, 1}, years(1915, 1918, 1)},
        {"quarters",
         {1850, 2, 1},
         {1851, 12, 31},
         1000,
         {AxisUnit::Months, 3},
         {u"Apr 1850"_s, u"Jul"_s, u"Oct"_s, u"Jan 1851"_s, u"Apr"_s, u"Jul"_s, u"Oct"_s}},
        {"months",
         {1850, 1, 1},
         {1850, 7, 1},
         1000,
         {AxisUnit::Months, 1},
         {u"Jan 1850"_s, u"Feb"_s, u"Mar"_s, u"Apr"_s, u"May"_s, u"Jun"_s, u"Jul"_s}},
        {"tens of days",
         {1850, 1, 25},
         {1850, 3, 1},
         600,
         {AxisUnit::Days, 10},
         {u"1 Feb 1850"_s, u"11"_s, u"1 Mar 1850"_s}},
        {"days",
         {1850, 2, 26},
         {1850, 3, 3},
         1000,
         {AxisUnit::Days, 1},
         {u"26 Feb 1850"_s, u"27"_s, u"28"_s, u"1 Mar 1850"_s, u"2"_s, u"3"_s}},
        {"before year 1",
         {-300, 1, 1},
         {300, 1, 1},
         700,
         {AxisUnit::Years, 100},
         years(100, 300, 100)},
        {"beyond 9999",
         {9000, 1, 1},
         {14000, 1, 1},
         600,
         {AxisUnit::Years, 1000},
         years(9000, 14000, 1000)},
        {"a million years",
         {1, 1, 1},
         {1'000'001, 1, 1},
         1100,
         {AxisUnit::Years, 100'000},
         years(100'000, 1'000'000, 100'000)},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.what);
        const AxisTicks axis = axisTicks(dayNumberOf(c.first.year, c.first.month, c.first.day),
                                         dayNumberOf(c.last.year, c.last.month, c.last.day),
                                         c.width, AxisSpacing(100));
        EXPECT_EQ(axis.unit, c.unit);
        QStringList labels;
        for (const AxisTick& tick : axis.ticks)
            labels.append(tick.label);
        EXPECT_EQ(labels, c.labels);
    }
}

// However the view is zoomed, ticks never come closer than the room asked for.
TEST(TimelineAxis, TicksKeepTheirSpacingAtEveryScale)
{
    // The zoom grows by a factor of 1.7 per step, from 1/200 of a day per pixel up to a million
    // days per pixel.
    for (double daysPerPixel = 1.0 / 200; daysPerPixel < 1e6; daysPerPixel *= 1.7) {
        const double first = dayNumberOf(1840, 2, 27);
        const AxisSpacing spacing(120, 80, 50);
        // The view is 1200 pixels wide, so its last day is 1200 pixels' worth of days after its
        // first.
        const AxisTicks axis = axisTicks(first, first + 1200 * daysPerPixel, 1200, spacing);
        for (std::size_t at = 1; at < axis.ticks.size(); ++at) {
            // The gap in days divided by the days per pixel is the gap in pixels. It must be at
            // least the room set for the chosen unit's kind, less 1e-9 to allow for rounding.
            ASSERT_GE((axis.ticks[at].day - axis.ticks[at - 1].day) / daysPerPixel,
                      spacing.of(axis.unit.kind) - 1e-9)
                << daysPerPixel << " days per pixel, between "
                << axis.ticks[at - 1].label.toStdString() << " and "
                << axis.ticks[at].label.toStdString();
        }
    }
}

} // namespace
