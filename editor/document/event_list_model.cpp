/*
 * Keeps the event list as two vectors in step, the events and their row identities, and shows them
 * to Qt views as a table whose rows count from 0, while its own routines take positions counting
 * from 1. Each insert, removal, replacement, move or reorder updates both vectors and then either
 * adjusts the per-column ranks already made or forgets them all. Sorting asks ranksOf for a
 * column's ranks, which are made on first use or taken from background ranking of a long list, and
 * hands the resulting order to reorderRows. reorderRows moves the persistent indexes and emits
 * rowsReordered. A change of the default locale makes every rank anew with a new collator.
 */
#include "event_list_model.h"

#include "permutation.h"

#include <QCollator>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {

const char* const kHeadings[HistoryEvent::kColumnCount] = {
    "Event", "Start Date", "End Date", "Place", "Notes", "Source", "", "", "System Use Only"};

} // namespace

// The columns the list's headings sort by: the title, the start-date key, place, notes, source.
constexpr std::pair<int, HistoryEvent::Field> kSortableColumns[] = {{0, HistoryEvent::Title},
                                                                    {8, HistoryEvent::SortKey},
                                                                    {3, HistoryEvent::Place},
                                                                    {4, HistoryEvent::Notes},
                                                                    {5, HistoryEvent::Source}};
// A list shorter than this sorts as fast as it is made: its ranks wait for its first sort.
constexpr int kRowsRankedInBackground = 1000;

EventListModel::EventListModel(QObject* parent) : QAbstractTableModel(parent)
{
    // Ranks finished in the background arrive one column at a time through this connection.
    connect(&rankingInBackground_, &RanksInBackground::made, this,
            &EventListModel::takeRanksMadeInBackground);
}

template <typename Changed> void EventListModel::rankChangedRow(int row, Changed changed)
{
    // Only the fields `changed` accepts have their ranks moved; ranks of untouched columns stay as
    // they are.
    forEachMadeRanks([this, row, &changed](ColumnRanks& ranks, HistoryEvent::Field field) {
        if (changed(field))
            ranks.changeRow(rows_, row, field, collator_);
    });
}

// The rows changed: ranks being made in the background would not fit them.
template <typename Each> void EventListModel::forEachMadeRanks(Each each)
{
    rankingInBackground_.cancel();
    for (int column = 0; column < HistoryEvent::kColumnCount; ++column) {
        const auto field = HistoryEvent::fieldOfColumn(column);
        // Column 7 has no field and is skipped, as are columns whose ranks were never made or were
        // forgotten.
        if (field && ranks_[column].isMade())
            each(ranks_[column], *field);
    }
}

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
    // View rows count from 0 and positions from 1, so view row 0 is position 1.
    return subItem(index.row() + 1, index.column());
}

QVariant EventListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= HistoryEvent::kColumnCount)
        return {};
    return QString::fromLatin1(kHeadings[section]);
}

std::vector<HistoryEvent> EventListModel::removeAllRows()
{
    beginResetModel();
    // Leaves rows_ empty and gives the old vector back, so its memory can be reused.
    std::vector<HistoryEvent> rows = std::exchange(rows_, {});
    ids_.clear();
    fileHeader_ = {};
    // Also stops any background ranking, whose ranks would describe the rows just dropped.
    forgetSortRanks();
    endResetModel();
    return rows;
}

void EventListModel::appendEvents(std::vector<HistoryEvent> events)
{
    // Appending is inserting at count() + 1, under identities never used before.
    std::vector<RowId> ids = newRowIds(events.size());
    insertEvents(count() + 1, std::move(events), std::move(ids));
}

bool EventListModel::removeRowAt(int position)
{
    return removeEvents(position, 1);
}

bool EventListModel::removeEvents(int position, int count)
{
    // Both the first and the last position must exist: with 5 rows, position 4 and count 3 reach
    // position 6, so the call returns false.
    if (count < 1 || !isValidPosition(position) || !isValidPosition(position + count - 1))
        return false;
    // Positions 2 to 3 are view rows 1 to 2.
    beginRemoveRows({}, position - 1, position + count - 2);
    rows_.erase(rows_.begin() + (position - 1), rows_.begin() + (position - 1 + count));
    ids_.erase(ids_.begin() + (position - 1), ids_.begin() + (position - 1 + count));
    // One removal shifts the made ranks; removing several forgets them, to be made again when next
    // needed.
    if (count == 1)
        forEachMadeRanks(
            [position](ColumnRanks& ranks, HistoryEvent::Field) { ranks.removeRow(position - 1); });
    else
        forgetSortRanks();
    endRemoveRows();
    return true;
}

