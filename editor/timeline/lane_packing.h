// Stacking marks in lanes: greedy interval partitioning. The intervals are taken in order of
// their first day, each into the lowest-numbered lane that is free on that day, so that no two
// intervals of a lane share a day and the number of lanes is the most intervals that share one.
#pragma once

#include <QtGlobal>
#include <cstdint>
#include <span>
#include <vector>

struct DayInterval
{
    qint32 first = 0;
    qint32 last = 0; // inclusive
};

struct LanePacking
{
    std::vector<std::uint32_t> laneOf; // one per interval, in the order given
    std::uint32_t laneCount = 0;
};

LanePacking packLanes(std::span<const DayInterval> intervals);
