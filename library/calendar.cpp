#include "calendar.h"

namespace chronel {
namespace {

// Days from 1 March of year 0 to 30 December 1899: shifts the civil count to day numbers.
constexpr int64_t kDayZeroOffset = 693899;
constexpr int64_t kDaysPerEra = 146097; // 400 Gregorian years

int64_t floorDiv(int64_t a, int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Days since 1 March of year 0 of the first day of a month, counting years from March so that
// the leap day falls at the end of each counted year.
int64_t daysToFirstOfMonth(int64_t year, int64_t month)
{
    const int64_t monthsSinceMarch = (month + 9) % 12; // March 0 ... February 11
    const int64_t marchYear = year - (month <= 2 ? 1 : 0);
    const int64_t era = floorDiv(marchYear, 400);
    const int64_t yearOfEra = marchYear - era * 400;
    const int64_t dayOfYear = (153 * monthsSinceMarch + 2) / 5;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * kDaysPerEra + dayOfEra;
}

} // namespace

int32_t dateToDayNumber(int32_t year, int32_t month, int32_t day)
{
    const int64_t monthIndex = int64_t{month} - 1;
    const int64_t normalYear = int64_t{year} + floorDiv(monthIndex, 12);
    const int64_t normalMonth = monthIndex - floorDiv(monthIndex, 12) * 12 + 1;
    const int64_t days = daysToFirstOfMonth(normalYear, normalMonth) + (int64_t{day} - 1);
    return static_cast<int32_t>(days - kDayZeroOffset);
}

namespace {

// Day numbers within this distance of day 0 (years about -25500 to 29300) take the fast path.
constexpr int32_t kFastRange = 10'000'000;

// Neri and Schneider's conversion in 32-bit unsigned arithmetic: the count is shifted by 82
// whole 400-year cycles so that it stays positive, and divisions become multiplications.
CalendarDate fastDayNumberToDate(int32_t dayNumber)
{
    constexpr uint32_t kCycles = 82;
    constexpr uint32_t kShift = 693899 + 146097 * kCycles; // day 0 counted from 1 March, year 0
    constexpr uint32_t kYearShift = 400 * kCycles;
    const uint32_t days = static_cast<uint32_t>(dayNumber + static_cast<int32_t>(kShift));
    const uint32_t centuryCount = 4 * days + 3;
    const uint32_t century = centuryCount / 146097;
    const uint32_t dayOfCentury = centuryCount % 146097 / 4;
    const uint64_t yearProduct = uint64_t{2939745} * (4 * dayOfCentury + 3);
    const auto yearOfCentury = static_cast<uint32_t>(yearProduct >> 32);
    const uint32_t dayOfYear = static_cast<uint32_t>(yearProduct) / 2939745 / 4;
    const uint32_t monthCount = 2141 * dayOfYear + 197913;
    const uint32_t month = monthCount / 65536;
    const uint32_t day = monthCount % 65536 / 2141;
    const uint32_t inNextYear = dayOfYear >= 306 ? 1 : 0;
    return {static_cast<int32_t>(100 * century + yearOfCentury + inNextYear) -
                static_cast<int32_t>(kYearShift),
            static_cast<int32_t>(inNextYear ? month - 12 : month), static_cast<int32_t>(day + 1)};
}

} // namespace

CalendarDate dayNumberToDate(int32_t dayNumber)
{
    if (dayNumber > -kFastRange && dayNumber < kFastRange)
        return fastDayNumberToDate(dayNumber);
    const int64_t days = int64_t{dayNumber} + kDayZeroOffset;
    const int64_t era = floorDiv(days, kDaysPerEra);
    const int64_t dayOfEra = days - era * kDaysPerEra;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / (kDaysPerEra - 1)) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthsSinceMarch = (5 * dayOfYear + 2) / 153;
    const int64_t month = monthsSinceMarch < 10 ? monthsSinceMarch + 3 : monthsSinceMarch - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    const int64_t day = dayOfYear - (153 * monthsSinceMarch + 2) / 5 + 1;
    return {static_cast<int32_t>(year), static_cast<int32_t>(month), static_cast<int32_t>(day)};
}

} // namespace chronel
