// The main window scanning a disk of the test's own: a generated folder tree in a temporary
// folder stands for the machine's disks, and the found-files list lives in the user's data
// folder.
#pragma once

#include "disk_scan.h"
#include "file_commands.h"
#include "form_fixture.h"
#include "found_files_model.h"
#include "found_files_window.h"

#include <QComboBox>
#include <QProgressBar>
#include <filesystem>
#include <memory>

class ScanFixture : public FormFixture
{
public:
    ScanFixture() { searchDisks({diskPath()}); }

    // A path on the test's disk; the disk itself when `relative` is empty.
    QString diskPath(const QString& relative = {}) const
    {
        const QString root = QString::fromStdString(disk.path().string());
        return relative.isEmpty() ? root : root + u'/' + relative;
    }

    // Creates an empty file, and the folders above it, on the test's disk; returns its path.
    QString makeFile(const QString& relative)
    {
        const QString path = diskPath(relative);
        std::filesystem::create_directories(
            std::filesystem::path(path.toStdString()).parent_path());
        writeBytes(path.toStdString(), {});
        return path;
    }

    // A history file of one event on the test's disk, written through the library.
    QString makeHistoryFile(const QString& relative, const std::string& title)
    {
        const QString path = makeFile(relative);
        writeLibraryFile(library, path.toStdString(), {{title, {1900, 1, 1}}});
        return path;
    }

    void searchDisks(const QStringList& roots)
    {
        form.scan().disks = [roots] { return roots; };
    }

    // File, Scan for History Files, with its question answered; returns once the scan ended.
    void scan(MessageAnswer answer = MessageAnswer::Ok)
    {
        answerMessages({answer});
        triggerMenu("mnuScan");
        waitForScanEnd(form);
    }

    // The walk runs on a thread of its own; the window hears of its end from its event loop.
    static void waitForScanEnd(Form1& window)
    {
        if (!QTest::qWaitFor([&window] { return !window.scan().isRunning(); }, 20000))
            ADD_FAILURE() << "the scan did not end";
    }

    static QString scanComplete(int count)
    {
        return count == 1 ? QStringLiteral("Scan complete: 1 history file found.")
                          : QStringLiteral("Scan complete: %1 history files found.").arg(count);
    }

    QStringList selectorEntries() const { return entriesOf(*form.Combo1); }
    static QStringList entriesOf(const QComboBox& selector)
    {
        QStringList entries;
        for (int index = 0; index < selector.count(); ++index)
            entries.append(selector.itemText(index));
        return entries;
    }

    std::string diskFilesPath()
    {
        return platform.userDataFolder().toStdString() + "/diskfiles.txt";
    }
    // The same, its folder made, for a test that puts something there before the program looks.
    std::string madeDiskFilesPath()
    {
        std::filesystem::create_directories(platform.userDataFolder().toStdString());
        return diskFilesPath();
    }
    // Where earlier versions kept the list: beside the program.
    std::string formerDiskFilesPath() const { return folder.file("diskfiles.txt"); }
    Bytes diskFiles() { return readBytes(diskFilesPath()); }
    // The found-files list as the editor keeps it: UTF-8 lines ended by CR LF.
    static Bytes diskFilesOf(const QStringList& entries)
    {
        QByteArray text;
        for (const QString& entry : entries)
            text += entry.toUtf8() + "\r\n";
        return Bytes(text.begin(), text.end());
    }

    // The program started again in the same folder: a second main window, shown and active.
    std::unique_ptr<Form1> restart()
    {
        auto next = std::make_unique<Form1>(platform);
        next->show();
        next->activateWindow();
        if (!QTest::qWaitForWindowActive(next.get()))
            ADD_FAILURE() << "the restarted window did not become active";
        return next;
    }

    TempDir disk;
};

class ScanTest : public testing::Test, public ScanFixture
{};

template <typename Case>
class ScanTestWithParam : public testing::TestWithParam<Case>, public ScanFixture
{};
