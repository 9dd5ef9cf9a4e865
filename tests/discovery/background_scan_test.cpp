// The scan walking on a thread of its own: what it reports on the way, a cancel half-way by the
// toolbar button or Escape, closing the window during a scan, and the scan of one folder.
#include "found_files.h"
#include "local_disks.h"
#include "scan_fixture.h"
#include "scan_worker.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QStatusBar>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

using Message = ScriptedPlatformServices::Message;

// The top-level folders of a disk in the order the walk enters them.
QStringList topLevelFoldersWalked(const QString& disk)
{
    // Runs a real walk and keeps the folders exactly one level below the disk, in the order the
    // walk entered them, so the tests do not depend on how the directory listing is ordered. For
    // "/d", the root "/d/" is skipped, and "/d/a/" has one slash more than it, so it is kept.
    QStringList folders;
    FolderWalkCallbacks callbacks;
    callbacks.enteringFolder = [&folders](std::string_view folder) {
        folders.append(QString::fromUtf8(folder.data(), static_cast<qsizetype>(folder.size())));
    };
    callbacks.foundFile = [](std::string_view) {};
    ScanFolder(disk.toStdString(), callbacks);
    const QString root = disk + u'/';
    QStringList topLevel;
    for (const QString& folder : folders) {
        if (folder != root && folder.count(u'/') == root.count(u'/') + 1)
            topLevel.append(folder);
    }
    return topLevel;
}

TEST(ScanWorkerTest, ReportsEachDiskAndTopLevelFolderWithWhatWasFoundBeforeIt)
{
    TempDir folder;
    const QString first = QString::fromStdString(folder.file("first"));
    const QString second = QString::fromStdString(folder.file("second"));
    for (const char* file :
         {"first/root.hst", "first/a/a.hst", "first/b/deep/b.hst", "second/s.hst"}) {
        std::filesystem::create_directories(std::filesystem::path(folder.file(file)).parent_path());
        writeBytes(folder.file(file), {});
    }
    const QStringList topLevel = topLevelFoldersWalked(first);
    // The first disk has two top-level folders, a and b.
    ASSERT_EQ(topLevel.size(), 2);
    // Gives the expected file for a top-level folder, since the walk may enter a or b first.
    const auto fileIn = [](const QString& topFolder) -> QString {
        return topFolder + (topFolder.endsWith(u"/a/") ? u"a.hst"_s : u"deep/b.hst"_s);
    };

    // Run on the test's own thread: every signal arrives at once, in order.
    ScanWorker worker({first, second}, &ScanFolder);
    QStringList reports;
    QObject::connect(&worker, &ScanWorker::progressed, [&](int percent, const QString& at) {
        reports.append(u"%1% "_s.arg(percent) + at);
    });
    QObject::connect(&worker, &ScanWorker::found,
                     [&](const QStringList& paths) { reports.append(paths.join(u", ")); });
    bool stopped = true;
    QObject::connect(&worker, &ScanWorker::done, [&](bool wasStopped) { stopped = wasStopped; });
    worker.run();

    EXPECT_FALSE(stopped);
    // Each of the two disks counts as 50%, and each of the first disk's two top-level folders as
    // 25% of the whole. So the first disk and its first folder report 0%, its second folder 25%,
    // and the second disk 50%.
    EXPECT_EQ(reports,
              (QStringList{u"0% "_s + first, first + u"/root.hst"_s, u"0% "_s + topLevel[0],
                           fileIn(topLevel[0]), u"25% "_s + topLevel[1], fileIn(topLevel[1]),
                           u"50% "_s + second, second + u"/s.hst"_s}));

    // Asked to stop as the second top-level folder starts: nothing more is listed or reported.
    ScanWorker stopping({first, second}, &ScanFolder);
    QStringList found;
    QObject::connect(&stopping, &ScanWorker::progressed, [&](int, const QString& at) {
        if (at == topLevel[1])
            stopping.requestStop();
    });
    QObject::connect(&stopping, &ScanWorker::found,
                     [&](const QStringList& paths) { found.append(paths); });
    QObject::connect(&stopping, &ScanWorker::done, [&](bool wasStopped) { stopped = wasStopped; });
    stopping.run();

    EXPECT_TRUE(stopped);
    EXPECT_EQ(found, (QStringList{first + u"/root.hst"_s, fileIn(topLevel[0])}));
}

// A walk that waits on entering one folder until the scan is asked to stop, so that a test can
// act while the scan is half-way.
struct HeldFolder
{
    std::string path;
    std::atomic<bool> reached = false;
};

