// The scan for history files on the disks: fills the found-files selector and keeps the list
// for the next run.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class DocumentView;
class EditPanel;
class FileCommands;
class PlatformServices;
class QComboBox;
class QProgressBar;

struct DiskScanParts
{
    QComboBox& selector;
    QProgressBar& progressBar;
    DocumentView& view;
    EditPanel& panel;
    FileCommands& files;
    PlatformServices& platform;
};

class DiskScan : public QObject
{
    Q_OBJECT

public:
    explicit DiskScan(DiskScanParts parts, QObject* parent = nullptr);

    // The disks to search; the machine's local disks unless replaced (tests search a folder).
    std::function<QStringList()> disks;

    void mnuScan_Click();
    void scanDrives();
    // Fills the selector from the list the last scan kept.
    void LoadFoundFiles();

private:
    void showProgress(const QString& folder);

    DiskScanParts parts_;
};
