/*
 * Makes column ranks on a pool thread after a 100 ms single-shot delay, then polls every 20 ms for
 * the ranks finished so far and emits them on this object's thread. Each start() or cancel() drops
 * the shared Work and raises its cancelled flag. A thread still running then stops at its next
 * column, and until then it only fills a Work that nothing reads.
 */
#include "ranks_in_background.h"

#include <QThreadPool>
#include <atomic>
#include <mutex>

// What the thread making the ranks shares with this one.
struct RanksInBackground::Work
{
    std::atomic<bool> cancelled = false;
    std::atomic<bool> done = false;
    std::mutex mutex;
    std::vector<std::pair<int, ColumnRanks>> made;
    QLocale locale;
};

RanksInBackground::RanksInBackground(QObject* parent) : QObject(parent)
{
    // The other thread starts once the window has shown the list, whose first paint it would
    // slow.
    launching_.setSingleShot(true);
    launching_.setInterval(100);
    connect(&launching_, &QTimer::timeout, this, &RanksInBackground::launch);
    // What it made is looked at now and then, so that nothing it does reaches into this thread.
    polling_.setInterval(20);
    connect(&polling_, &QTimer::timeout, this, &RanksInBackground::takeWhatIsMade);
}

RanksInBackground::~RanksInBackground()
{
    cancel();
}

void RanksInBackground::start(const std::vector<HistoryEvent>& rows,
                              std::vector<std::pair<int, HistoryEvent::Field>> columns,
                              const QLocale& locale)
{
    cancel();
    work_ = std::make_shared<Work>();
    work_->locale = locale;
    rows_ = &rows;
    columns_ = std::move(columns);
    launching_.start();
}

void RanksInBackground::launch()
{
    // The rows are copied into the lambda here, not in start(), which is why they must hold still
    // until the launch timer fires; the thread holds its own share of work, so the Work outlives
    // cancel().
    QThreadPool::globalInstance()->start([work = work_, rows = *std::exchange(rows_, nullptr),
                                          columns = std::exchange(columns_, {})] {
        const QCollator collator = ColumnRanks::collatorFor(work->locale);
        for (const auto& [column, field] : columns) {
            if (work->cancelled)
                break;
            ColumnRanks ranks;
            ranks.make(rows, field, collator);
            const std::lock_guard lock(work->mutex);
            work->made.emplace_back(column, std::move(ranks));
        }
        work->done = true;
    });
    polling_.start();
}

void RanksInBackground::cancel()
{
    if (work_)
        work_->cancelled = true;
    work_.reset();
    rows_ = nullptr;
    columns_ = {};
    launching_.stop();
    polling_.stop();
}

void RanksInBackground::takeWhatIsMade()
{
    if (!work_)
        return;
    const std::shared_ptr<Work> work = work_;
    // done is read before made is taken. If it was already true, the thread had pushed every
    // column under the lock, so nothing can arrive after this swap and be lost.
    const bool done = work->done;
    std::vector<std::pair<int, ColumnRanks>> taken;
    {
        const std::lock_guard lock(work->mutex);
        taken.swap(work->made);
    }
    // cancel() drops work_, so the local copy is what keeps the locale alive for the signals
    // below.
    if (done)
        cancel();
    for (const auto& [column, ranks] : taken)
        emit made(column, ranks, work->locale);
}
