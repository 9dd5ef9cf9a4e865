#include "disk_scan.h"

#include "document_view.h"
#include "edit_panel.h"
#include "file_commands.h"
#include "folder_walk.h"
#include "found_files.h"
#include "local_disks.h"
#include "platform_services.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <cmath>

namespace {
// How often the window is repainted while the scan runs.
constexpr qint64 kRepaintIntervalMs = 50;
} // namespace

DiskScan::DiskScan(DiskScanParts parts, QObject* parent)
    : QObject(parent), disks([] { return localDisks(); }), parts_(parts)
{}

void DiskScan::LoadFoundFiles()
{
    parts_.selector.addItems(::LoadFoundFiles(foundFilesPath(parts_.platform.programFolder())));
}

void DiskScan::mnuScan_Click()
{
    PlatformServices& platform = parts_.platform;
    if (platform.showMessage(QStringLiteral("Scan for history files?"), MessageButtons::OkCancel,
                             MessageAnswer::Ok) != MessageAnswer::Ok)
        return;
    platform.setWaitPointer(true);
    parts_.view.setStatusText(QStringLiteral("Scanning ..."));
    scanDrives();
    platform.setWaitPointer(false);
    platform.showMessage(QStringLiteral("Scan complete."));
    parts_.files.SuppressComboClick = false;
}

void DiskScan::scanDrives()
{
    QComboBox& selector = parts_.selector;
    selector.clear();
    selector.setEditText(QString());

    QStringList found;
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    const FolderWalkCallbacks callbacks{
        [this, &sinceRepaint](std::string_view folder) {
            // The window keeps painting the folder being searched; input waits for the end.
            if (sinceRepaint.elapsed() >= kRepaintIntervalMs) {
                showProgress(QFile::decodeName(QByteArray(folder.data(), folder.size())));
                sinceRepaint.restart();
            }
        },
        [&found](std::string_view path) {
            const QString entry = foundFileEntry(QByteArrayView(path.data(), path.size()));
            if (!entry.isEmpty())
                found.append(entry);
        }};
    const QStringList roots = disks();
    for (qsizetype disk = 0; disk < roots.size(); ++disk) {
        parts_.progressBar.setValue(
            static_cast<int>(std::lround(100.0 * (disk + 1) / roots.size())));
        showProgress(roots[disk]);
        ScanFolder(QFile::encodeName(roots[disk]).toStdString(), callbacks);
    }
    selector.addItems(found);
    SaveFoundFiles(foundFilesPath(parts_.platform.programFolder()), found);
    parts_.view.setStatusText({});
    parts_.progressBar.setValue(0);

    // Showing the first path found must not open it.
    parts_.files.SuppressComboClick = true;
    if (!found.isEmpty()) {
        selector.setEditText(found.constFirst());
        if (!parts_.panel.isLocked())
            parts_.panel.TitleEd->setFocus();
    }
}

void DiskScan::showProgress(const QString& folder)
{
    parts_.view.setStatusText(folder);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
