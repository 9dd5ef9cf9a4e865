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

} // namespace chronel
