/*
 * Scans folders for history files on a worker thread and fills the found-files selector with the
 * paths it reports. Starting a scan saves and clears the selector's entries, disables it and
 * connects the worker's signals to this object. Those signals arrive as queued calls: found paths
 * add up in a running count, and the end joins the thread and fills the selector. It then saves
 * the list and resets the status, progress bar and count. Closing stops the worker, waits for it
 * and delivers its queued calls at once, so the list is still saved.
 */
#include "disk_scan.h"

#include "document_view.h"
#include "file_commands.h"
#include "found_files.h"
#include "found_files_window.h"
#include "local_disks.h"
#include "pending_edit.h"
#include "platform_services.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QThread>

namespace {

const QString kSettingsSection = QStringLiteral("Scan");
const QString kFolderKey = QStringLiteral("Folder");

QString historyFilesFound(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 history file found")
                      : QStringLiteral("%1 history files found").arg(count);
}

QStringList entriesOf(const QComboBox& selector)
{
    QStringList entries;
    for (int index = 0; index < selector.count(); ++index)
        entries.append(selector.itemText(index));
    return entries;
}

// A scan stopped half-way has not looked everywhere: the files found before are not dropped.
QStringList keptAfterStop(QStringList before, const QStringList& found)
{
    for (const QString& path : found) {
        if (!before.contains(path))
            before.append(path);
    }
    return before;
}

} // namespace

// `disks` and `walkDisk` are the roots to scan and the walk handed to each worker, by default the
// local disks and ScanFolder.
DiskScan::DiskScan(DiskScanParts parts, QObject* parent)
    : QObject(parent), disks([] { return localDisks(); }), walkDisk(&ScanFolder), parts_(parts)
{}

// Stops and joins the thread before the worker it runs is destroyed.
DiskScan::~DiskScan()
{
    if (worker_) {
        worker_->requestStop();
        thread_->wait();
    }
}

// The kept entries go into the selector; the note is returned for the caller to show.
QString DiskScan::LoadFoundFiles()
{
    PlatformServices& platform = parts_.platform;
    const FoundFilesRead read =
        LoadKeptFoundFiles(platform.userDataFolder(), platform.formerFoundFilesFolder());
    parts_.selector.addItems(read.entries);
    return read.note;
}

void DiskScan::mnuScan_Click()
{
    // Nothing happens while a scan runs or when the answer is not Ok.
    if (isRunning() || parts_.platform.showMessage(QStringLiteral("Scan for history files?"),
                                                   MessageButtons::OkCancel,
                                                   MessageAnswer::Ok) != MessageAnswer::Ok)
        return;
    scanDrives();
}

void DiskScan::mnuScanFolder_Click()
{
    if (isRunning())
        return;
    PlatformServices& platform = parts_.platform;
    const QString application = PlatformServices::applicationTitle();
    const QString remembered =
        platform.readSetting(application, kSettingsSection, kFolderKey, QDir::homePath());
    const QString chosen =
        platform.askFolderName(QStringLiteral("Scan Folder for History Files"), remembered);
    // An empty choice neither scans nor remembers the folder.
    if (chosen.isEmpty())
        return;
    const QString folder = QDir::cleanPath(chosen);
    platform.writeSetting(application, kSettingsSection, kFolderKey, folder);
    start(foldersToSearch(folder, disks()));
}

void DiskScan::mnuFoundFiles_Click()
{
    if (isRunning())
        return;
    parts_.foundFiles.showFiles(entriesOf(parts_.selector));
}

void DiskScan::scanDrives()
{
    start(disks());
}

