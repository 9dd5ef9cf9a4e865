/*
 * Mirrors the list model's signals into the TimelineIndex. List positions count from one and index
 * rows from zero, hence the row + 1 throughout. Removals take two steps: ids are read while the
 * rows still exist, and the index is changed after they are gone. When the view is a separate
 * model, its changes only mark the shown events stale. settleShown recomputes them on the next
 * index() call, and it waits while the list is between announcing a change and completing it.
 */
#include "timeline_tracker.h"

#include "event_list_model.h"
#include "list_view_rows.h"

TimelineTracker::TimelineTracker(const EventListModel& list, const QAbstractItemModel& viewModel,
                                 QObject* parent)
    : QObject(parent), list_(list), viewModel_(viewModel)
{
    // Each announced change holds back settleShown until the handler of its completion clears the
    // flag.
    const auto changing = [this] { listChanging_ = true; };
    connect(&list_, &QAbstractItemModel::modelAboutToBeReset, this, changing);
    connect(&list_, &QAbstractItemModel::rowsAboutToBeInserted, this, changing);
    connect(&list_, &QAbstractItemModel::layoutAboutToBeChanged, this, changing);
    connect(&list_, &QAbstractItemModel::rowsAboutToBeMoved, this, changing);
    connect(&list_, &QAbstractItemModel::modelReset, this, &TimelineTracker::rebuild);
    connect(&list_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { rowsAdded(first, last); });
    connect(&list_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { rowsLeaving(first, last); });
    connect(&list_, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { rowsRemoved(first, last); });
    connect(&list_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                rowsChanged(topLeft.row(), bottomRight.row());
            });
    connect(&list_, &QAbstractItemModel::layoutChanged, this, &TimelineTracker::rowsReordered);
    connect(&list_, &QAbstractItemModel::rowsMoved, this, &TimelineTracker::rowsReordered);
    // With the list as its own view, every event is shown and there is nothing here to watch.
    if (&viewModel_ != &list_) {
        const auto shownMayChange = [this] {
            shownStale_ = true;
            emit changed();
        };
        connect(&viewModel_, &QAbstractItemModel::rowsInserted, this, shownMayChange);
        connect(&viewModel_, &QAbstractItemModel::rowsRemoved, this, shownMayChange);
        connect(&viewModel_, &QAbstractItemModel::layoutChanged, this, shownMayChange);
        connect(&viewModel_, &QAbstractItemModel::modelReset, this, shownMayChange);
    }
    rebuild();
}

// Readers of the shown state come through here, so a pending filter change is applied first.
const TimelineIndex& TimelineTracker::index()
{
    settleShown();
    return index_;
}

std::optional<TimelineIndex::EntryIndex>
TimelineTracker::entryOfViewIndex(const QModelIndex& viewIndex)
{
    const int position = positionOfViewRow(viewIndex);
    if (!list_.isValidPosition(position))
        return std::nullopt;
    return index_.find(list_.rowId(position));
}

QModelIndex TimelineTracker::viewIndexOf(TimelineIndex::EntryIndex entry)
{
    return viewRowOfPosition(viewModel_, list_, index_.entry(entry).row + 1);
}

bool TimelineTracker::isShown(int row) const
{
    return &viewModel_ == &list_ || viewRowOfPosition(viewModel_, list_, row + 1).isValid();
}

// Every entry starts shown; with a separate view, the shown state is then marked stale, to be
// settled on the next index().
void TimelineTracker::rebuild()
{
    std::vector<TimelineIndex::Entry> entries;
    entries.reserve(static_cast<std::size_t>(list_.count()));
    for (int position = 1; position <= list_.count(); ++position) {
        entries.push_back(TimelineIndex::Entry::of(list_.rowId(position), position - 1,
                                                   spanOf(list_.eventAt(position)), true));
    }
    index_.rebuild(std::move(entries));
    listChanging_ = false;
    shownStale_ = &viewModel_ != &list_;
    emit listReplaced();
    emit changed();
}

void TimelineTracker::rowsAdded(int first, int last)
{
    // Filling an empty index goes through rebuild, so it is announced as a new list.
    if (index_.size() == 0) {
        rebuild();
        return;
    }
    listChanging_ = false;
    // Rows after the insertion are renumbered by the count added before the new entries take their
    // rows: inserting rows 3 to 4 gives a shift of 2 from row 3.
    index_.shiftRows(first, last - first + 1);
    std::vector<TimelineIndex::Entry> added;
    for (int row = first; row <= last; ++row) {
        added.push_back(TimelineIndex::Entry::of(list_.rowId(row + 1), row,
                                                 spanOf(list_.eventAt(row + 1)), isShown(row)));
    }
    index_.add(std::move(added));
    emit changed();
}

void TimelineTracker::rowsLeaving(int first, int last)
{
    listChanging_ = true;
    // Ids are read now, while the rows still exist; rowsRemoved comes too late to read them.
    leaving_.clear();
    for (int row = first; row <= last; ++row)
        leaving_.push_back(list_.rowId(row + 1));
}

void TimelineTracker::rowsRemoved(int first, int last)
{
    listChanging_ = false;
    index_.remove(leaving_);
    leaving_.clear();
    // Rows after the removed range then move down by its size: removing rows 2 to 4 shifts row 5
    // and on by -3.
    index_.shiftRows(last + 1, -(last - first + 1));
    emit changed();
}

void TimelineTracker::rowsChanged(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        // Rows no longer valid are skipped, and the shown state is left as it is.
        if (list_.isValidPosition(row + 1))
            index_.update(list_.rowId(row + 1), spanOf(list_.eventAt(row + 1)));
    }
    emit changed();
}

void TimelineTracker::rowsReordered()
{
    listChanging_ = false;
    index_.renumberRows(list_.rowOrder());
    emit changed();
}

void TimelineTracker::settleShown()
{
    // During a change the stale flag stays set, so a later call does the work.
    if (!shownStale_ || listChanging_)
        return;
    shownStale_ = false;
    const int rowsShown = viewModel_.rowCount();
    // As many view rows as list rows means nothing is filtered out, so the per-row mapping is
    // skipped.
    if (rowsShown == list_.count()) {
        index_.setAllShown();
        return;
    }
    std::vector<bool> shown(index_.size(), false);
    for (int row = 0; row < rowsShown; ++row) {
        const int position = positionOfViewRow(viewModel_.index(row, 0));
        // View rows that map to no valid position, or to no entry, mark nothing.
        if (const auto entry =
                list_.isValidPosition(position) ? index_.find(list_.rowId(position)) : std::nullopt)
            shown[*entry] = true;
    }
    index_.setShown(shown);
}
