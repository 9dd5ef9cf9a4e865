// The ranks of a long list's sortable columns, made on a thread of the pool from a copy of its
// rows while the window goes on, so that the first sort by a column after the list was filled
// reorders ranks already made instead of waiting for the collator.
#pragma once

#include "column_ranks.h"

#include <QLocale>
#include <QObject>
#include <QTimer>
#include <memory>
#include <utility>
#include <vector>

class RanksInBackground : public QObject
{
    Q_OBJECT

public:
    explicit RanksInBackground(QObject* parent = nullptr);
    // Those started and not taken yet are let go.
    ~RanksInBackground() override;

    // Starts making the ranks of these columns of the rows, in the locale's order, letting go
    // of any started before. Each is told by `made`, on this object's thread. The rows are
    // copied for the other thread when it starts: until then they are not to change, unless
    // cancel() is called.
    void start(const std::vector<HistoryEvent>& rows,
               std::vector<std::pair<int, HistoryEvent::Field>> columns, const QLocale& locale);
    // The rows changed: the ranks being made would not fit them.
    void cancel();

signals:
    void made(int column, const ColumnRanks& ranks, const QLocale& locale);

private:
    struct Work;
    void launch();
    void takeWhatIsMade();

    std::shared_ptr<Work> work_;
    // The rows and columns the thread is to be given.
    const std::vector<HistoryEvent>* rows_ = nullptr;
    std::vector<std::pair<int, HistoryEvent::Field>> columns_;
    QTimer launching_;
    QTimer polling_;
};
