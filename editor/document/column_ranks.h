// One column's order as a rank for each row of the list: rows whose texts compare equal share a
// rank, so that sorting by the column is a counting sort of the ranks, rows of one rank keeping
// the order they had. The ranks are made once for all rows, the collator measuring each distinct
// text once, and kept current as a row changes, comes or goes: that row finds its rank by a binary
// search among the ranks, comparing its text with one row of each, and the other rows' ranks move
// by one at most.
#pragma once

#include <vector>

class ColumnRanks
{
public:
    bool isMade() const { return made_; }
    void forget();
    // The ranks as made for every row at once: row i has rank rankOfRow[i], of rankCount.
    void assign(std::vector<int> rankOfRow, int rankCount);

    // `compareWith(other)` orders the text of the row being placed before (negative), with
    // (zero) or after (positive) the text of the row `other`, rows counted from 0 as the list
    // holds them now.

    // A row was inserted at `row`; the rows from there on moved down one.
    template <typename CompareWith> void insertRow(int row, CompareWith compareWith);
    // The row at `row` was removed.
    void removeRow(int row);
    // The text of the row at `row` changed.
    template <typename CompareWith> void changeRow(int row, CompareWith compareWith)
    {
        removeRow(row);
        insertRow(row, compareWith);
    }
    // The rows were put in a new order: row i of it is row order[i] of the old one.
    void reorder(const std::vector<int>& order);
    // The row at `from` moved to `to`, the others keeping their order.
    void moveRow(int from, int to);

    const std::vector<int>& rankOfRow() const { return rankOfRow_; }
    int rankCount() const { return static_cast<int>(rowsOfRank_.size()); }

private:
    // One row of each rank, as the rows stood before the row being placed was inserted.
    const std::vector<int>& oneRowOfEachRank();

    bool made_ = false;
    std::vector<int> rankOfRow_;
    // How many rows have each rank.
    std::vector<int> rowsOfRank_;
    std::vector<int> oneRowOfRank_;
    bool oneRowOfRankKnown_ = false;
};

template <typename CompareWith> void ColumnRanks::insertRow(int row, CompareWith compareWith)
{
    if (!made_)
        return;
    // The row's place among the ranks: an existing rank whose texts it equals, else a new rank
    // before the first one it precedes.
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
