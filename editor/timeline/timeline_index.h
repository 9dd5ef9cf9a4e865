// The timeline's index of the list's events: for each event its identity in the list, the days
// its mark covers, how it is drawn, whether the list shows it, and the lane it stands in. Each
// lane holds its events in order of their first day, none of them sharing a day, so that the
// marks in a stretch of time are found by binary search.
//
// A change of some events places only them: an event that still fits its lane stays there, an
// added or moved one goes to the lowest lane it fits, and no other mark moves. Only a new list
// or a new choice of the events shown packs every lane afresh.
#pragma once

#include "event_list_model.h"
#include "timeline_dates.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class TimelineIndex
{
public:
    using RowId = EventListModel::RowId;
    using EntryIndex = std::uint32_t;
    static constexpr std::uint32_t kNoLane = 0xFF'FFFFu;

    struct Entry
    {
        RowId id = EventListModel::kNoRow;
        DayNumber first = 0;
        DayNumber last = 0;
        // The event's row in the list, counting from 0.
        qint32 row = 0;
        std::uint32_t lane : 24 = kNoLane;
        std::uint32_t spanFlags : 3 = 0;
        std::uint32_t precisions : 4 = 0; // the first day's in the low bits, the last day's above
        std::uint32_t shown : 1 = 1;

        static Entry of(RowId id, int row, const EventSpan& span, bool shown);
        EventSpan span() const;
        bool dated() const { return spanFlags & EventSpan::Placed; }
        bool inLane() const { return lane != kNoLane; }
    };

    // A new list: every event afresh, in any order, every lane packed anew.
    void rebuild(std::vector<Entry> entries);
    // Events new to the index, each shown and dated one placed in the lowest lane it fits.
    void add(std::vector<Entry> entries);
    void remove(const std::vector<RowId>& ids);
    // An event's new dates: it stays in its lane while it fits there. False when the event is
    // not in the index or its mark is unchanged.
    bool update(RowId id, const EventSpan& span);
    // Which events the list shows, one flag per entry in the index's order; when that changes,
    // every lane is packed anew. False when nothing changed.
    bool setShown(const std::vector<bool>& shown);
    bool setAllShown();
    // Rows from `row` on moved by `by` (rows added or taken out before them).
    void shiftRows(int row, int by);
    // The list's rows in a new order, given by their identities.
    void renumberRows(const std::vector<RowId>& rowOrder);

    std::size_t size() const { return entries_.size(); }
    const Entry& entry(EntryIndex index) const { return entries_[index]; }
    const std::vector<Entry>& entries() const { return entries_; }
    std::optional<EntryIndex> find(RowId id) const;

    std::uint32_t laneCount() const { return static_cast<std::uint32_t>(laneStart_.size()) - 1; }
    // The lane's events in order of their first day.
    std::span<const EntryIndex> lane(std::uint32_t lane) const;
    // The position in a lane of its first event whose first day is at or after `day`.
    std::size_t firstStartingFrom(std::uint32_t lane, double day) const;
    // The position in a lane of its first event whose last day is at or after `day`.
    std::size_t firstEndingFrom(std::uint32_t lane, double day) const;

    // The shown event next in time after (step 1) or before (-1) an event, or the first or last
    // in time when there is none to start from. Time orders by first day, then last day, then
    // identity.
    std::optional<EntryIndex> stepInTime(std::optional<EntryIndex> from, int step) const;
    // The first and last day of all marks in lanes.
    std::optional<std::pair<DayNumber, DayNumber>> extent() const;
    // Shown events that have no place on the axis.
    int undatedShown() const { return undatedShown_; }

    // The heap memory the index holds.
    std::size_t memoryBytes() const;

private:
    void repack();
    // Places events not in a lane, each in the lowest lane it fits, in one pass over the lanes.
    void place(std::vector<EntryIndex> entries);
    // One event in its preferred lane when it fits there, else in the lowest lane it fits.
    void placeOne(EntryIndex entry, std::uint32_t preferred);
    // Takes events out of their lanes in one pass over the lanes.
    void takeOutOfLanes(const std::vector<bool>& leaving);
    void takeOutOfLane(EntryIndex entry);
    void removeOne(RowId id);
    bool fits(std::uint32_t lane, DayNumber first, DayNumber last) const;
    void dropEmptyLastLanes();
    void countUndated();

    std::vector<Entry> entries_; // in order of identity
    std::vector<EntryIndex> laneOrder_;
    std::vector<std::uint32_t> laneStart_{0};
    int undatedShown_ = 0;
};

static_assert(sizeof(TimelineIndex::Entry) <= 24, "an index of many events stays small");
