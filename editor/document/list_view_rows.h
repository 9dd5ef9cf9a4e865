// The rows of a view that shows the event list through proxy models (the find bar's filter, which
// also carries the heading images) and the positions of the events in the list, counting from 1.
#pragma once

#include <QModelIndex>

class EventListModel;
class QAbstractItemModel;

// The list position of the event a view row shows, or -1 for no row.
int positionOfViewRow(const QModelIndex& viewRow);
// The view row that shows the event at a list position; invalid while the view leaves it out.
QModelIndex viewRowOfPosition(const QAbstractItemModel& viewModel, const EventListModel& list,
                              int position);
