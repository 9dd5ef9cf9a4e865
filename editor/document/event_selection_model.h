// The one selection of the event list, shared by every view of the list: its current row is
// the event the edit panel shows, and the one selected row is always the current row.
//
// Every view moves the current row through setCurrentIndex (keys, type-ahead, clicks, drags,
// a chart's mark): that is the one entry point. Before the row moves to another event, or to
// none, `mayMoveTo` is asked (it settles an unaccepted edit in the panel); when it refuses, the
// current row stays where it was. After a move it allowed, `currentMoved` tells which row is
// current now, so that the panel can show its event.
//
// Settling may store the edit, which sorts the list again before setCurrentIndex returns: a
// caller holds the rows it needs afterwards as persistent indexes, never as plain ones.
#pragma once

#include <QItemSelectionModel>
#include <functional>

class EventSelectionModel : public QItemSelectionModel
{
    Q_OBJECT

public:
    explicit EventSelectionModel(QAbstractItemModel* model, QObject* parent = nullptr);

    // Given the row the current row would move to (invalid for none); false keeps it where it
    // is. Not set: every move is allowed.
    std::function<bool(const QModelIndex& next)> mayMoveTo;

    void setCurrentIndex(const QModelIndex& index,
                         QItemSelectionModel::SelectionFlags command) override;
    using QItemSelectionModel::select;
    void select(const QItemSelection& selection,
                QItemSelectionModel::SelectionFlags command) override;

signals:
    // A move that mayMoveTo allowed has been made; `current` is invalid for none.
    void currentMoved(const QModelIndex& current);

private:
    // Selects the current row alone, or nothing when there is none.
    void selectCurrentRowOnly();
};
