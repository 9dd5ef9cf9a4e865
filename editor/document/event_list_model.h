// The document: the list of events, in the order the user sees them and the file is saved in.
// Rows are addressed by their 1-based position, as everywhere in the editor's routines.
#pragma once

#include "column_ranks.h"
#include "history_event.h"
#include "ranks_in_background.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QCollator>
#include <QLocale>
#include <array>
#include <cstdint>
#include <vector>

// The header of the file the list was loaded from, which a save writes back: its text, never
// shown, as raw bytes, and its reserved bytes.
struct FileHeader
{
    QByteArray text;
    std::array<unsigned char, 15> reserved{};
    bool operator==(const FileHeader&) const = default;
};

class EventListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Each row has an identity of its own that sorting keeps, so that a change can find its row
    // again wherever the list has moved it. A row taken out can be put back under the same one.
    using RowId = std::uint64_t;
    static constexpr RowId kNoRow = 0;

    explicit EventListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Also forgets the file header. Returns the rows, whose memory a new list can reuse.
    std::vector<HistoryEvent> removeAllRows();
    void appendEvents(std::vector<HistoryEvent> events);
    bool removeRowAt(int position);
    // Removes `count` rows from a position on; false, and nothing removed, when they do not all
    // exist.
    bool removeEvents(int position, int count);
    // Identities never given to a row yet, for rows still to be inserted.
    std::vector<RowId> newRowIds(std::size_t count);
    // Inserts rows before a position (count() + 1 appends), each under the identity given.
    void insertEvents(int position, std::vector<HistoryEvent> events, std::vector<RowId> ids);
    // Puts another event in the place of the row at a position, keeping the row's identity.
    void replaceEvent(int position, HistoryEvent event);
    // Moves a row to another position, the other rows keeping their order.
    void moveEvent(int from, int to);
    int count() const { return static_cast<int>(rows_.size()); }
    bool isValidPosition(int position) const { return position >= 1 && position <= count(); }

    const HistoryEvent& eventAt(int position) const { return rows_[position - 1]; }
    const std::vector<HistoryEvent>& events() const { return rows_; }
    RowId rowId(int position) const
    {
        return isValidPosition(position) ? ids_[position - 1] : kNoRow;
    }
    // The position of the row with this identity, or -1.
    int positionOfRow(RowId id) const;
    // The rows' identities in the list's order.
    const std::vector<RowId>& rowOrder() const { return ids_; }
    // Puts the rows in the order given, which names every row once; false, and the order
    // unchanged, when it does not.
    bool restoreRowOrder(const std::vector<RowId>& order);

    const FileHeader& fileHeader() const { return fileHeader_; }
    void setFileHeader(FileHeader header) { fileHeader_ = std::move(header); }

    // Sub-item 0 is the title, 1 to 8 the other columns. A position that does not exist is
    // refused (false) and nothing changes; so are the dates and the sort key, which are not texts
    // of the row (a changed date is stored as a value, by replaceEvent).
    QString subItem(int position, int subItem) const;
    bool setSubItem(int position, int subItem, const QString& text);
    QString title(int position) const { return subItem(position, 0); }

    // Sorting: once switched on, the rows follow every change of column or direction.
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }
    bool isSorted() const { return sorted_; }
    void setSortColumn(int column);
    void setSortOrder(Qt::SortOrder order);
    // Switches sorting on and orders the rows by the current column and direction.
    void switchSortingOn();
    // Switches sorting on and orders the rows by the column and direction given.
    void sortBy(int column, Qt::SortOrder order);
    // Leaves the rows in their order and no longer sorts them on a change of column or
    // direction.
    void switchSortingOff() { sorted_ = false; }
    // Takes the sorting a list had, its rows already in the order it gave them.
    void restoreSorting(int column, Qt::SortOrder order, bool sorted)
    {
        sortColumn_ = column;
        sortOrder_ = order;
        sorted_ = sorted;
    }

signals:
    // The rows were put in a new order, row i of it being row order[i] of the old one: told before
    // layoutChanged, for those who keep something for each row.
    void rowsReordered(const std::vector<int>& order);

private:
    void sortRows();
    // Puts the rows in a new order: row i of the new order is row order[i] of the old one.
    void reorderRows(const std::vector<int>& order);
    // The column's ranks, made when first asked for and kept current from then on; all are made
    // anew for another locale, whose collator orders texts otherwise.
    const ColumnRanks& ranksOf(int column);
    // Follows a change of the locale; false when the ranks made are the locale's.
    bool forgetRanksOfAnotherLocale();
    // A long list just filled has the ranks of its sortable columns made in the background.
    void rankInBackground();
    void takeRanksMadeInBackground(int column, const ColumnRanks& ranks, const QLocale& locale);
    // The row at `row` (counting from 0) came into the list, or changed in the fields `changed`
    // tells: its made ranks find its place.
    void rankInsertedRow(int row);
    template <typename Changed> void rankChangedRow(int row, Changed changed);
    template <typename Each> void forEachMadeRanks(Each each);
    void forgetSortRanks();

    std::vector<HistoryEvent> rows_;
    // The identity of each row, in step with rows_.
    std::vector<RowId> ids_;
    // Room for the rows and their identities in a new order, kept from one sort to the next.
    std::vector<HistoryEvent> rowsRoom_;
    std::vector<RowId> idsRoom_;
    RowId lastId_ = kNoRow;
    std::array<ColumnRanks, HistoryEvent::kColumnCount> ranks_;
    QLocale ranksLocale_;
    QCollator collator_ = ColumnRanks::collatorFor(ranksLocale_);
    RanksInBackground rankingInBackground_;
    FileHeader fileHeader_;
    int sortColumn_ = 0;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool sorted_ = false;
};
