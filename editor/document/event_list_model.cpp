#include "event_list_model.h"

#include <QCollator>
#include <algorithm>
#include <numeric>

namespace {

const char* const kHeadings[HistoryEvent::kColumnCount] = {
    "Event", "Start Date", "End Date", "Place", "Notes", "Source", "", "", "System Use Only"};

// Rows that compare equal keep their present order, in either direction. The hidden start-date
// key is compared character by character, which is date order; every other column in the
// locale's text order, ignoring letter case.
template <typename Less>
std::vector<int> stableOrder(std::size_t size, Qt::SortOrder direction, Less less)
{
    std::vector<int> order(size);
    std::iota(order.begin(), order.end(), 0);
    if (direction == Qt::AscendingOrder)
        std::stable_sort(order.begin(), order.end(), less);
    else
        std::stable_sort(order.begin(), order.end(), [&less](int a, int b) { return less(b, a); });
    return order;
}

std::vector<int> sortedOrder(const std::vector<HistoryEvent>& rows, HistoryEvent::Field field,
                             Qt::SortOrder direction)
{
    if (field == HistoryEvent::SortKey) {
        return stableOrder(rows.size(), direction, [&rows](int a, int b) {
            return rows[a].field(HistoryEvent::SortKey) < rows[b].field(HistoryEvent::SortKey);
        });
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(rows.size());
    for (const HistoryEvent& row : rows)
        keys.push_back(collator.sortKey(row.text(field)));
    return stableOrder(rows.size(), direction,
                       [&keys](int a, int b) { return keys[a].compare(keys[b]) < 0; });
}

} // namespace

EventListModel::EventListModel(QObject* parent) : QAbstractTableModel(parent) {}

int EventListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

int EventListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : HistoryEvent::kColumnCount;
}

QVariant EventListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return subItem(index.row() + 1, index.column());
}

QVariant EventListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= HistoryEvent::kColumnCount)
        return {};
    return QString::fromLatin1(kHeadings[section]);
}

void EventListModel::removeAllRows()
{
    beginResetModel();
    rows_.clear();
    fileHeader_ = {};
    endResetModel();
}

int EventListModel::addRow(const QString& title)
{
    HistoryEvent::Texts texts{};
    texts[HistoryEvent::Title] = title;
    beginInsertRows({}, count(), count());
    rows_.emplace_back(texts);
    endInsertRows();
    return count();
}

void EventListModel::appendEvents(std::vector<HistoryEvent> events)
{
    if (events.empty())
        return;
    beginInsertRows({}, count(), count() + static_cast<int>(events.size()) - 1);
    if (rows_.empty())
        rows_ = std::move(events);
    else
        std::move(events.begin(), events.end(), std::back_inserter(rows_));
    endInsertRows();
}

bool EventListModel::removeRowAt(int position)
{
    if (!isValidPosition(position))
        return false;
    beginRemoveRows({}, position - 1, position - 1);
    rows_.erase(rows_.begin() + (position - 1));
    endRemoveRows();
    return true;
}

QString EventListModel::subItem(int position, int subItem) const
{
    const auto field = HistoryEvent::fieldOfColumn(subItem);
    if (!isValidPosition(position) || !field)
        return {};
    return eventAt(position).text(*field);
}

bool EventListModel::setSubItem(int position, int subItem, const QString& text)
{
    const auto field = HistoryEvent::fieldOfColumn(subItem);
    if (!isValidPosition(position) || !field)
        return false;
    rows_[position - 1].setText(*field, text);
    const QModelIndex changed = index(position - 1, subItem);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
    return true;
}

void EventListModel::setSortColumn(int column)
{
    if (column == sortColumn_)
        return;
    sortColumn_ = column;
    if (sorted_)
        sortRows();
}

void EventListModel::setSortOrder(Qt::SortOrder order)
{
    if (order == sortOrder_)
        return;
    sortOrder_ = order;
    if (sorted_)
        sortRows();
}

void EventListModel::switchSortingOn()
{
    sorted_ = true;
    sortRows();
}

void EventListModel::sortBy(int column, Qt::SortOrder order)
{
    sortColumn_ = column;
    sortOrder_ = order;
    switchSortingOn();
}

void EventListModel::sortRows()
{
    const auto field = HistoryEvent::fieldOfColumn(sortColumn_);
    if (!field || rows_.size() < 2)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> order = sortedOrder(rows_, *field, sortOrder_);
    std::vector<HistoryEvent> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> newPosition(rows_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        newPosition[order[i]] = static_cast<int>(i);
        sorted.push_back(std::move(rows_[order[i]]));
    }
    rows_ = std::move(sorted);

    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(this->index(newPosition[index.row()], index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
