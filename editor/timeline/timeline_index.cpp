/*
 * Keeps the timeline's events in lanes so that no two events in one lane share a day. entries_
 * holds one entry per event, sorted by identity. laneOrder_ lists the indices of laned entries
 * lane after lane, each lane ordered by first day, and laneStart_ holds where each lane begins
 * plus one closing element. repack lays out every lane afresh through packLanes; add, remove and
 * update patch the lanes in place and leave other events in the lanes they had. Any move of
 * entries within entries_ must rewrite the indices held in laneOrder_.
 */
#include "timeline_index.h"

#include "lane_packing.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <tuple>

namespace {

// How many lanes a batch of placements may probe one by one. Beyond it (many events added to a
// list of many lanes), the rest of the batch is packed into lanes of its own below the others.
constexpr std::size_t kLaneProbeBudget = std::size_t(1) << 20;

auto timeKey(const TimelineIndex::Entry& entry)
{
    // Orders by first day, then last day, then identity, giving one order in time across all
    // lanes.
    return std::tuple(entry.first, entry.last, entry.id);
}

} // namespace

TimelineIndex::Entry TimelineIndex::Entry::of(RowId id, int row, const EventSpan& span, bool shown)
{
    Entry entry;
    entry.id = id;
    entry.row = row;
    entry.first = span.first;
    entry.last = span.last;
    entry.spanFlags = span.flags;
    // Two bits per precision: the first day's in bits 0-1 and the last day's in bits 2-3. First
    // Month with last Year packs to 1 | 2 << 2 = 9, and span() reads back 9 & 3 = 1 and 9 >> 2 & 3
    // = 2.
    entry.precisions = static_cast<std::uint32_t>(span.firstPrecision) |
                       static_cast<std::uint32_t>(span.lastPrecision) << 2;
    entry.shown = shown;
    return entry;
}

EventSpan TimelineIndex::Entry::span() const
{
    EventSpan span;
    span.first = first;
    span.last = last;
    span.firstPrecision = static_cast<DatePrecision>(precisions & 3);
    span.lastPrecision = static_cast<DatePrecision>(precisions >> 2 & 3);
    span.flags = static_cast<quint8>(spanFlags);
    return span;
}

void TimelineIndex::rebuild(std::vector<Entry> entries)
{
    // find searches by identity, so entries_ must stay sorted by it.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.id < b.id; });
    entries_ = std::move(entries);
    // memoryBytes counts capacity, so spare room is given back here.
    entries_.shrink_to_fit();
    repack();
}

void TimelineIndex::repack()
{
    std::vector<std::uint64_t> byStart;
    for (EntryIndex index = 0; index < entries_.size(); ++index) {
        Entry& entry = entries_[index];
        // Hidden or undated entries are left with no lane.
        entry.lane = kNoLane;
        if (entry.shown && entry.dated()) {
            // Flipping the sign bit puts negative days before positive ones in unsigned order: day
            // -1 becomes 0x7FFFFFFF and day 0 becomes 0x80000000. The entry's index fills the low
            // half, so entries on the same day keep the order of entries_.
            const auto biased = static_cast<std::uint32_t>(entry.first) ^ 0x8000'0000u;
            byStart.push_back(std::uint64_t(biased) << 32 | index);
        }
    }
    std::sort(byStart.begin(), byStart.end());
    std::vector<DayInterval> intervals(byStart.size());
    for (std::size_t at = 0; at < byStart.size(); ++at) {
        const Entry& entry = entries_[static_cast<EntryIndex>(byStart[at])];
        intervals[at] = {entry.first, entry.last};
    }
    // packLanes receives the intervals already in start order, so its laneOf lines up position by
    // position with byStart.
    const LanePacking packing = packLanes(intervals);

    // A counting sort. Each lane's count goes one place on, and the running sum turns the counts
    // into starts. For example, laneOf {0, 1, 0} counts [0, 2, 1] and sums to [0, 2, 3]: lane 0
    // occupies positions 0 to 2 and lane 1 positions 2 to 3.
    laneStart_.assign(packing.laneCount + 1, 0);
    for (const std::uint32_t lane : packing.laneOf)
        ++laneStart_[lane + 1];
    std::partial_sum(laneStart_.begin(), laneStart_.end(), laneStart_.begin());
    laneOrder_.assign(byStart.size(), 0);
    laneOrder_.shrink_to_fit();
    // One write cursor per lane. Filling in byStart order leaves each lane sorted by first day,
    // which the binary searches below depend on.
    std::vector<std::uint32_t> next(laneStart_.begin(), laneStart_.end() - 1);
    for (std::size_t at = 0; at < byStart.size(); ++at) {
        const auto index = static_cast<EntryIndex>(byStart[at]);
        const std::uint32_t lane = packing.laneOf[at];
        entries_[index].lane = lane;
        laneOrder_[next[lane]++] = index;
    }
    countUndated();
}

