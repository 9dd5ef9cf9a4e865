// One column's order as a rank for each row of the list: rows whose texts compare equal share a
// rank, so that sorting by the column is a counting sort of the ranks, rows of one rank keeping
// the order they had. The ranks are made once for all rows, the collator measuring each distinct
// text once, and kept current as a row changes, comes or goes: that row finds its rank by a binary
// search among the ranks, comparing its key with one row's of each, and the other rows' ranks move
// by one at most. The start-date key orders by its characters; every other column in the locale's
// text order, ignoring letter case, by the collator's sort keys (which in some locales order
// otherwise than its compare()).
#pragma once

#include "history_event.h"

#include <QCollator>
#include <Qt>
#include <vector>

class ColumnRanks
{
public:
    // A collator for the locale's text order, ignoring letter case.
    static QCollator collatorFor(const QLocale& locale);

    bool isMade() const { return made_; }
    void forget();
    // Ranks every row of `rows` by its text in `field`.
    void make(const std::vector<HistoryEvent>& rows, HistoryEvent::Field field,
              const QCollator& collator);

    // Each keeps made ranks current; `rows` is the list as it is after the change.
    // A row was inserted at `row` (counting from 0); the rows from there on moved down one.
    void insertRow(const std::vector<HistoryEvent>& rows, int row, HistoryEvent::Field field,
                   const QCollator& collator);
    // The text of the row at `row` changed.
    void changeRow(const std::vector<HistoryEvent>& rows, int row, HistoryEvent::Field field,
                   const QCollator& collator);
    // The row at `row` was removed.
    void removeRow(int row);
    // The rows were put in a new order: row i of it is row order[i] of the old one.
    void reorder(const std::vector<int>& order);
    // The row at `from` moved to `to`, the others keeping their order.
    void moveRow(int from, int to);

    // The rows in the column's order, rows of one rank in the order they have: row i of the
    // sorted list is row order[i] of the list as it is.
    std::vector<int> order(Qt::SortOrder direction) const;

private:
    template <typename CompareWith> void placeRow(int row, CompareWith compareWith);
    // One row of each rank, as the rows stood before the row being placed was inserted.
    const std::vector<int>& oneRowOfEachRank();
    int rankCount() const { return static_cast<int>(rowsOfRank_.size()); }

    bool made_ = false;
    std::vector<int> rankOfRow_;
    // How many rows have each rank.
    std::vector<int> rowsOfRank_;
    std::vector<int> oneRowOfRank_;
    bool oneRowOfRankKnown_ = false;
    // Room for the ranks in a new order of the rows.
    std::vector<int> room_;
};
