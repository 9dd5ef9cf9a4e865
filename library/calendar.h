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

// Day numbers far from day 0, by 64-bit arithmetic.
CalendarDate farDayNumberToDate(int32_t dayNumber);

// Day numbers within this distance of day 0 (years about -25500 to 29300) take the fast path.
inline constexpr int32_t kFastDayRange = 10'000'000;

// Neri and Schneider's conversion in 32-bit unsigned arithmetic: the count is shifted by 82
// whole 400-year cycles so that it stays positive, and divisions become multiplications.
// Inline, as reading converts two dates per event.
inline CalendarDate fastDayNumberToDate(int32_t dayNumber)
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

inline CalendarDate dayNumberToDate(int32_t dayNumber)
{
    if (dayNumber > -kFastDayRange && dayNumber < kFastDayRange)
        return fastDayNumberToDate(dayNumber);
    return farDayNumberToDate(dayNumber);
}

} // namespace chronel