void TimelineIndex::add(std::vector<Entry> entries)
{
    if (entries.empty())
        return;
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.id < b.id; });
    for (Entry& entry : entries)
        entry.lane = kNoLane;
    std::vector<EntryIndex> added;
    // New identities above every existing one are appended. No existing index moves in that case,
    // so laneOrder_ stays valid as it is.
    if (entries_.empty() || entries_.back().id < entries.front().id) {
        for (Entry& entry : entries) {
            added.push_back(static_cast<EntryIndex>(entries_.size()));
            entries_.push_back(entry);
        }
    } else {
        // Events put back among the others (an undone deletion): the indices of the events after
        // them move on.
        std::vector<Entry> merged;
        merged.reserve(entries_.size() + entries.size());
        std::vector<EntryIndex> movedTo(entries_.size());
        std::size_t old = 0;
        for (const Entry& entry : entries) {
            while (old < entries_.size() && entries_[old].id < entry.id) {
                movedTo[old] = static_cast<EntryIndex>(merged.size());
                merged.push_back(entries_[old++]);
            }
            added.push_back(static_cast<EntryIndex>(merged.size()));
            merged.push_back(entry);
        }
        for (; old < entries_.size(); ++old) {
            movedTo[old] = static_cast<EntryIndex>(merged.size());
            merged.push_back(entries_[old]);
        }
        entries_ = std::move(merged);
        for (EntryIndex& index : laneOrder_)
            index = movedTo[index];
    }
    // Only shown, dated entries get a lane; the others stay in entries_ without one.
    std::erase_if(added, [this](EntryIndex index) {
        return !(entries_[index].shown && entries_[index].dated());
    });
    // A single event takes the lowest lane it fits. A batch goes through place, which bounds the
    // work it does.
    if (added.size() == 1)
        placeOne(added.front(), kNoLane);
    else
        place(std::move(added));
    countUndated();
}

void TimelineIndex::remove(const std::vector<RowId>& ids)
{
    // A single removal erases in place; several are compacted out in one pass.
    if (ids.size() == 1) {
        removeOne(ids.front());
        return;
    }
    std::vector<bool> leaving(entries_.size(), false);
    bool any = false;
    for (const RowId id : ids) {
        // Identities not in the index are ignored. If none of them is found, nothing changes.
        if (const auto index = find(id)) {
            leaving[*index] = true;
            any = true;
        }
    }
    if (!any)
        return;
    // The lanes are purged while the old indices still name the leaving entries; only after that
    // are the entries compacted.
    takeOutOfLanes(leaving);
    std::vector<EntryIndex> movedTo(entries_.size());
    std::size_t kept = 0;
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        // movedTo maps each old index to its new one. Leaving entries get a value too, but no lane
        // refers to them any more.
        movedTo[index] = static_cast<EntryIndex>(kept);
        if (!leaving[index])
            entries_[kept++] = entries_[index];
    }
    entries_.resize(kept);
    for (EntryIndex& index : laneOrder_)
        index = movedTo[index];
    // Only trailing empty lanes go. Inner lanes stay, even if empty, so no other event's lane
    // number changes.
    dropEmptyLastLanes();
    countUndated();
}

