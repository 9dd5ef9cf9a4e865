// The scan for history files, on all disks or in one folder: it walks on a thread of its own
// while the window stays in use, fills the found-files selector, keeps the list for the next
// run and shows the files found in a window of their own.
#pragma once

#include "scan_worker.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class DocumentView;
class FileCommands;
class FoundFilesWindow;
class PendingEdit;
class PlatformServices;
class QComboBox;
class QLabel;
class QProgressBar;
class QThread;

struct DiskScanParts
{
    QComboBox& selector;
    QProgressBar& progressBar;
    // Beside the folder in the status bar: how many files were found so far.
    QLabel& foundCount;
    DocumentView& view;
    PendingEdit& edit;
    FileCommands& files;
    PlatformServices& platform;
    FoundFilesWindow& foundFiles;
};

class DiskScan : public QObject
{
    Q_OBJECT

public:
    explicit DiskScan(DiskScanParts parts, QObject* parent = nullptr);
    ~DiskScan() override;

    // The disks to search; the machine's local disks unless replaced (tests search a folder).
    std::function<QStringList()> disks;
    // How one disk is walked; tests wrap the walk to catch it half-way.
    ScanWorker::WalkDisk walkDisk;

    void mnuScan_Click();
    void mnuScanFolder_Click();
    // Shows the window of found files with the selector's list.
    void mnuFoundFiles_Click();
    // Starts the walk of all disks.
    void scanDrives();
    // Stops the walk under way; what it found so far is kept as a scan's result.
    void cancel();
    // Stops the walk under way and settles it at once, reporting nothing: for a window that
    // closes.
    void stopForClose();
    bool isRunning() const { return worker_ != nullptr; }
    // Fills the selector from the list the last scan kept. Returns what was left out of it and
    // why, or "".
    QString LoadFoundFiles();

signals:
    void runningChanged(bool running);

private:
    void start(const QStringList& roots);
    void addFound(const QStringList& paths);
    void showProgress(int percent, const QString& folder);
    void finish(bool stopped);
    void settleSelector(bool stopped);
    void reportEnd(bool stopped);

    DiskScanParts parts_;
    std::unique_ptr<ScanWorker> worker_;
    std::unique_ptr<QThread> thread_;
    QStringList found_;
    // The list and the selector's text before the scan: a scan that is stopped keeps them, with
    // what it found added.
    QStringList before_;
    QString textBefore_;
    bool reportEnd_ = true;
};
