// The document: the list of events, in the order the user sees them and the file is saved in.
// Rows are addressed by their 1-based position, as everywhere in the editor's routines.
#pragma once

#include "history_event.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QLocale>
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
    explicit EventListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Also forgets the file header.
    void removeAllRows();
    // Adds a row with the title at the end and returns its position.
    int addRow(const QString& title);
    void appendEvents(std::vector<HistoryEvent> events);
    bool removeRowAt(int position);
    int count() const { return static_cast<int>(rows_.size()); }
    bool isValidPosition(int position) const { return position >= 1 && position <= count(); }

    const HistoryEvent& eventAt(int position) const { return rows_[position - 1]; }
    const std::vector<HistoryEvent>& events() const { return rows_; }

    const FileHeader& fileHeader() const { return fileHeader_; }
    void setFileHeader(FileHeader header) { fileHeader_ = std::move(header); }

    // Sub-item 0 is the title, 1 to 8 the other columns. A position that does not exist is
    // refused (false) and nothing changes.
    QString subItem(int position, int subItem) const;
    bool setSubItem(int position, int subItem, const QString& text);
    QString title(int position) const { return subItem(position, 0); }
    bool setTitle(int position, const QString& text) { return setSubItem(position, 0, text); }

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

private:
    // Each row's rank in a column's order, rows whose texts compare equal sharing one; kept in
    // the rows' order until a row changes or the locale does, so that a turn of direction or a
    // return to the column does not measure the texts again.
    struct SortRanks
    {
        int column = -1;
        QLocale locale;
        int rankCount = 0;
        std::vector<int> ofRow;
    };

    void sortRows();
    SortRanks& ranksOf(int column, HistoryEvent::Field field);
    void forgetSortRanks() { sortRanks_.column = -1; }

    std::vector<HistoryEvent> rows_;
    SortRanks sortRanks_;
    FileHeader fileHeader_;
    int sortColumn_ = 0;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool sorted_ = false;
};