bool TimelineIndex::update(RowId id, const EventSpan& span)
{
    const auto index = find(id);
    if (!index)
        return false;
    Entry& entry = entries_[*index];
    // The entry keeps its row and shown flag; only the span is new.
    const Entry changed = Entry::of(id, entry.row, span, entry.shown);
    // An unchanged span leaves the lanes untouched and reports no change.
    if (changed.first == entry.first && changed.last == entry.last &&
        changed.spanFlags == entry.spanFlags && changed.precisions == entry.precisions)
        return false;
    const std::uint32_t lane = entry.lane;
    if (entry.inLane())
        takeOutOfLane(*index);
    entries_[*index] = changed;
    // The event goes back to its old lane if it still fits there; otherwise it goes to the lowest
    // lane that fits.
    if (changed.shown && changed.dated())
        placeOne(*index, lane);
    dropEmptyLastLanes();
    countUndated();
    return true;
}

// shown must hold one flag per entry, in the order of entries_. Any change lays out all lanes
// again.
bool TimelineIndex::setShown(const std::vector<bool>& shown)
{
    bool changed = false;
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        if (entries_[index].shown != shown[index]) {
            entries_[index].shown = shown[index];
            changed = true;
        }
    }
    if (changed)
        repack();
    return changed;
}

bool TimelineIndex::setAllShown()
{
    return setShown(std::vector<bool>(entries_.size(), true));
}

void TimelineIndex::shiftRows(int row, int by)
{
    // Rows at or after row move by `by`: inserting 3 rows at row 10 turns rows 10 onward into 13
    // onward. Lanes do not depend on rows, so they stay as they are.
    for (Entry& entry : entries_) {
        if (entry.row >= row)
            entry.row += by;
    }
}

void TimelineIndex::renumberRows(const std::vector<RowId>& rowOrder)
{
    // rowOrder[row] is the identity at that row. Identities not in the index are skipped.
    for (std::size_t row = 0; row < rowOrder.size(); ++row) {
        if (const auto index = find(rowOrder[row]))
            entries_[*index].row = static_cast<qint32>(row);
    }
}

// Identities are handed out in order and mostly kept: an event's place in the index is most
// often its identity's distance from the first one, or near it.
std::optional<TimelineIndex::EntryIndex> TimelineIndex::find(RowId id) const
{
    if (entries_.empty() || id < entries_.front().id)
        return std::nullopt;
    // Example: if the first identity is 100 and 105 is sought, the guess is index 5. If events in
    // between were removed, entries_[5] holds a larger identity, and the search moves to the
    // indices before it. The guess is capped at the last index.
    const RowId guess = std::min<RowId>(id - entries_.front().id, entries_.size() - 1);
    if (entries_[guess].id == id)
        return static_cast<EntryIndex>(guess);
    const auto byId = [](const Entry& entry, RowId id) { return entry.id < id; };
    const auto found = entries_[guess].id > id
                           ? std::lower_bound(entries_.begin(), entries_.begin() + guess, id, byId)
                           : std::lower_bound(entries_.begin() + guess, entries_.end(), id, byId);
    // lower_bound stops at the first identity not below id, so anything but an exact match means
    // the identity is absent.
    if (found == entries_.end() || found->id != id)
        return std::nullopt;
    return static_cast<EntryIndex>(found - entries_.begin());
}

std::span<const TimelineIndex::EntryIndex> TimelineIndex::lane(std::uint32_t lane) const
{
    // lane must be below laneCount(). Its events lie between its own start and the next lane's
    // start.
    return std::span<const EntryIndex>(laneOrder_.data() + laneStart_[lane],
                                       laneStart_[lane + 1] - laneStart_[lane]);
}