void DiskScan::start(const QStringList& roots)
{
    if (isRunning())
        return;
    parts_.view.setStatusText(QStringLiteral("Scanning ..."));
    // The list is being replaced: nothing can be picked from it until the scan ends.
    QComboBox& selector = parts_.selector;
    // Kept so that a stopped scan can restore the entries and the text.
    before_ = entriesOf(selector);
    textBefore_ = selector.currentText();
    selector.clear();
    selector.setEditText(QString());
    selector.setEnabled(false);
    parts_.foundFiles.hide();
    found_.clear();
    parts_.foundCount.setText(historyFilesFound(0));
    parts_.foundCount.show();
    // Only stopForClose clears this, which silences the end report.
    reportEnd_ = true;

    worker_ = std::make_unique<ScanWorker>(roots, walkDisk);
    // The worker emits from its own thread, so these calls are queued to this object's thread.
    connect(worker_.get(), &ScanWorker::found, this, &DiskScan::addFound);
    connect(worker_.get(), &ScanWorker::progressed, this, &DiskScan::showProgress);
    connect(worker_.get(), &ScanWorker::searching, this,
            [this](const QString& folder) { parts_.view.setStatusText(folder); });
    connect(worker_.get(), &ScanWorker::done, this, &DiskScan::finish);
    // The thread only runs the worker; `worker_` keeps owning it.
    thread_.reset(QThread::create([worker = worker_.get()] { worker->run(); }));
    thread_->start();
    emit runningChanged(true);
}

void DiskScan::cancel()
{
    if (worker_)
        worker_->requestStop();
}

void DiskScan::stopForClose()
{
    if (!worker_)
        return;
    // No message or found-files window while the application closes.
    reportEnd_ = false;
    worker_->requestStop();
    thread_->wait();
    // What the walk reported before it stopped, and its end, are waiting as queued calls.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void DiskScan::addFound(const QStringList& paths)
{
    found_.append(paths);
    // Each batch adds to `found_`, so the count covers the whole scan so far.
    parts_.foundCount.setText(historyFilesFound(found_.size()));
}

void DiskScan::showProgress(int percent, const QString& folder)
{
    parts_.view.setStatusText(folder);
    parts_.progressBar.setValue(percent);
}

void DiskScan::finish(bool stopped)
{
    // `done` can arrive before the thread has returned, so it is joined before the thread and
    // worker are freed.
    thread_->wait();
    thread_.reset();
    worker_.reset();
    if (!stopped)
        parts_.progressBar.setValue(100);
    // A stop merges without duplicates: before {a, b} and found {b, c} give {a, b, c}; a full scan
    // keeps only what it found.
    const QStringList entries = stopped ? keptAfterStop(before_, found_) : found_;
    parts_.selector.addItems(entries);
    SaveKeptFoundFiles(parts_.platform.userDataFolder(), entries);
    parts_.view.setStatusText({});
    parts_.progressBar.setValue(0);
    parts_.foundCount.clear();
    parts_.foundCount.hide();
    parts_.selector.setEnabled(true);
    emit runningChanged(false);
    settleSelector(stopped);
    if (reportEnd_)
        reportEnd(stopped);
    // Set in settleSelector, so setting the selector's text above opened no file.
    parts_.files.SuppressComboClick = false;
}

// The selector shows the first path found, which must not open it, and the keyboard goes to
// the title box when there is an event to edit. After a stop it shows what it showed before.
void DiskScan::settleSelector(bool stopped)
{
    parts_.files.SuppressComboClick = true;
    if (stopped) {
        parts_.selector.setEditText(textBefore_);
        return;
    }
    if (found_.isEmpty())
        return;
    parts_.selector.setEditText(found_.constFirst());
    // The focus moves only when the edit panel is not locked.
    if (!parts_.edit.isLocked())
        parts_.edit.focusPanel();
}

void DiskScan::reportEnd(bool stopped)
{
    const QString count = historyFilesFound(found_.size());
    if (stopped) {
        // None before adds nothing; one is singular; three gives "the 3 files found before".
        const QString kept =
            before_.isEmpty() ? QString()
            : before_.size() == 1
                ? QStringLiteral("; the list keeps the file found before")
                : QStringLiteral("; the list keeps the %1 files found before").arg(before_.size());
        parts_.view.showStatusNote(QStringLiteral("Scan cancelled: ") + count + kept + u'.');
    } else {
        parts_.platform.showMessage(QStringLiteral("Scan complete: ") + count + u'.');
    }
    // Lists the selector's entries, which after a stop include those found before.
    if (!found_.isEmpty())
        parts_.foundFiles.showFiles(entriesOf(parts_.selector));
}
