#include "event_list_model.h"

#include <QCollator>
#include <QHash>
#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {

const char* const kHeadings[HistoryEvent::kColumnCount] = {
    "Event", "Start Date", "End Date", "Place", "Notes", "Source", "", "", "System Use Only"};

// Each distinct text of a column is measured once: `textOf` gives a row's text, `keyOf` makes
// its key, and `less` orders two keys. Returns each row's rank, equal texts and texts whose keys
// compare equal sharing one, and the number of ranks.
template <typename TextOf, typename KeyOf, typename Less>
int rankRows(std::size_t rowCount, TextOf textOf, KeyOf keyOf, Less less,
             std::vector<int>& rankOfRow)
{
    using Key = decltype(keyOf(QStringView()));
    QHash<QStringView, int> distinct;
    distinct.reserve(static_cast<qsizetype>(rowCount));
    std::vector<Key> keys;
    rankOfRow.resize(rowCount);
    for (std::size_t row = 0; row < rowCount; ++row) {
        const QStringView text = textOf(row);
        auto found = distinct.constFind(text);
        if (found == distinct.cend()) {
            found = distinct.insert(text, static_cast<int>(keys.size()));
            keys.push_back(keyOf(text));
        }
        rankOfRow[row] = *found;
    }
    std::vector<int> byKey(keys.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(), [&](int a, int b) { return less(keys[a], keys[b]); });
    std::vector<int> rankOfKey(keys.size());
    int rank = 0;
    for (std::size_t at = 0; at < byKey.size(); ++at) {
        if (at > 0 && less(keys[byKey[at - 1]], keys[byKey[at]]))
            ++rank;
        rankOfKey[byKey[at]] = rank;
    }
    for (int& rowRank : rankOfRow)
        rowRank = rankOfKey[rowRank];
    return keys.empty() ? 0 : rank + 1;
}

// A start-date key's characters packed into two numbers that order as the characters do, when
// the key is at most 16 characters of plain ASCII (NUL aside): eight digits, or a sign and more,
// as every key the editor makes is.
using PackedKey = std::pair<std::uint64_t, std::uint64_t>;

std::optional<PackedKey> packedDateKey(QStringView text)
{
    if (text.size() > 16)
        return std::nullopt;
    std::array<std::uint64_t, 2> words{};
    for (qsizetype at = 0; at < 16; ++at) {
        const char16_t c = at < text.size() ? text[at].unicode() : 0;
        if (at < text.size() && (c == 0 || c > 0x7f))
            return std::nullopt;
        words[at / 8] = words[at / 8] << 8 | c;
    }
    return PackedKey{words[0], words[1]};
}

// Ranks the rows by their start-date keys as numbers; false, and nothing ranked, when a key does
// not pack.
bool rankPackedDateKeys(const std::vector<HistoryEvent>& rows, std::vector<int>& rankOfRow,
                        int& rankCount)
{
    std::vector<std::pair<PackedKey, int>> keyed(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const auto key =
            packedDateKey(rows[row].date(HistoryEvent::StartDate).sortKeyChars().view());
        if (!key)
            return false;
        keyed[row] = {*key, static_cast<int>(row)};
    }
    std::sort(keyed.begin(), keyed.end());
    rankOfRow.resize(rows.size());
    int rank = -1;
    for (std::size_t at = 0; at < keyed.size(); ++at) {
        if (at == 0 || keyed[at - 1].first != keyed[at].first)
            ++rank;
        rankOfRow[keyed[at].second] = rank;
    }
    rankCount = rank + 1;
    return true;
}

// The column's text of every row, for the columns whose texts the rows make rather than keep.
std::vector<QString> madeTexts(const std::vector<HistoryEvent>& rows, HistoryEvent::Field field)
{
    std::vector<QString> texts;
    texts.reserve(rows.size());
    for (const HistoryEvent& row : rows)
        texts.push_back(row.text(field));
    return texts;
}

