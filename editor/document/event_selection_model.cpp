#include "event_selection_model.h"

EventSelectionModel::EventSelectionModel(QAbstractItemModel* model, QObject* parent)
    : QItemSelectionModel(model, parent)
{}

void EventSelectionModel::setCurrentIndex(const QModelIndex& index,
                                          QItemSelectionModel::SelectionFlags command)
{
    const QModelIndex current = currentIndex();
    const bool anotherRow =
        index.isValid() != current.isValid() || (index.isValid() && index.row() != current.row());
    // Settling an edit may store it and sort the list: the row asked for is followed.
    const QPersistentModelIndex next(index);
    if (anotherRow && mayMoveTo && !mayMoveTo(next)) {
        selectCurrentRowOnly();
        return;
    }
    if (index.isValid() && !next.isValid()) {
        selectCurrentRowOnly();
        return;
    }
    QItemSelectionModel::setCurrentIndex(next, command);
    selectCurrentRowOnly();
    if (anotherRow)
        emit currentMoved(currentIndex());
}

// A view selects after it has set the current row (a click), and keys can select or deselect
// on their own (Space, Ctrl+Space): whatever they ask, the current row alone stays selected.
void EventSelectionModel::select(const QItemSelection& selection,
                                 QItemSelectionModel::SelectionFlags command)
{
    QItemSelectionModel::select(selection, command);
    selectCurrentRowOnly();
}

void EventSelectionModel::selectCurrentRowOnly()
{
    const QModelIndex current = currentIndex();
    const QModelIndexList rows = selectedRows();
    if (!current.isValid()) {
        if (hasSelection())
            clearSelection();
        return;
    }
    if (rows.size() == 1 && rows.constFirst().row() == current.row() &&
        selectedIndexes().size() == model()->columnCount())
        return;
    QItemSelectionModel::select(QItemSelection(current, current),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
