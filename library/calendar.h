// Day numbers of the proleptic Gregorian calendar, counted from 30 December 1899 as day 0.
#pragma once

#include <cstdint>

namespace chronel {

struct CalendarDate
{
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
};

// The day is taken linearly: day 0 is the last day of the month before, day 32 of January is
// 1 February. A month outside 1 to 12 counts on from January of the given year. Day numbers
// beyond the 32-bit range (years beyond about 5.8 million) wrap.
int32_t dateToDayNumber(int32_t year, int32_t month, int32_t day);

// Neri and Schneider's conversion, without divisions: the count is shifted by whole 400-year
// cycles, more days than 32 bits hold, so that it is positive for every day number. Inline, as
// reading converts two dates per event.
inline CalendarDate dayNumberToDate(int32_t dayNumber)
{
    constexpr uint64_t kCycles = 14700;
    constexpr uint64_t kShift = 693899 + 146097 * kCycles; // day 0 counted from 1 March, year 0
    constexpr int64_t kYearShift = 400 * kCycles;
    const uint64_t days = static_cast<uint64_t>(int64_t{dayNumber} + static_cast<int64_t>(kShift));
    const uint64_t centuryCount = 4 * days + 3;
    const uint64_t century = centuryCount / 146097;
    const auto dayOfCentury = static_cast<uint32_t>(centuryCount % 146097 / 4);
    const uint64_t yearProduct = uint64_t{2939745} * (4 * dayOfCentury + 3);
    const auto yearOfCentury = static_cast<uint32_t>(yearProduct >> 32);
    const uint32_t dayOfYear = static_cast<uint32_t>(yearProduct) / 2939745 / 4;
    const uint32_t monthCount = 2141 * dayOfYear + 197913;
    const uint32_t month = monthCount / 65536;
    const uint32_t day = monthCount % 65536 / 2141;
    // January and February close the counted year: arithmetic rather than a branch, which the
    // months of a list of events would keep mispredicting.
    const uint32_t inNextYear = dayOfYear >= 306 ? 1 : 0;
    return {static_cast<int32_t>(static_cast<int64_t>(100 * century + yearOfCentury + inNextYear) -
                                 kYearShift),
            static_cast<int32_t>(month - 12 * inNextYear), static_cast<int32_t>(day + 1)};
}

} // namespace chronel
