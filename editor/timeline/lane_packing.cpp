#include "lane_packing.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

namespace {

// The first day, ordered as unsigned, above the interval's index: one number per interval sorts
// them by first day, ties in the order given.
std::uint64_t startKey(qint32 first, std::size_t index)
{
    const auto biased = static_cast<std::uint32_t>(first) ^ 0x8000'0000u;
    return std::uint64_t(biased) << 32 | static_cast<std::uint32_t>(index);
}

} // namespace

LanePacking packLanes(std::span<const DayInterval> intervals)
{
    std::vector<std::uint64_t> byStart(intervals.size());
    for (std::size_t index = 0; index < intervals.size(); ++index)
        byStart[index] = startKey(intervals[index].first, index);
    std::sort(byStart.begin(), byStart.end());

    LanePacking packing;
    packing.laneOf.resize(intervals.size());
    // Lanes in use by the day their last interval ends, and lanes free again by number.
    using Busy = std::pair<qint32, std::uint32_t>;
    std::priority_queue<Busy, std::vector<Busy>, std::greater<>> busy;
    std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<>> free;
    for (const std::uint64_t key : byStart) {
        const auto index = static_cast<std::uint32_t>(key);
        const DayInterval& interval = intervals[index];
        while (!busy.empty() && busy.top().first < interval.first) {
            free.push(busy.top().second);
            busy.pop();
        }
        std::uint32_t lane = packing.laneCount;
        if (free.empty()) {
            ++packing.laneCount;
        } else {
            lane = free.top();
            free.pop();
        }
        packing.laneOf[index] = lane;
        busy.emplace(interval.last, lane);
    }
    return packing;
}
