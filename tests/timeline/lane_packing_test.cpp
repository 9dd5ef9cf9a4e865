// Lanes as properties over random lists of a few thousand events of random precisions and spans:
// every mark placed once, no two marks of a lane sharing a day, as many lanes as the most events
// sharing a day, each event in the lowest lane free on its first day; and the index kept by
// single changes: only the events changed move, and the lanes stay sound.
#include "lane_packing.h"
#include "timeline_index.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace {

// Random marks as the chart makes them: days, months and years, points and spans.
class RandomSpans
{
public:
    explicit RandomSpans(unsigned seed) : random_(seed) {}

    EventSpan next()
    {
        const auto date = [this] {
            const int precision = below(3);
            StoredDate stored{1000 + below(1000), precision == 2 ? 0 : 1 + below(12),
                              precision == 0 ? 1 + below(28) : 0};
            return stored;
        };
        const StoredDate start = date();
        if (below(3) != 0)
            return spanOf(start, std::nullopt);
        StoredDate end = date();
        end.year = start.year + below(below(4) == 0 ? 200 : 5);
        return spanOf(start, end);
    }
    int below(int bound) { return static_cast<int>(random_() % static_cast<unsigned>(bound)); }

private:
    std::mt19937 random_;
};

// The most intervals that share a day, found by sweeping their ends.
std::uint32_t mostSharingADay(const std::vector<DayInterval>& intervals)
{
    std::vector<std::pair<qint64, int>> ends;
    for (const DayInterval& interval : intervals) {
        ends.emplace_back(interval.first, 1);
        ends.emplace_back(qint64(interval.last) + 1, -1);
    }
    std::sort(ends.begin(), ends.end());
    int open = 0, most = 0;
    for (const auto& [day, change] : ends) {
        open += change;
        most = std::max(most, open);
    }
    return static_cast<std::uint32_t>(most);
}

TEST(LanePacking, RandomListsPackGreedilyIntoTheFewestLanes)
{
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        RandomSpans spans(seed);
        std::vector<DayInterval> intervals;
        for (int i = 0; i < 3000; ++i) {
            const EventSpan span = spans.next();
            intervals.push_back({span.first, span.last});
        }
        const LanePacking packing = packLanes(intervals);
        ASSERT_EQ(packing.laneOf.size(), intervals.size());
        EXPECT_EQ(packing.laneCount, mostSharingADay(intervals));

        std::vector<std::vector<std::size_t>> lanes(packing.laneCount);
        for (std::size_t i = 0; i < intervals.size(); ++i) {
            ASSERT_LT(packing.laneOf[i], packing.laneCount);
            lanes[packing.laneOf[i]].push_back(i);
        }
        const auto byFirst = [&](std::size_t a, std::size_t b) {
            return intervals[a].first < intervals[b].first;
        };
        for (auto& lane : lanes) {
            std::sort(lane.begin(), lane.end(), byFirst);
            for (std::size_t at = 1; at < lane.size(); ++at)
                ASSERT_LT(intervals[lane[at - 1]].last, intervals[lane[at]].first);
        }
        // Every lane below an event's own was taken on its first day, by an event that came
        // before it (a later first day, or the same and listed earlier).
        for (std::size_t i = 0; i < intervals.size(); ++i) {
            for (std::uint32_t lower = 0; lower < packing.laneOf[i]; ++lower) {
                const bool taken =
                    std::any_of(lanes[lower].begin(), lanes[lower].end(), [&](std::size_t j) {
                        return intervals[j].first <= intervals[i].first &&
                               intervals[j].last >= intervals[i].first;
                    });
                ASSERT_TRUE(taken) << "event " << i << " could have gone into lane " << lower;
            }
        }
    }
}

TEST(LanePacking, EdgeCases)
{
    EXPECT_EQ(packLanes({}).laneCount, 0u);
    // Touching days are apart; a shared day is not.
    const std::vector<DayInterval> touching = {{1, 5}, {6, 9}, {9, 9}, {0, 0}};
    const LanePacking packing = packLanes(touching);
    EXPECT_EQ(packing.laneOf, (std::vector<std::uint32_t>{0, 0, 1, 0}));
    EXPECT_EQ(packing.laneCount, 2u);
    const std::vector<DayInterval> same(5, DayInterval{-7, 3});
    EXPECT_EQ(packLanes(same).laneCount, 5u);
}

// What each event of the index shows: its days and its lane.
std::map<TimelineIndex::RowId, std::tuple<DayNumber, DayNumber, std::uint32_t>>
marksOf(const TimelineIndex& index)
{
    std::map<TimelineIndex::RowId, std::tuple<DayNumber, DayNumber, std::uint32_t>> marks;
    for (const TimelineIndex::Entry& entry : index.entries())
        marks[entry.id] = {entry.first, entry.last, entry.lane};
    return marks;
}

