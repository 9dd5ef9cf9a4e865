/*
 * Converts between view rows and list positions through any chain of proxy models: downward by
 * repeated mapToSource, upward by recursing to the list and mapping each level back with
 * mapFromSource.
 */
#include "list_view_rows.h"

#include "event_list_model.h"

#include <QAbstractProxyModel>

int positionOfViewRow(const QModelIndex& viewRow)
{
    QModelIndex row = viewRow;
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(row.model()))
        row = proxy->mapToSource(row);
    // List row 0 is position 1; an index that is lost on the way down gives -1.
    return row.isValid() ? row.row() + 1 : -1;
}

QModelIndex viewRowOfPosition(const QAbstractItemModel& viewModel, const EventListModel& list,
                              int position)
{
    if (&viewModel == &list)
        return list.isValidPosition(position) ? list.index(position - 1, 0) : QModelIndex();
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(&viewModel);
    if (!proxy || !proxy->sourceModel())
        return {};
    return proxy->mapFromSource(viewRowOfPosition(*proxy->sourceModel(), list, position));
}
