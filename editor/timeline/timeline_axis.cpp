/*
 * Chooses the step of the timeline's axis and lists its labelled ticks. axisUnitFor walks the
 * units from finest to coarsest and takes the first whose shortest step, turned into pixels at the
 * current scale, is no less than the room its labels need. axisTicks then clamps the range to the
 * placed years and hands it to the day, month or year tick writer for that unit's kind. The day
 * and month writers name the first tick they emit in full, so the leftmost label carries its year.
 */
#include "timeline_axis.h"

#include "date_text.h"

#include <array>
#include <cmath>

namespace {

// The units from the finest up; past these the years step by 1, 2 and 5 times powers of ten.
constexpr std::array<AxisUnit, 7> kFineUnits = {{{AxisUnit::Days, 1},
                                                 {AxisUnit::Days, 2},
                                                 {AxisUnit::Days, 5},
                                                 {AxisUnit::Days, 10},
                                                 {AxisUnit::Months, 1},
                                                 {AxisUnit::Months, 3},
                                                 {AxisUnit::Months, 6}}};
constexpr int kMostYears = kLastPlacedYear;

// Whether a day of a month gets a tick when ticks step by `count` days: days 1, 1 + count, ...,
// but none so near the month's end that the next month's first day would come closer.
bool isTickDay(const CivilDate& date, int count)
{
    // Example: with count 10 in a 31-day month, days 1, 11 and 21 pass; day 31 fails because 31 >
    // 31 + 1 - 10 = 22, since the next month's first day is only one day away. With count 1 every
    // day passes.
    return (date.day - 1) % count == 0 &&
           date.day <= daysInMonth(date.year, date.month) + 1 - count;
}

void addDayTicks(AxisTicks& axis, double firstDay, double lastDay)
{
    const int count = axis.unit.count;
    // Starts at the first whole day at or after firstDay, clamped into the placed years, and stops
    // once a day passes lastDay.
    for (DayNumber day = placedDayAt(std::ceil(firstDay)); day <= lastDay; ++day) {
        const CivilDate date = civilDateOf(day);
        if (date.year < 1 || !isTickDay(date, count))
            continue;
        const bool full = axis.ticks.empty() || date.day == 1;
        axis.ticks.push_back({day, full ? DisplayDateText(date.year, date.month, date.day)
                                        : QString::number(date.day)});
    }
}

void addMonthTicks(AxisTicks& axis, double firstDay, double lastDay)
{
    const int count = axis.unit.count;
    // Starts on the first of the month that holds firstDay. That day may lie before firstDay, so
    // the check below skips it.
    CivilDate date = civilDateOf(placedDayAt(firstDay));
    date.day = 1;
    for (;;) {
        const DayNumber day = dayNumberOf(date.year, date.month, 1);
        if (day > lastDay)
            break;
        // Months stepping by count start from January: count 3 keeps January, April, July and
        // October, and count 6 keeps January and July.
        if (day >= firstDay && date.year >= 1 && (date.month - 1) % count == 0) {
            const bool full = axis.ticks.empty() || date.month == 1;
            axis.ticks.push_back(
                {day, full ? DisplayDateText(date.year, date.month, 0) : MonthAbbrev(date.month)});
        }
        if (++date.month > 12) {
            date.month = 1;
            ++date.year;
        }
    }
}

void addYearTicks(AxisTicks& axis, double firstDay, double lastDay)
{
    const int count = axis.unit.count;
    const int firstYear = civilDateOf(placedDayAt(firstDay)).year;
    // Rounds the first year down to a multiple of count, but not below count, as there is no year
    // 0. Count 50 with first year 1873 gives 1850, which is skipped because it begins before
    // firstDay, and then 1900. Count 5 with first year 3 gives 5.
    int year = std::max(count, firstYear - firstYear % count);
    if (year < 1)
        year = count;
    for (; year <= kMostYears; year += count) {
        const DayNumber day = dayNumberOf(year, 1, 1);
        if (day > lastDay)
            break;
        if (day >= firstDay)
            axis.ticks.push_back({day, QString::number(year)});
    }
}

} // namespace

double AxisUnit::shortestStep() const
{
    switch (kind) {
    case Days:
        return count;
    case Months:
        // The fewest days in 1, 3 or 6 calendar months in a year without a leap day: February
        // alone has 28, February to April 89, and January to June 181.
        return count == 1 ? 28 : count == 3 ? 89 : 181;
    case Years:
        break;
    }
    return 365.0 * count;
}

double AxisSpacing::of(AxisUnit::Kind kind) const
{
    switch (kind) {
    case AxisUnit::Days:
        return days;
    case AxisUnit::Months:
        return months;
    case AxisUnit::Years:
        break;
    }
    return years;
}

AxisUnit axisUnitFor(double daysPerPixel, const AxisSpacing& spacing)
{
    const auto wideEnough = [&](const AxisUnit& unit) {
        // Example: at 0.5 days per pixel with 100 pixels of spacing, 50 days are needed. So 1 to
        // 10 days and 1 month (28 days) fail, and 3 months (89 days) is chosen.
        return unit.shortestStep() >= daysPerPixel * spacing.of(unit.kind);
    };
    for (const AxisUnit& unit : kFineUnits) {
        if (wideEnough(unit))
            return unit;
    }
    // Years step by 1, 2, 5, 10, 20, 50 and so on. The last step tried is 5 × 1,000,000, which
    // equals kMostYears; the loop then ends when power reaches 10,000,000.
    for (int power = 1; power < kMostYears; power *= 10) {
        for (const int factor : {1, 2, 5}) {
            const AxisUnit unit{AxisUnit::Years, factor * power};
            if (wideEnough(unit))
                return unit;
        }
    }
    // Still coarser scales get a single step of kMostYears years.
    return {AxisUnit::Years, kMostYears};
}

AxisTicks axisTicks(double firstDay, double lastDay, double width, const AxisSpacing& spacing)
{
    AxisTicks axis;
    // The negated tests also turn away NaN. The result then has the default unit and no ticks.
    if (!(width > 0) || !(lastDay > firstDay))
        return axis;
    // The unit is taken from the whole range before it is clamped, so it matches the scale
    // actually drawn.
    axis.unit = axisUnitFor((lastDay - firstDay) / width, spacing);
    // Days before the first of year 1, or beyond the last year placed, have no date to name.
    firstDay = std::max(firstDay, double(dayNumberOf(1, 1, 1)));
    lastDay = std::min(lastDay, double(dayNumberOf(kMostYears, 12, 31)));
    switch (axis.unit.kind) {
    case AxisUnit::Days:
        addDayTicks(axis, firstDay, lastDay);
        break;
    case AxisUnit::Months:
        addMonthTicks(axis, firstDay, lastDay);
        break;
    case AxisUnit::Years:
        addYearTicks(axis, firstDay, lastDay);
        break;
    }
    return axis;
}