std::size_t TimelineIndex::firstStartingFrom(std::uint32_t laneNumber, double day) const
{
    const auto events = lane(laneNumber);
    // A binary search, which needs the lane's events ordered by first day.
    return std::partition_point(events.begin(), events.end(),
                                [&](EntryIndex index) { return entries_[index].first < day; }) -
           events.begin();
}

std::size_t TimelineIndex::firstEndingFrom(std::uint32_t laneNumber, double day) const
{
    const auto events = lane(laneNumber);
    // Last days also rise along a lane, because its events share no days and are ordered by first
    // day. So the same search works on them.
    return std::partition_point(events.begin(), events.end(),
                                [&](EntryIndex index) { return entries_[index].last < day; }) -
           events.begin();
}

std::optional<TimelineIndex::EntryIndex> TimelineIndex::stepInTime(std::optional<EntryIndex> from,
                                                                   int step) const
{
    // Keeps the candidate nearest to from in the step's direction, taking only candidates strictly
    // beyond from by timeKey.
    std::optional<EntryIndex> best;
    const auto better = [&](EntryIndex candidate) {
        if (from && (step > 0 ? timeKey(entries_[candidate]) <= timeKey(entries_[*from])
                              : timeKey(entries_[candidate]) >= timeKey(entries_[*from])))
            return;
        if (!best || (step > 0 ? timeKey(entries_[candidate]) < timeKey(entries_[*best])
                               : timeKey(entries_[candidate]) > timeKey(entries_[*best])))
            best = candidate;
    };
    for (std::uint32_t laneNumber = 0; laneNumber < laneCount(); ++laneNumber) {
        const auto events = lane(laneNumber);
        if (events.empty())
            continue;
        // With nothing to step from, each lane's front or back is its earliest or latest event, so
        // only those are compared.
        if (!from) {
            better(step > 0 ? events.front() : events.back());
            continue;
        }
        // The lane's events around the first day of the one stepped from: the one starting on
        // that day, and its neighbours either side.
        const std::size_t at = firstStartingFrom(laneNumber, entries_[*from].first);
        // A lane holds at most one event starting on any given day. Its nearest successor is
        // therefore at position at or at + 1, and its nearest predecessor at at - 1 or at, so
        // these three positions suffice.
        for (std::size_t near = at == 0 ? 0 : at - 1; near < std::min(at + 2, events.size());
             ++near)
            better(events[near]);
    }
    return best;
}

std::optional<std::pair<DayNumber, DayNumber>> TimelineIndex::extent() const
{
    std::optional<std::pair<DayNumber, DayNumber>> days;
    for (std::uint32_t laneNumber = 0; laneNumber < laneCount(); ++laneNumber) {
        const auto events = lane(laneNumber);
        if (events.empty())
            continue;
        // Within a lane the front starts earliest and the back ends latest, because its events
        // share no days.
        const DayNumber first = entries_[events.front()].first;
        const DayNumber last = entries_[events.back()].last;
        days = days ? std::pair(std::min(days->first, first), std::max(days->second, last))
                    : std::pair(first, last);
    }
    return days;
}

std::size_t TimelineIndex::memoryBytes() const
{
    // Capacities, not sizes, so spare room left over from growth is counted too.
    return entries_.capacity() * sizeof(Entry) + laneOrder_.capacity() * sizeof(EntryIndex) +
           laneStart_.capacity() * sizeof(std::uint32_t);
}

bool TimelineIndex::fits(std::uint32_t laneNumber, DayNumber first, DayNumber last) const
{
    const auto events = lane(laneNumber);
    const std::size_t at = firstStartingFrom(laneNumber, first);
    // The first event starting on or after `first` must start after `last`, and the event before
    // it must end before `first`. Example: a lane holding [10, 20] and [30, 40] takes [21, 29] but
    // not [20, 25], because day 20 is the earlier event's last day.
    if (at < events.size() && entries_[events[at]].first <= last)
        return false;
    return at == 0 || entries_[events[at - 1]].last < first;
}

