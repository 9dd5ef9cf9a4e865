/*
 * Runs each disk's walk through the injected walker and turns its callbacks into signals. Found
 * paths collect in pending_ and are flushed before every other signal, so receivers get files
 * before any later report. Progress is a percentage over all disks, with each disk's share split
 * among its top-level folders. sinceReport_ throttles the "searching" reports.
 */
#include "scan_worker.h"

#include "found_files.h"

#include <QFile>
#include <cmath>

namespace {
// How often the folder being searched is reported between the steps of the progress bar.
constexpr qint64 kReportIntervalMs = 50;

QString decodedFolder(std::string_view folder)
{
    return QFile::decodeName(QByteArray(folder.data(), static_cast<qsizetype>(folder.size())));
}
} // namespace

ScanWorker::ScanWorker(QStringList disks, WalkDisk walkDisk)
    : disks_(std::move(disks)), walkDisk_(std::move(walkDisk))
{}

void ScanWorker::run()
{
    sinceReport_.start();
    // Stop is checked here between disks; within a disk the walker polls callbacks.stopRequested.
    for (qsizetype disk = 0; disk < disks_.size() && !stopRequested(); ++disk)
        walk(disk);
    // Files found after the last report go out before done.
    flushFound();
    emit done(stopRequested());
}

void ScanWorker::walk(qsizetype disk)
{
    const auto percentAt = [this, disk](double shareOfDisk) {
        // With 4 disks, disk 1 at half its share gives 100 × 1.5 / 4 = 37.5, rounded to 38.
        return static_cast<int>(std::lround(100.0 * (disk + shareOfDisk) / disks_.size()));
    };
    const QString& root = disks_[disk];
    flushFound();
    emit progressed(percentAt(0), root);

    // The next top-level folder's path is known only once the walk enters it.
    bool topLevelStarting = false;
    int topLevelPercent = 0;
    FolderWalkCallbacks callbacks;
    // This only records the percentage; the report waits for enteringFolder, which supplies the
    // path.
    callbacks.startingTopLevelFolder = [&](std::size_t index, std::size_t count) {
        topLevelStarting = true;
        topLevelPercent = percentAt(static_cast<double>(index) / static_cast<double>(count));
    };
    callbacks.enteringFolder = [&](std::string_view folder) {
        if (topLevelStarting) {
            topLevelStarting = false;
            flushFound();
            emit progressed(topLevelPercent, decodedFolder(folder));
            // The restart keeps a "searching" report from following straight after.
            sinceReport_.restart();
        } else if (sinceReport_.elapsed() >= kReportIntervalMs) {
            flushFound();
            emit searching(decodedFolder(folder));
            sinceReport_.restart();
        }
    };
    callbacks.foundFile = [this](std::string_view path) {
        const QString entry = foundFileEntry(QByteArrayView(path.data(), path.size()));
        // Paths for which foundFileEntry gives an empty entry are dropped.
        if (!entry.isEmpty())
            pending_.append(entry);
    };
    callbacks.stopRequested = [this] { return stopRequested(); };
    walkDisk_(QFile::encodeName(root).toStdString(), callbacks);
}

void ScanWorker::flushFound()
{
    if (pending_.isEmpty())
        return;
    emit found(pending_);
    pending_.clear();
}
