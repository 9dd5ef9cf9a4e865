#include "column_ranks.h"

#include "permutation.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <optional>
#include <utility>

namespace {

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

// A row's sort key in a column whose text the collator orders.
QCollatorSortKey sortKeyOf(const HistoryEvent& row, HistoryEvent::Field field,
                           const QCollator& collator)
{
    if (!HistoryEvent::isText(field))
        return collator.sortKey(row.text(field));
    const QStringView text = row.field(field);
    // The row's own characters, not a copy of them.
    return collator.sortKey(QString::fromRawData(text.data(), text.size()));
}

} // namespace

QCollator ColumnRanks::collatorFor(const QLocale& locale)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

void ColumnRanks::forget()
{
    made_ = false;
    rankOfRow_ = {};
    rowsOfRank_ = {};
    oneRowOfRank_ = {};
    oneRowOfRankKnown_ = false;
}

void ColumnRanks::make(const std::vector<HistoryEvent>& rows, HistoryEvent::Field field,
                       const QCollator& collator)
{
    const int count = rankRows(rows, field, collator, rankOfRow_);
    rowsOfRank_.assign(static_cast<std::size_t>(count), 0);
    for (const int rank : rankOfRow_)
        ++rowsOfRank_[rank];
    oneRowOfRankKnown_ = false;
    made_ = true;
}

void ColumnRanks::insertRow(const std::vector<HistoryEvent>& rows, int row,
                            HistoryEvent::Field field, const QCollator& collator)
{
    if (!made_)
        return;
    if (field == HistoryEvent::SortKey) {
        const QString key = rows[row].text(field);
        placeRow(row, [&](int other) { return key.compare(rows[other].text(field)); });
        return;
    }
    const QCollatorSortKey key = sortKeyOf(rows[row], field, collator);
    placeRow(row, [&](int other) { return key.compare(sortKeyOf(rows[other], field, collator)); });
}

void ColumnRanks::changeRow(const std::vector<HistoryEvent>& rows, int row,
                            HistoryEvent::Field field, const QCollator& collator)
{
    removeRow(row);
    insertRow(rows, row, field, collator);
}

// The row's place among the ranks: an existing rank whose texts it equals, else a new rank before
// the first one it precedes. `compareWith(other)` orders the row's text before (negative), with
// (zero) or after (positive) the text of the row `other`, counted as the list holds them now.
template <typename CompareWith> void ColumnRanks::placeRow(int row, CompareWith compareWith)
{
    const std::vector<int>& oneRow = oneRowOfEachRank();
    int low = 0;
    int high = rankCount();
    bool equal = false;
    while (low < high && !equal) {
        const int middle = low + (high - low) / 2;
        // The rows from `row` on are one further down now than when the ranks were known.
        const int other = oneRow[middle] >= row ? oneRow[middle] + 1 : oneRow[middle];
        const int order = compareWith(other);
        if (order == 0) {
            low = middle;
            equal = true;
        } else if (order < 0) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    if (equal) {
        ++rowsOfRank_[low];
    } else {
        for (int& rank : rankOfRow_) {
            if (rank >= low)
                ++rank;
        }
        rowsOfRank_.insert(rowsOfRank_.begin() + low, 1);
    }
    rankOfRow_.insert(rankOfRow_.begin() + row, low);
    oneRowOfRankKnown_ = false;
}

void ColumnRanks::removeRow(int row)
{
    if (!made_)
        return;
    const int rank = rankOfRow_[row];
    rankOfRow_.erase(rankOfRow_.begin() + row);
    if (--rowsOfRank_[rank] == 0) {
        rowsOfRank_.erase(rowsOfRank_.begin() + rank);
        for (int& other : rankOfRow_) {
            if (other > rank)
                --other;
        }
    }
    oneRowOfRankKnown_ = false;
}

void ColumnRanks::reorder(const std::vector<int>& order)
{
    if (!made_)
        return;
    permute(rankOfRow_, order, room_);
    oneRowOfRankKnown_ = false;
}

void ColumnRanks::moveRow(int from, int to)
{
    if (!made_ || from == to)
        return;
    const auto source = rankOfRow_.begin() + from;
    const auto target = rankOfRow_.begin() + to;
    if (from < to)
        std::rotate(source, source + 1, target + 1);
    else
        std::rotate(target, source, source + 1);
    oneRowOfRankKnown_ = false;
}

// A counting sort, rows of equal rank keeping their present order in either direction.
std::vector<int> ColumnRanks::order(Qt::SortOrder direction) const
{
    const int count = rankCount();
    const auto slotOf = [&](int rank) {
        return direction == Qt::AscendingOrder ? rank : count - 1 - rank;
    };
    std::vector<int> next(static_cast<std::size_t>(count) + 1, 0);
    for (const int rank : rankOfRow_)
        ++next[slotOf(rank) + 1];
    std::partial_sum(next.begin(), next.end(), next.begin());
    std::vector<int> order(rankOfRow_.size());
    for (std::size_t row = 0; row < rankOfRow_.size(); ++row)
        order[next[slotOf(rankOfRow_[row])]++] = static_cast<int>(row);
    return order;
}

const std::vector<int>& ColumnRanks::oneRowOfEachRank()
{
    if (!oneRowOfRankKnown_) {
        oneRowOfRank_.assign(rowsOfRank_.size(), -1);
        for (std::size_t row = 0; row < rankOfRow_.size(); ++row)
            oneRowOfRank_[rankOfRow_[row]] = static_cast<int>(row);
        oneRowOfRankKnown_ = true;
    }
    return oneRowOfRank_;
}