std::vector<EventListModel::RowId> EventListModel::newRowIds(std::size_t count)
{
    std::vector<RowId> ids(count);
    // With lastId_ 10 and count 3 the identities are 11, 12 and 13, and lastId_ becomes 13. Since
    // lastId_ starts at kNoRow (0), no row is ever given kNoRow.
    std::iota(ids.begin(), ids.end(), lastId_ + 1);
    lastId_ += count;
    return ids;
}

void EventListModel::insertEvents(int position, std::vector<HistoryEvent> events,
                                  std::vector<RowId> ids)
{
    // Empty input, a mismatch between events and identities, or a position outside 1 to count() +
    // 1 changes nothing and reports nothing.
    if (events.empty() || events.size() != ids.size() || position < 1 || position > count() + 1)
        return;
    const int first = position - 1;
    beginInsertRows({}, first, first + static_cast<int>(events.size()) - 1);
    const std::size_t inserted = ids.size();
    // An empty list takes both vectors whole rather than inserting element by element.
    if (rows_.empty()) {
        rows_ = std::move(events);
        ids_ = std::move(ids);
    } else {
        rows_.insert(rows_.begin() + first, std::make_move_iterator(events.begin()),
                     std::make_move_iterator(events.end()));
        ids_.insert(ids_.begin() + first, ids.begin(), ids.end());
    }
    // One event finds its ranks; many are ranked anew with the rest when next sorted.
    if (inserted == 1) {
        rankInsertedRow(first);
    } else {
        forgetSortRanks();
        // Only lists of at least kRowsRankedInBackground rows start this; shorter ones are ranked
        // at their first sort.
        rankInBackground();
    }
    endInsertRows();
}

void EventListModel::replaceEvent(int position, HistoryEvent event)
{
    if (!isValidPosition(position))
        return;
    // The old event is kept by value so that each field can be compared once the new one is in
    // place.
    const HistoryEvent before = std::exchange(rows_[position - 1], std::move(event));
    const HistoryEvent& after = rows_[position - 1];
    rankChangedRow(position - 1, [&before, &after](HistoryEvent::Field field) {
        if (HistoryEvent::isText(field))
            return before.field(field) != after.field(field);
        // The only fields reaching here that are not texts are the two dates and the sort key; the
        // sort key is compared through the start date.
        const auto date =
            field == HistoryEvent::EndDate ? HistoryEvent::EndDate : HistoryEvent::StartDate;
        return before.date(date) != after.date(date);
    });
    emit dataChanged(index(position - 1, 0), index(position - 1, HistoryEvent::kColumnCount - 1),
                     {Qt::DisplayRole});
}

void EventListModel::moveEvent(int from, int to)
{
    if (from == to || !isValidPosition(from) || !isValidPosition(to))
        return;
    // The model's destination is the row the moved one goes before, counted before the move.
    beginMoveRows({}, from - 1, from - 1, {}, to > from ? to : to - 1);
    const auto rotate = [from, to](auto& items) {
        const auto source = items.begin() + (from - 1);
        const auto target = items.begin() + (to - 1);
        // With a b c d e, moving from 2 to 4 rotates b c d into c d b, giving a c d b e.
        if (from < to)
            std::rotate(source, source + 1, target + 1);
        else
            std::rotate(target, source, source + 1);
    };
    rotate(rows_);
    rotate(ids_);
    forEachMadeRanks(
        [from, to](ColumnRanks& ranks, HistoryEvent::Field) { ranks.moveRow(from - 1, to - 1); });
    endMoveRows();
}

int EventListModel::positionOfRow(RowId id) const
{
    // A linear search over the identities.
    const auto found = std::find(ids_.begin(), ids_.end(), id);
    return found == ids_.end() ? -1 : static_cast<int>(found - ids_.begin()) + 1;
}

bool EventListModel::restoreRowOrder(const std::vector<RowId>& order)
{
    if (order.size() != ids_.size())
        return false;
    // Maps each identity to its current row, counting from 0.
    std::unordered_map<RowId, int> rowOf;
    rowOf.reserve(ids_.size());
    for (std::size_t row = 0; row < ids_.size(); ++row)
        rowOf.emplace(ids_[row], static_cast<int>(row));
    std::vector<int> rows;
    rows.reserve(order.size());
    for (const RowId id : order) {
        const auto found = rowOf.find(id);
        if (found == rowOf.end())
            return false;
        rows.push_back(found->second);
        // Each row is named once: a second naming finds it gone.
        rowOf.erase(found);
    }
    // rows[i] is the old row that becomes row i, as reorderRows expects.
    reorderRows(rows);
    return true;
}

