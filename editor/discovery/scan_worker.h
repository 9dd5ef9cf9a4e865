// The walk of the disks for history files, made to run on a thread of its own: it reports what
// it finds and where it is through signals, and stops when asked from any thread.
#pragma once

#include "folder_walk.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <functional>
#include <string>

class ScanWorker : public QObject
{
    Q_OBJECT

public:
    using WalkDisk = std::function<void(const std::string& disk, const FolderWalkCallbacks&)>;

    // Walks each of `disks` in turn with `walkDisk`.
    ScanWorker(QStringList disks, WalkDisk walkDisk);

    // The whole walk, on the calling thread; ends with `done`.
    void run();
    // Safe from any thread; the walk ends within one folder entry.
    void requestStop() { stopRequested_ = true; }
    bool stopRequested() const { return stopRequested_; }

signals:
    // At the start of each disk and of each of its top-level folders: how far the walk has
    // come, from 0 to 100, and the folder it goes on with.
    void progressed(int percent, const QString& folder);
    // Now and then, the folder being searched.
    void searching(const QString& folder);
    // Paths found since the last report, in the order the walk found them. Every other signal
    // reports the files found before it first.
    void found(const QStringList& paths);
    void done(bool stopped);

private:
    void walk(qsizetype disk);
    void flushFound();

    QStringList disks_;
    WalkDisk walkDisk_;
    std::atomic<bool> stopRequested_ = false;
    QStringList pending_;
    QElapsedTimer sinceReport_;
};