void TimelineIndex::place(std::vector<EntryIndex> entries)
{
    if (entries.empty())
        return;
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    // The batch is visited in time order, so batchLast need only hold each lane's latest last day.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return timeKey(entries_[entries[a]]) < timeKey(entries_[entries[b]]);
    });

    const std::uint32_t oldLanes = laneCount();
    std::uint32_t lanes = oldLanes;
    // The last day taken in each lane by the events of this batch, which come in order of time.
    std::vector<qint64> batchLast(oldLanes, std::numeric_limits<qint64>::min());
    const auto fitsWithBatch = [&](std::uint32_t laneNumber, const Entry& entry) {
        return batchLast[laneNumber] < entry.first &&
               (laneNumber >= oldLanes || fits(laneNumber, entry.first, entry.last));
    };
    std::size_t probes = 0;
    std::vector<EntryIndex> packedApart;
    for (const std::size_t at : order) {
        Entry& entry = entries_[entries[at]];
        std::uint32_t chosen = kNoLane;
        for (std::uint32_t laneNumber = 0; chosen == kNoLane && laneNumber < lanes; ++laneNumber) {
            // The budget counts probes over the whole batch. Once it is spent, every entry still
            // unplaced breaks off at its first probe.
            if (++probes > kLaneProbeBudget)
                break;
            if (fitsWithBatch(laneNumber, entry))
                chosen = laneNumber;
        }
        if (chosen == kNoLane && probes > kLaneProbeBudget) {
            packedApart.push_back(entries[at]);
            continue;
        }
        if (chosen == kNoLane) {
            // Opens a new lane at the end, which later entries of the batch may also take.
            chosen = lanes++;
            batchLast.push_back(std::numeric_limits<qint64>::min());
        }
        entry.lane = chosen;
        batchLast[chosen] = entry.last;
    }
    if (!packedApart.empty()) {
        std::vector<DayInterval> intervals;
        for (const EntryIndex index : packedApart)
            intervals.push_back({entries_[index].first, entries_[index].last});
        const LanePacking packing = packLanes(intervals);
        for (std::size_t at = 0; at < packedApart.size(); ++at)
            entries_[packedApart[at]].lane = lanes + packing.laneOf[at];
        lanes += packing.laneCount;
    }

    // The lanes again, each lane's events and the new ones merged by first day.
    std::vector<EntryIndex> arriving = std::move(entries);
    // Groups the new entries by lane and orders each group by first day, ready to merge with the
    // lane's existing events.
    std::sort(arriving.begin(), arriving.end(), [this](EntryIndex a, EntryIndex b) {
        const Entry& one = entries_[a];
        const Entry& other = entries_[b];
        return one.lane != other.lane ? one.lane < other.lane : one.first < other.first;
    });
    std::vector<EntryIndex> merged;
    merged.reserve(laneOrder_.size() + arriving.size());
    std::vector<std::uint32_t> starts(lanes + 1, 0);
    auto next = arriving.begin();
    for (std::uint32_t laneNumber = 0; laneNumber < lanes; ++laneNumber) {
        starts[laneNumber] = static_cast<std::uint32_t>(merged.size());
        // lane() still reads the old laneOrder_ and laneStart_, so the merged layout is built
        // aside and moved in only at the end.
        const auto events =
            laneNumber < oldLanes ? lane(laneNumber) : std::span<const EntryIndex>();
        auto end = next;
        while (end != arriving.end() && entries_[*end].lane == laneNumber)
            ++end;
        std::merge(
            events.begin(), events.end(), next, end, std::back_inserter(merged),
            [this](EntryIndex a, EntryIndex b) { return entries_[a].first < entries_[b].first; });
        next = end;
    }
    starts[lanes] = static_cast<std::uint32_t>(merged.size());
    laneOrder_ = std::move(merged);
    laneStart_ = std::move(starts);
}

