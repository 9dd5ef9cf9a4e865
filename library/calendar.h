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

CalendarDate dayNumberToDate(int32_t dayNumber);

} // namespace chronel
