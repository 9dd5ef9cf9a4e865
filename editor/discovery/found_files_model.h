// The found files as a table: folder, name, what each file holds, size and date modified. The
// summaries are read after the list is set, a few files at a time between the window's events.
#pragma once

#include "history_summary.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QTimer>
#include <optional>
#include <vector>

class ChronelLibrary;

class FoundFilesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Folder,
        Name,
        Events,
        FirstYear,
        LastYear,
        Size,
        Modified,
        ColumnCount
    };
    // Numbers and dates for sorting, where the text shown would sort wrongly.
    static constexpr int SortRole = Qt::UserRole;

    explicit FoundFilesModel(ChronelLibrary& library, QObject* parent = nullptr);

    // Replaces the list; its summaries are read from the next turn of the event loop on.
    void setPaths(const QStringList& paths);
    QString pathAt(int row) const;
    bool allRead() const { return nextToRead_ >= rows_.size(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    void summariesRead();

private:
    struct Row
    {
        QString path;
        QString folder;
        QString name;
        // Read with the summary.
        std::optional<HistorySummary> summary;
        qint64 size = -1;
        QDateTime modified;
    };

    void readSomeSummaries();
    void readSummary(Row& row);
    QVariant displayed(const Row& row, int column) const;
    QVariant sortKey(const Row& row, int column) const;

    ChronelLibrary& library_;
    std::vector<Row> rows_;
    std::size_t nextToRead_ = 0;
    QTimer reading_;
};