// The shared_ptr keeps the HeldFolder alive on the worker thread. Capturing `callbacks` by
// reference holds up because `holding` is used only during this ScanFolder call. The folder is
// reported before the pause, so its progress shows while the walk is held; the stop flag is polled
// every millisecond.
ScanWorker::WalkDisk walkHeldAt(std::shared_ptr<HeldFolder> held)
{
    return [held](const std::string& disk, const FolderWalkCallbacks& callbacks) {
        FolderWalkCallbacks holding = callbacks;
        holding.enteringFolder = [&callbacks, held](std::string_view folder) {
            callbacks.enteringFolder(folder);
            if (folder != held->path)
                return;
            held->reached = true;
            while (!callbacks.stopRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        ScanFolder(disk, holding);
    };
}

class HalfWayScanTest : public ScanTest
{
protected:
    // Five files under three top-level folders (alpha, beta, gamma), walked in whatever order the
    // walk takes. The scan is held at the second folder entered, so foundBeforeHeld is every file
    // outside the second and third, top.hst included, in walk order.
    HalfWayScanTest()
    {
        for (const QString& file : {u"top.hst"_s, u"alpha/a.hst"_s, u"alpha/deep/aa.hst"_s,
                                    u"beta/b.hst"_s, u"gamma/g.hst"_s})
            makeFile(file);
        // Held at the second top-level folder walked: what came before it is found.
        const QStringList topLevel = topLevelFoldersWalked(diskPath());
        held->path = topLevel[1].toStdString();
        QStringList walkOrder;
        FolderWalkCallbacks callbacks;
        callbacks.foundFile = [&walkOrder](std::string_view path) {
            walkOrder.append(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
        };
        ScanFolder(diskPath().toStdString(), callbacks);
        allFiles = walkOrder;
        for (const QString& path : walkOrder) {
            if (!path.startsWith(topLevel[1]) && !path.startsWith(topLevel[2]))
                foundBeforeHeld.append(path);
        }
    }

    // Starts a scan of all disks and returns once the walk is held.
    void startHeldScan()
    {
        form.scan().walkDisk = walkHeldAt(held);
        answerMessages({MessageAnswer::Ok});
        triggerMenu("mnuScan");
        ASSERT_TRUE(QTest::qWaitFor([this] { return held->reached.load(); }, 20000));
        ASSERT_TRUE(form.scan().isRunning());
    }

    QLabel* scanCount() { return form.findChild<QLabel*>(u"ScanCount"_s); }

    // During a scan the list commands and the selector are off and CancelScan is on; afterwards
    // the reverse.
    void expectListCommandsEnabled(bool enabled)
    {
        for (const char* name : {"mnuScan", "mnuScanFolder", "mnuFoundFiles"})
            EXPECT_EQ(action(name)->isEnabled(), enabled) << name;
        EXPECT_EQ(form.Combo1->isEnabled(), enabled);
        EXPECT_EQ(action("CancelScan")->isEnabled(), !enabled);
    }

    std::shared_ptr<HeldFolder> held = std::make_shared<HeldFolder>();
    QStringList allFiles;
    QStringList foundBeforeHeld;
};

struct CancelWay
{
    const char* name;
    void (*cancel)(HalfWayScanTest&, Form1&);
};

// Lets gtest print a CancelWay by its name.
void PrintTo(const CancelWay& way, std::ostream* out)
{
    *out << way.name;
}

class CancelScanTest : public HalfWayScanTest, public testing::WithParamInterface<CancelWay>
{};

TEST_P(CancelScanTest, KeepsWhatWasFoundAndLeavesTheProgramUsable)
{
    startHeldScan();

    // On the way: the folder and the count in the status bar; the list's commands wait, the
    // rest of the window is in use.
    const QString counted = foundBeforeHeld.size() == 1
                                ? u"1 history file found"_s
                                : u"%1 history files found"_s.arg(foundBeforeHeld.size());
    EXPECT_TRUE(QTest::qWaitFor([&] { return scanCount()->text() == counted; }, 5000))
        << scanCount()->text().toStdString();
    EXPECT_TRUE(scanCount()->isVisible());
    EXPECT_EQ(form.statusText(), QString::fromStdString(held->path));
    // One disk with three top-level folders gives each folder a third; entering the second reports
    // 33.
    EXPECT_EQ(form.ProgressBar1->value(), 33);
    expectListCommandsEnabled(false);
    // A new document can be opened while the scan runs.
    triggerMenu("mnuNew");
    EXPECT_EQ(form.caption(), u"Annalex - newfile.hst"_s);

    GetParam().cancel(*this, form);
    waitForScanEnd(form);

    EXPECT_EQ(selectorEntries(), foundBeforeHeld);
    EXPECT_EQ(diskFiles(), diskFilesOf(foundBeforeHeld));
    EXPECT_EQ(platform.messageTexts(), QStringList{u"Scan for history files?"_s});
    EXPECT_EQ(form.statusBar()->currentMessage(), u"Scan cancelled: "_s + counted + u'.');
    EXPECT_EQ(form.ProgressBar1->value(), 0);
    EXPECT_FALSE(scanCount()->isVisible());
    expectListCommandsEnabled(true);
    EXPECT_TRUE(form.foundFiles().isVisible());
    EXPECT_EQ(form.foundFiles().model().rowCount(), foundBeforeHeld.size());

    // The next scan runs to its end.
    form.scan().walkDisk = &ScanFolder;
    scan();
    EXPECT_EQ(selectorEntries(), allFiles);
    EXPECT_EQ(platform.messageTexts().constLast(), scanComplete(static_cast<int>(allFiles.size())));
}

const CancelWay kCancelWays[] = {
    {"ToolbarButton", [](HalfWayScanTest& test, Form1&) { test.clickToolbarButton("CancelScan"); }},
    {"EscapeInTheList",
     [](HalfWayScanTest&, Form1& form) { QTest::keyClick(form.ListView1, Qt::Key_Escape); }},
};

// Each instance is named after its way of cancelling.
INSTANTIATE_TEST_SUITE_P(Discovery, CancelScanTest, testing::ValuesIn(kCancelWays),
                         [](const auto& info) { return std::string(info.param.name); });

// A scan stopped half-way has not looked everywhere: the list found before stays, and what the
// scan found is added to it.
TEST_F(HalfWayScanTest, ACancelledScanKeepsTheListFoundBeforeAndAddsWhatItFound)
{
    QStringList before;
    for (int index = 1; index <= 10; ++index)
        before.append(u"/earlier/scan/%1.hst"_s.arg(index));
    before.append(foundBeforeHeld.constFirst());
    ASSERT_TRUE(SaveKeptFoundFiles(platform.userDataFolder(), before));
    // The first window is closed so only the restarted one, which loaded the saved list, takes
    // part.
    const std::unique_ptr<Form1> restarted = restart();
    ASSERT_EQ(entriesOf(*restarted->Combo1), before);
    form.close();

    restarted->scan().disks = [this] { return QStringList{diskPath()}; };
    restarted->scan().walkDisk = walkHeldAt(held);
    answerMessages({MessageAnswer::Ok});
    restarted->findChild<QAction*>(u"mnuScan"_s)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return held->reached.load(); }, 20000));
    // The test waits until the count shows the files found before the hold, so the cancel comes
    // after they are reported.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return restarted->findChild<QLabel*>(u"ScanCount"_s)
                ->text()
                .startsWith(QString::number(foundBeforeHeld.size()));
        },
        5000));
    restarted->scan().cancel();
    waitForScanEnd(*restarted);

    const QStringList kept = before + foundBeforeHeld.sliced(1);
    EXPECT_EQ(entriesOf(*restarted->Combo1), kept);
    EXPECT_EQ(diskFiles(), diskFilesOf(kept));
    EXPECT_EQ(restarted->Combo1->currentText(), u"Select File"_s);
    EXPECT_EQ(restarted->statusBar()->currentMessage(),
              u"Scan cancelled: %1 history files found; the list keeps the 11 files found "
              "before."_s.arg(foundBeforeHeld.size()));
    EXPECT_EQ(restarted->foundFiles().model().rowCount(), kept.size());
}