void TimelineIndex::removeOne(RowId id)
{
    const auto index = find(id);
    if (!index)
        return;
    // The entry is taken out of its lane while its index still names it.
    if (entries_[*index].inLane())
        takeOutOfLane(*index);
    entries_.erase(entries_.begin() + *index);
    // Every laned index above the erased one moves down by one.
    for (EntryIndex& other : laneOrder_) {
        if (other > *index)
            --other;
    }
    dropEmptyLastLanes();
    countUndated();
}

void TimelineIndex::takeOutOfLane(EntryIndex index)
{
    Entry& entry = entries_[index];
    const std::uint32_t laneNumber = entry.lane;
    // The entry's position is found by its first day, since no other event in its lane starts on
    // that day.
    const std::size_t at = laneStart_[laneNumber] + firstStartingFrom(laneNumber, entry.first);
    laneOrder_.erase(laneOrder_.begin() + static_cast<std::ptrdiff_t>(at));
    // Each later lane now begins one place earlier.
    for (std::size_t next = laneNumber + 1; next < laneStart_.size(); ++next)
        --laneStart_[next];
    entry.lane = kNoLane;
}

void TimelineIndex::placeOne(EntryIndex index, std::uint32_t preferred)
{
    Entry& entry = entries_[index];
    std::uint32_t chosen = kNoLane;
    // A preferred lane at or past laneCount() is passed over, so kNoLane asks for the lowest lane
    // that fits.
    if (preferred < laneCount() && fits(preferred, entry.first, entry.last))
        chosen = preferred;
    for (std::uint32_t laneNumber = 0; chosen == kNoLane && laneNumber < laneCount();
         ++laneNumber) {
        if (fits(laneNumber, entry.first, entry.last))
            chosen = laneNumber;
    }
    if (chosen == kNoLane) {
        chosen = laneCount();
        // The new empty lane at the end starts and ends where the last lane ends.
        laneStart_.push_back(laneStart_.back());
    }
    const std::size_t at = laneStart_[chosen] + firstStartingFrom(chosen, entry.first);
    laneOrder_.insert(laneOrder_.begin() + static_cast<std::ptrdiff_t>(at), index);
    for (std::size_t next = chosen + 1; next < laneStart_.size(); ++next)
        ++laneStart_[next];
    entry.lane = chosen;
}

void TimelineIndex::takeOutOfLanes(const std::vector<bool>& leaving)
{
    std::size_t kept = 0;
    for (std::uint32_t laneNumber = 0; laneNumber < laneCount(); ++laneNumber) {
        // This lane's bounds are read before its start is overwritten; the next lane's start is
        // overwritten only on the next turn, after it has been read. kept never passes at, so the
        // compaction never overwrites an event not yet read.
        const std::uint32_t begin = laneStart_[laneNumber];
        const std::uint32_t end = laneStart_[laneNumber + 1];
        laneStart_[laneNumber] = static_cast<std::uint32_t>(kept);
        for (std::uint32_t at = begin; at < end; ++at) {
            const EntryIndex index = laneOrder_[at];
            if (leaving[index])
                entries_[index].lane = kNoLane;
            else
                laneOrder_[kept++] = index;
        }
    }
    laneStart_.back() = static_cast<std::uint32_t>(kept);
    laneOrder_.resize(kept);
}

void TimelineIndex::dropEmptyLastLanes()
{
    // Drops trailing lanes whose start equals the end. laneStart_ always keeps at least its one
    // closing element.
    while (laneStart_.size() > 1 && laneStart_[laneStart_.size() - 2] == laneStart_.back())
        laneStart_.pop_back();
}

void TimelineIndex::countUndated()
{
    // Recounted over all entries after every change.
    undatedShown_ =
        static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& entry) {
            return entry.shown && !entry.dated();
        }));
}
