// Keeps the timeline's index in step with the list: every added, removed, changed or reordered
// event, and the events the list view shows (through the find bar's filter). A change of some
// events updates only them; the choice of shown events is brought up to date when the index is
// next asked for, once however many rows the filter moved.
#pragma once

#include "timeline_index.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <optional>
#include <vector>

class EventListModel;
class QAbstractItemModel;

class TimelineTracker : public QObject
{
    Q_OBJECT

public:
    // `viewModel` is the list itself or a chain of proxy models over it whose rows are the events
    // shown.
    TimelineTracker(const EventListModel& list, const QAbstractItemModel& viewModel,
                    QObject* parent = nullptr);

    const EventListModel& list() const { return list_; }
    const QAbstractItemModel& viewModel() const { return viewModel_; }
    const TimelineIndex& index();

    std::optional<TimelineIndex::EntryIndex> entryOfViewIndex(const QModelIndex& viewIndex);
    QModelIndex viewIndexOf(TimelineIndex::EntryIndex entry);

signals:
    // Something drawn has changed.
    void changed();
    // The list was replaced or filled from empty: a new list to show whole.
    void listReplaced();

private:
    void rebuild();
    void rowsAdded(int first, int last);
    void rowsLeaving(int first, int last);
    void rowsRemoved(int first, int last);
    void rowsChanged(int first, int last);
    void rowsReordered();
    void settleShown();
    bool isShown(int row) const;

    const EventListModel& list_;
    const QAbstractItemModel& viewModel_;
    TimelineIndex index_;
    std::vector<TimelineIndex::RowId> leaving_;
    bool shownStale_ = false;
    // Between the list's announcement of a change and this tracker's taking it in, the filter
    // already shows the change and the index does not yet: the shown events wait.
    bool listChanging_ = false;
};