// The scan must have ended and put its files in the list before the save question is asked.
// Answering Cancel keeps the window open.
TEST_F(HalfWayScanTest, ClosingTheWindowEndsTheScanBeforeTheUsualQuestions)
{
    openDocument({{u"Battle"_s, u"1850"_s}});
    form.state().FileChanged = true;
    bool scanRunningAtQuestion = true;
    QStringList entriesAtQuestion;
    // Records the scan state and the list at the moment the save question appears.
    platform.onMessage = [&](const Message& message) {
        if (message.text != u"Save changes to this file?")
            return;
        scanRunningAtQuestion = form.scan().isRunning();
        entriesAtQuestion = selectorEntries();
    };
    startHeldScan();
    answerMessages({MessageAnswer::Cancel});

    // false because the save question was cancelled.
    EXPECT_FALSE(form.close());

    EXPECT_FALSE(scanRunningAtQuestion);
    EXPECT_EQ(entriesAtQuestion, foundBeforeHeld);
    EXPECT_EQ(platform.messageTexts(),
              (QStringList{u"Scan for history files?"_s, u"Save changes to this file?"_s}));
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.foundFiles().isVisible());
    EXPECT_EQ(diskFiles(), diskFilesOf(foundBeforeHeld));
    expectListCommandsEnabled(true);
    // The document opened at the start still holds its one event.
    EXPECT_EQ(form.list().count(), 1);
}

