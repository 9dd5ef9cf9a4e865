#include "column_ranks.h"

#include <algorithm>
#include <utility>

void ColumnRanks::forget()
{
    made_ = false;
    rankOfRow_ = {};
    rowsOfRank_ = {};
    oneRowOfRank_ = {};
    oneRowOfRankKnown_ = false;
}

void ColumnRanks::assign(std::vector<int> rankOfRow, int rankCount)
{
    rankOfRow_ = std::move(rankOfRow);
    rowsOfRank_.assign(static_cast<std::size_t>(rankCount), 0);
    for (const int rank : rankOfRow_)
        ++rowsOfRank_[rank];
    oneRowOfRankKnown_ = false;
    made_ = true;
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
    std::vector<int> ranks(order.size());
    for (std::size_t row = 0; row < order.size(); ++row)
        ranks[row] = rankOfRow_[order[row]];
    rankOfRow_ = std::move(ranks);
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
