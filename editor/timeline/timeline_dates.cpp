/*
 * Converts between calendar dates and the timeline's day numbers, and turns an event's start and
 * end dates into the days it covers. dayNumberOf and civilDateOf are inverses built on a count of
 * 400-year eras of 146097 days each, moved from the 1970 count to the 1899 one. extentOf widens a
 * date whose month is 0 or whose day is below 1 to its whole year or month. spanOf joins the two
 * ends into a point or a bar.
 */
#include "timeline_dates.h"

#include "date_text.h"

#include <algorithm>
#include <cmath>

namespace {

// Days from 1 January 1970 to 30 December 1899, the day history files count from.
constexpr qint64 kDaysFrom1970To1899 = -25569;

qint64 floorDiv(qint64 a, qint64 b)
{
    // C++ division truncates toward zero, so this corrects it to round toward negative infinity:
    // floorDiv(-1, 400) is 0 - 1 = -1. This puts year -1 in the era before year 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days from 1 January 1970 in the proleptic Gregorian calendar, counted in eras of 400 years.
qint64 daysFromCivil(qint64 year, int month, int day)
{
    // Years are counted from March, so a leap day is the last day of its year. January and
    // February therefore belong to the year before.
    year -= month <= 2;
    const qint64 era = floorDiv(year, 400);
    const qint64 yearOfEra = year - era * 400;
    // Counts days from 1 March. With March as month index 0, (153 * m + 2) / 5 gives the days
    // before month index m.
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Worked example for 1 January 1970: era 4 and dayOfEra 135080 give 584388 + 135080 - 719468 =
    // 0, so that date is day 0.
    return era * 146097 + dayOfEra - 719468;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

DayNumber dayNumberOf(int year, int month, int day)
{
    // Worked example: 1 January 1900 lies -25567 days from 1970, so its day number is -25567 +
    // 25569 = 2.
    return static_cast<DayNumber>(daysFromCivil(year, month, day) - kDaysFrom1970To1899);
}

CivilDate civilDateOf(DayNumber dayNumber)
{
    const qint64 days = qint64(dayNumber) + kDaysFrom1970To1899 + 719468;
    const qint64 era = floorDiv(days, 146097);
    const qint64 dayOfEra = days - era * 146097;
    // The three divisions take out the leap days, so dividing by 365 gives the year of the era.
    const qint64 yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    // Month index 0 is March, so indices 10 and 11 are January and February. Those months fall in
    // the following year, which is why the year adds one for months up to 2.
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const qint64 year = yearOfEra + era * 400 + (month <= 2);
    return {static_cast<int>(year), month, day};
}

DayNumber placedDayAt(double day)
{
    // The bounds are computed once, on first use.
    static const double first = dayNumberOf(1, 1, 1);
    static const double last = dayNumberOf(kLastPlacedYear, 12, 31);
    // The day is clamped before flooring, so positions far off the axis still give a day that
    // civilDateOf can name.
    return static_cast<DayNumber>(std::floor(std::clamp(day, first, last)));
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12, because it indexes the table directly.
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<DateExtent> extentOf(const StoredDate& date)
{
    // Years outside 1 to kLastPlacedYear and months outside 0 to 12 have no place. The day is
    // looked at only for months 1 to 12.
    if (date.year < 1 || date.year > kLastPlacedYear || date.month < 0 || date.month > 12)
        return std::nullopt;
    if (date.month == 0) {
        return DateExtent{dayNumberOf(date.year, 1, 1), dayNumberOf(date.year, 12, 31),
                          DatePrecision::Year};
    }
    const int monthDays = daysInMonth(date.year, date.month);
    if (date.day < 1) {
        return DateExtent{dayNumberOf(date.year, date.month, 1),
                          dayNumberOf(date.year, date.month, monthDays), DatePrecision::Month};
    }
    // A day past the month's end is taken as its last day: 31 April gives 30 April.
    const DayNumber day = dayNumberOf(date.year, date.month, std::min(date.day, monthDays));
    return DateExtent{day, day, DatePrecision::Day};
}

DateExtent periodAround(DayNumber day, DatePrecision precision)
{
    // The day must fall within the placed years. Outside them extentOf gives nothing, yet the
    // dereferences below rely on a result.
    const CivilDate date = civilDateOf(day);
    switch (precision) {
    case DatePrecision::Year:
        return *extentOf({date.year, 0, 0});
    case DatePrecision::Month:
        return *extentOf({date.year, date.month, 0});
    case DatePrecision::Day:
        break;
    }
    return {day, day, DatePrecision::Day};
}

std::optional<StoredDate> timelineDateOf(const HistoryEvent& event, HistoryEvent::Field dateField)
{
    return event.date(dateField).numbers();
}

EventSpan spanOf(const std::optional<StoredDate>& start, const std::optional<StoredDate>& end)
{
    const std::optional<DateExtent> from = start ? extentOf(*start) : std::nullopt;
    const std::optional<DateExtent> to = end ? extentOf(*end) : std::nullopt;
    // With neither end placed, the span keeps its defaults and has no Placed flag.
    if (!from && !to)
        return {};
    // One placed end, or two ends covering the same days, gives a point: it has no Bar flag and
    // uses that end's precision on both sides.
    if (!from || !to || *from == *to) {
        const DateExtent& only = from ? *from : *to;
        return {only.first, only.last, only.precision, only.precision, EventSpan::Placed};
    }
    EventSpan span;
    span.first = std::min(from->first, to->first);
    span.last = std::max(from->last, to->last);
    // Each outer day keeps the precision of the date that supplies it. On a tie, the start wins
    // for the first day and the end for the last. Example: start 1850 and end 5 June 1850 give a
    // bar from 1 January to 31 December 1850, with Year precision at both ends.
    span.firstPrecision = from->first <= to->first ? from->precision : to->precision;
    span.lastPrecision = to->last >= from->last ? to->precision : from->precision;
    span.flags = EventSpan::Placed | EventSpan::Bar;
    // Example: start 1900 and end 1850 give a bar from 1 January 1850 to 31 December 1900. It is
    // flagged Reversed because the end's last day comes before the start's first day.
    if (to->last < from->first)
        span.flags |= EventSpan::Reversed;
    return span;
}

EventSpan spanOf(const HistoryEvent& event)
{
    return spanOf(timelineDateOf(event, HistoryEvent::StartDate),
                  timelineDateOf(event, HistoryEvent::EndDate));
}