void expectSoundLanes(const TimelineIndex& index)
{
    std::size_t inLanes = 0;
    for (std::uint32_t lane = 0; lane < index.laneCount(); ++lane) {
        const auto events = index.lane(lane);
        inLanes += events.size();
        for (std::size_t at = 0; at < events.size(); ++at) {
            const TimelineIndex::Entry& entry = index.entry(events[at]);
            ASSERT_EQ(entry.lane, lane);
            ASSERT_TRUE(entry.shown && entry.dated());
            if (at > 0) {
                ASSERT_LT(index.entry(events[at - 1]).last, entry.first);
            }
        }
    }
    if (index.laneCount() > 0) {
        EXPECT_FALSE(index.lane(index.laneCount() - 1).empty()) << "an empty last lane";
    }
    const auto placed =
        std::count_if(index.entries().begin(), index.entries().end(),
                      [](const auto& entry) { return entry.shown && entry.dated(); });
    EXPECT_EQ(inLanes, static_cast<std::size_t>(placed));
}

TEST(TimelineIndexChanges, OnlyTheEventsChangedMove)
{
    RandomSpans spans(29);
    std::vector<TimelineIndex::Entry> entries;
    TimelineIndex::RowId nextId = 1;
    for (int i = 0; i < 600; ++i, ++nextId)
        entries.push_back(TimelineIndex::Entry::of(nextId, i, spans.next(), true));
    TimelineIndex index;
    index.rebuild(entries);
    expectSoundLanes(index);

    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        auto before = marksOf(index);
        std::vector<TimelineIndex::RowId> changed;
        const auto& existing = index.entries();
        const TimelineIndex::RowId someId =
            existing[static_cast<std::size_t>(spans.below(static_cast<int>(existing.size())))].id;
        switch (spans.below(4)) {
        case 0: { // an event added, or several, as an import adds them
            std::vector<TimelineIndex::Entry> added;
            for (int count = 1 + spans.below(3) * spans.below(20); count > 0; --count) {
                changed.push_back(nextId);
                added.push_back(TimelineIndex::Entry::of(nextId++, 0, spans.next(), true));
            }
            index.add(added);
            break;
        }
        case 1: // an event deleted
            changed.push_back(someId);
            index.remove({someId});
            break;
        case 2: { // a deleted event put back by an undo, under its identity
            const EventSpan span = spans.next();
            changed.push_back(someId);
            index.remove({someId});
            before = marksOf(index);
            index.add({TimelineIndex::Entry::of(someId, 0, span, true)});
            break;
        }
        default: // an event's dates changed
            changed.push_back(someId);
            index.update(someId, spans.next());
            break;
        }
        expectSoundLanes(index);
        const auto after = marksOf(index);
        for (const auto& [id, mark] : before) {
            if (std::find(changed.begin(), changed.end(), id) != changed.end())
                continue;
            ASSERT_TRUE(after.count(id)) << "event " << id << " vanished";
            ASSERT_EQ(after.at(id), mark) << "event " << id << " moved";
        }
        if (HasFatalFailure())
            return;
    }
}

// Left and Right step through the shown, dated events in order of first day, last day and
// identity, and from nothing selected to the first or last.
TEST(TimelineIndexChanges, StepsInTimeVisitEveryEventInOrder)
{
    RandomSpans spans(8);
    std::vector<TimelineIndex::Entry> entries;
    for (int i = 0; i < 400; ++i)
        entries.push_back(TimelineIndex::Entry::of(i + 1, i, spans.next(), spans.below(5) != 0));
    entries[7].spanFlags = 0; // undated
    TimelineIndex index;
    index.rebuild(entries);

    std::vector<TimelineIndex::EntryIndex> inTime;
    for (TimelineIndex::EntryIndex at = 0; at < index.size(); ++at) {
        if (index.entry(at).inLane())
            inTime.push_back(at);
    }
    std::sort(inTime.begin(), inTime.end(), [&](auto a, auto b) {
        const auto& x = index.entry(a);
        const auto& y = index.entry(b);
        return std::tuple(x.first, x.last, x.id) < std::tuple(y.first, y.last, y.id);
    });
    std::vector<TimelineIndex::EntryIndex> forward;
    for (auto at = index.stepInTime(std::nullopt, 1); at; at = index.stepInTime(at, 1))
        forward.push_back(*at);
    EXPECT_EQ(forward, inTime);
    std::vector<TimelineIndex::EntryIndex> backward;
    for (auto at = index.stepInTime(std::nullopt, -1); at; at = index.stepInTime(at, -1))
        backward.push_back(*at);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, inTime);
}

} // namespace