// The hidden start-date key is compared character by character, which is date order; every
// other column in the locale's text order, ignoring letter case (the collator's).
int rankRows(const std::vector<HistoryEvent>& rows, HistoryEvent::Field field,
             const QCollator& collator, std::vector<int>& rankOfRow)
{
    if (field == HistoryEvent::SortKey) {
        if (int rankCount = 0; rankPackedDateKeys(rows, rankOfRow, rankCount))
            return rankCount;
    }
    // The texts of a date or key column are made for the sort; the others are the rows' own.
    const std::vector<QString> made =
        HistoryEvent::isText(field) ? std::vector<QString>() : madeTexts(rows, field);
    const auto textOf = [&](std::size_t row) {
        return made.empty() ? rows[row].field(field) : QStringView(made[row]);
    };
    if (field == HistoryEvent::SortKey) {
        return rankRows(
            rows.size(), textOf, [](QStringView text) { return text; },
            [](QStringView a, QStringView b) { return a < b; }, rankOfRow);
    }
    return rankRows(
        rows.size(), textOf,
        [&collator](QStringView text) {
            // The row's own characters, not a copy of them.
            return collator.sortKey(QString::fromRawData(text.data(), text.size()));
        },
        [](const QCollatorSortKey& a, const QCollatorSortKey& b) { return a.compare(b) < 0; },
        rankOfRow);
}

// The rows in order of rank, those of equal rank keeping their present order in either
// direction: a counting sort.
std::vector<int> orderOfRanks(const std::vector<int>& rankOfRow, int rankCount,
                              Qt::SortOrder direction)
{
    const auto slotOf = [&](int rank) {
        return direction == Qt::AscendingOrder ? rank : rankCount - 1 - rank;
    };
    std::vector<int> next(static_cast<std::size_t>(rankCount) + 1, 0);
    for (const int rank : rankOfRow)
        ++next[slotOf(rank) + 1];
    std::partial_sum(next.begin(), next.end(), next.begin());
    std::vector<int> order(rankOfRow.size());
    for (std::size_t row = 0; row < rankOfRow.size(); ++row)
        order[next[slotOf(rankOfRow[row])]++] = static_cast<int>(row);
    return order;
}

} // namespace