// Compared with find -type f -iname "*.hst". It matches any case and hidden files, skips links and
// the folder named folder.hst (but not the file inside it), and skips .txt and .bak: 7 files in
// all. outside.hst lies outside the chosen folder.
TEST_F(ScanTest, AFolderScanFindsWhatFindFindsAndTheFolderIsRemembered)
{
    const QString chosen = diskPath(u"chosen"_s);
    for (const QString& file :
         {u"chosen/a.hst"_s, u"chosen/B.HST"_s, u"chosen/.hidden.hst"_s, u"chosen/notes.txt"_s,
          u"chosen/a.hst.bak"_s, u"chosen/sub/c.Hst"_s, u"chosen/sub/deep/er/d.hst"_s,
          u"chosen/folder.hst/inside.hst"_s, u"chosen/with blank/e f.hst"_s, u"outside.hst"_s})
        makeFile(file);
    // Links are not followed, to files or to folders.
    std::filesystem::create_symlink(diskPath(u"chosen/a.hst"_s).toStdString(),
                                    diskPath(u"chosen/link.hst"_s).toStdString());
    std::filesystem::create_directory_symlink(diskPath(u"chosen/sub"_s).toStdString(),
                                              diskPath(u"chosen/linked"_s).toStdString());
    QProcess find;
    find.start(u"find"_s, {chosen, u"-type"_s, u"f"_s, u"-iname"_s, u"*.hst"_s});
    ASSERT_TRUE(find.waitForFinished());
    QStringList found = QString::fromUtf8(find.readAllStandardOutput()).split(u'\n');
    found.removeAll(QString());
    found.sort();
    ASSERT_EQ(found.size(), 7);

    // The answer has a trailing slash, but the folder is remembered without it.
    platform.folderDialogAnswers.enqueue(chosen + u'/');
    triggerMenu("mnuScanFolder");
    waitForScanEnd(form);

    QStringList entries = selectorEntries();
    entries.sort();
    EXPECT_EQ(entries, found);
    EXPECT_EQ(platform.messageTexts(), QStringList{scanComplete(7)});
    ASSERT_EQ(platform.folderDialogs.size(), 1);
    EXPECT_EQ(platform.folderDialogs[0].title, u"Scan Folder for History Files"_s);
    EXPECT_EQ(platform.folderDialogs[0].startFolder, QDir::homePath());
    EXPECT_EQ(platform.settings.value(u"Annalex/Scan/Folder"_s), chosen);

    // The next time the dialog starts there; cancelling it changes nothing.
    triggerMenu("mnuScanFolder");
    ASSERT_EQ(platform.folderDialogs.size(), 2);
    EXPECT_EQ(platform.folderDialogs[1].startFolder, chosen);
    EXPECT_FALSE(form.scan().isRunning());
    EXPECT_EQ(selectorEntries().size(), 7);
    EXPECT_EQ(platform.messages.size(), 1);
}

// The search covers the folder itself and then each disk mounted below it. "/homework" is not
// below "/home", since the match is by whole path parts, and a folder with no disk below it gives
// just itself.
TEST(FoldersToSearchTest, AreTheFolderThenTheDisksMountedBelowIt)
{
    const QStringList disks = {u"/"_s, u"/home"_s, u"/home/ann/usb"_s, u"/homework"_s};
    EXPECT_EQ(foldersToSearch(u"/home"_s, disks), (QStringList{u"/home"_s, u"/home/ann/usb"_s}));
    EXPECT_EQ(foldersToSearch(u"/"_s, disks),
              (QStringList{u"/"_s, u"/home"_s, u"/home/ann/usb"_s, u"/homework"_s}));
    EXPECT_EQ(foldersToSearch(u"/srv"_s, disks), QStringList{u"/srv"_s});
}

} // namespace