QString EventListModel::subItem(int position, int subItem) const
{
    const auto field = HistoryEvent::fieldOfColumn(subItem);
    // An unknown position, or column 7, gives an empty string.
    if (!isValidPosition(position) || !field)
        return {};
    return eventAt(position).text(*field);
}

bool EventListModel::setSubItem(int position, int subItem, const QString& text)
{
    const auto field = HistoryEvent::fieldOfColumn(subItem);
    // The dates and the sort key are not texts, so they are refused here.
    if (!isValidPosition(position) || !field || !HistoryEvent::isText(*field))
        return false;
    rows_[position - 1].setText(*field, text);
    // Only the column of the edited field has its ranks adjusted.
    rankChangedRow(position - 1, [&field](HistoryEvent::Field each) { return each == *field; });
    const QModelIndex changed = index(position - 1, subItem);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
    return true;
}

void EventListModel::setSortColumn(int column)
{
    if (column == sortColumn_)
        return;
    sortColumn_ = column;
    // A change of column or direction re-sorts only while sorting is on.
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
    // Returns without any layout signals when the column has no field or there are fewer than 2
    // rows.
    if (!HistoryEvent::fieldOfColumn(sortColumn_) || rows_.size() < 2)
        return;
    reorderRows(ranksOf(sortColumn_).order(sortOrder_));
}

void EventListModel::reorderRows(const std::vector<int>& order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The room vectors are reused from one sort to the next instead of allocated each time.
    permute(rows_, order, rowsRoom_);
    permute(ids_, order, idsRoom_);
    // The ranks follow their rows.
    forEachMadeRanks([&order](ColumnRanks& ranks, HistoryEvent::Field) { ranks.reorder(order); });

    // The new places of the few rows that persistent indexes name.
    const QModelIndexList before = persistentIndexList();
    // Inverts the order only for the old rows that persistent indexes point at. With order {2, 0,
    // 1}, an index on old row 0 ends on row 1.
    std::vector<bool> named(rows_.size(), false);
    for (const QModelIndex& index : before)
        named[index.row()] = true;
    std::unordered_map<int, int> newPosition;
    for (std::size_t row = 0; row < order.size(); ++row) {
        if (named[order[row]])
            newPosition.emplace(order[row], static_cast<int>(row));
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(this->index(newPosition.at(index.row()), index.column()));
    changePersistentIndexList(before, after);
    emit rowsReordered(order);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

const ColumnRanks& EventListModel::ranksOf(int column)
{
    // A change of the default locale since the ranks were made discards them before any is used.
    forgetRanksOfAnotherLocale();
    ColumnRanks& ranks = ranks_[column];
    if (!ranks.isMade())
        ranks.make(rows_, *HistoryEvent::fieldOfColumn(column), collator_);
    return ranks;
}

bool EventListModel::forgetRanksOfAnotherLocale()
{
    if (ranksLocale_ == QLocale())
        return false;
    forgetSortRanks();
    ranksLocale_ = QLocale();
    // The collator follows the locale, so new ranks order texts the way the locale does.
    collator_ = ColumnRanks::collatorFor(ranksLocale_);
    return true;
}

void EventListModel::rankInBackground()
{
    if (count() < kRowsRankedInBackground)
        return;
    forgetRanksOfAnotherLocale();
    rankingInBackground_.start(rows_, {std::begin(kSortableColumns), std::end(kSortableColumns)},
                               ranksLocale_);
}

void EventListModel::takeRanksMadeInBackground(int column, const ColumnRanks& ranks,
                                               const QLocale& locale)
{
    // A result is taken only when its column has no ranks yet and it was made in the locale that
    // is both the kept one and the current one; otherwise it is dropped.
    if (!ranks_[column].isMade() && locale == ranksLocale_ && locale == QLocale())
        ranks_[column] = ranks;
}

void EventListModel::rankInsertedRow(int row)
{
    forEachMadeRanks([this, row](ColumnRanks& ranks, HistoryEvent::Field field) {
        // Every made column places the new row, whatever its fields hold.
        ranks.insertRow(rows_, row, field, collator_);
    });
}

void EventListModel::forgetSortRanks()
{
    // Cancelled first, as ranks still being made would describe rows as they were.
    rankingInBackground_.cancel();
    for (ColumnRanks& ranks : ranks_)
        ranks.forget();
}