EventListModel::EventListModel(QObject* parent) : QAbstractTableModel(parent)
{
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

template <typename Changed> void EventListModel::rankChangedRow(int row, Changed changed)
{
    forEachMadeRanks([this, row, &changed](ColumnRanks& ranks, HistoryEvent::Field field) {
        if (changed(field))
            rankRow(ranks, field, row, RankPlacing::Changed);
    });
}

template <typename Each> void EventListModel::forEachMadeRanks(Each each)
{
    for (int column = 0; column < HistoryEvent::kColumnCount; ++column) {
        const auto field = HistoryEvent::fieldOfColumn(column);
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
    std::vector<HistoryEvent> rows = std::exchange(rows_, {});
    ids_.clear();
    fileHeader_ = {};
    forgetSortRanks();
    endResetModel();
    return rows;
}

void EventListModel::appendEvents(std::vector<HistoryEvent> events)
{
    std::vector<RowId> ids = newRowIds(events.size());
    insertEvents(count() + 1, std::move(events), std::move(ids));
}

bool EventListModel::removeRowAt(int position)
{
    return removeEvents(position, 1);
}

bool EventListModel::removeEvents(int position, int count)
{
    if (count < 1 || !isValidPosition(position) || !isValidPosition(position + count - 1))
        return false;
    beginRemoveRows({}, position - 1, position + count - 2);
    rows_.erase(rows_.begin() + (position - 1), rows_.begin() + (position - 1 + count));
    ids_.erase(ids_.begin() + (position - 1), ids_.begin() + (position - 1 + count));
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
    std::iota(ids.begin(), ids.end(), lastId_ + 1);
    lastId_ += count;
    return ids;
}

void EventListModel::insertEvents(int position, std::vector<HistoryEvent> events,
                                  std::vector<RowId> ids)
{
    if (events.empty() || events.size() != ids.size() || position < 1 || position > count() + 1)
        return;
    const int first = position - 1;
    beginInsertRows({}, first, first + static_cast<int>(events.size()) - 1);
    const std::size_t inserted = ids.size();
    if (rows_.empty()) {
        rows_ = std::move(events);
        ids_ = std::move(ids);
    } else {
        rows_.insert(rows_.begin() + first, std::make_move_iterator(events.begin()),
                     std::make_move_iterator(events.end()));
        ids_.insert(ids_.begin() + first, ids.begin(), ids.end());
    }
    // One event finds its ranks; many are ranked anew with the rest when next sorted.
    if (inserted == 1)
        rankInsertedRow(first);
    else
        forgetSortRanks();
    endInsertRows();
}

void EventListModel::replaceEvent(int position, HistoryEvent event)
{
    if (!isValidPosition(position))
        return;
    const HistoryEvent before = std::exchange(rows_[position - 1], std::move(event));
    const HistoryEvent& after = rows_[position - 1];
    rankChangedRow(position - 1, [&before, &after](HistoryEvent::Field field) {
        if (HistoryEvent::isText(field))
            return before.field(field) != after.field(field);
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
    const auto found = std::find(ids_.begin(), ids_.end(), id);
    return found == ids_.end() ? -1 : static_cast<int>(found - ids_.begin()) + 1;
}

bool EventListModel::restoreRowOrder(const std::vector<RowId>& order)
{
    if (order.size() != ids_.size())
        return false;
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
    reorderRows(rows);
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
    if (!isValidPosition(position) || !field || !HistoryEvent::isText(*field))
        return false;
    rows_[position - 1].setText(*field, text);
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
    const ColumnRanks& ranks = ranksOf(sortColumn_, *field);
    reorderRows(orderOfRanks(ranks.rankOfRow(), ranks.rankCount(), sortOrder_));
}

void EventListModel::reorderRows(const std::vector<int>& order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<HistoryEvent> rows;
    std::vector<RowId> ids;
    rows.reserve(rows_.size());
    ids.reserve(ids_.size());
    std::vector<int> newPosition(rows_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        newPosition[order[i]] = static_cast<int>(i);
        rows.push_back(std::move(rows_[order[i]]));
        ids.push_back(ids_[order[i]]);
    }
    rows_ = std::move(rows);
    ids_ = std::move(ids);
    // The ranks follow their rows.
    forEachMadeRanks([&order](ColumnRanks& ranks, HistoryEvent::Field) { ranks.reorder(order); });

    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(this->index(newPosition[index.row()], index.column()));
    changePersistentIndexList(before, after);
    emit rowsReordered(order);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

const ColumnRanks& EventListModel::ranksOf(int column, HistoryEvent::Field field)
{
    if (ranksLocale_ != QLocale()) {
        forgetSortRanks();
        ranksLocale_ = QLocale();
        collator_ = QCollator(ranksLocale_);
        collator_.setCaseSensitivity(Qt::CaseInsensitive);
    }
    ColumnRanks& ranks = ranks_[column];
    if (!ranks.isMade()) {
        std::vector<int> rankOfRow;
        const int rankCount = rankRows(rows_, field, collator_, rankOfRow);
        ranks.assign(std::move(rankOfRow), rankCount);
    }
    return ranks;
}

// The row's text is ordered against other rows' as the ranks were made: by the collator's sort
// keys, which in some locales order otherwise than its compare(); the start-date key by its
// characters.
void EventListModel::rankRow(ColumnRanks& ranks, HistoryEvent::Field field, int row,
                             RankPlacing placing) const
{
    const auto place = [&](auto compareWith) {
        if (placing == RankPlacing::Inserted)
            ranks.insertRow(row, compareWith);
        else
            ranks.changeRow(row, compareWith);
    };
    if (field == HistoryEvent::SortKey) {
        const QString key = rows_[row].text(field);
        place([&](int other) { return key.compare(rows_[other].text(field)); });
        return;
    }
    const QCollatorSortKey key = sortKeyOf(field, row);
    place([&](int other) { return key.compare(sortKeyOf(field, other)); });
}

QCollatorSortKey EventListModel::sortKeyOf(HistoryEvent::Field field, int row) const
{
    if (!HistoryEvent::isText(field))
        return collator_.sortKey(rows_[row].text(field));
    const QStringView text = rows_[row].field(field);
    // The row's own characters, not a copy of them.
    return collator_.sortKey(QString::fromRawData(text.data(), text.size()));
}

void EventListModel::rankInsertedRow(int row)
{
    forEachMadeRanks([this, row](ColumnRanks& ranks, HistoryEvent::Field field) {
        rankRow(ranks, field, row, RankPlacing::Inserted);
    });
}

void EventListModel::forgetSortRanks()
{
    for (ColumnRanks& ranks : ranks_)
        ranks.forget();
}
