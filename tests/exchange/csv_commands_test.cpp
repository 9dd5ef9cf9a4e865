// File > Export > CSV... and File > Import > CSV... on the real main window: what goes out comes
// back the same, the unaccepted edit is settled first, refused rows are reported by line, a
// file with nothing to take changes nothing, hostile files are refused at once, and a long
// import shows its progress and can be cancelled.
#include "csv_commands.h"
#include "date_text.h"
#include "form_fixture.h"
#include "random_events.h"

#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

// Tests prepend this header to build import files, and export writes it after a UTF-8 byte order
// mark.
const QString kHeader = u"Title,Start Date,End Date,Place,Notes,Source,Sub Tag\r\n"_s;

class CsvCommandsTest : public FormTest
{
protected:
    QString path(const char* name) const { return QString::fromStdString(folder.file(name)); }

    // Raw bytes, so tests control the encoding, line ends and NUL bytes of the file exactly.
    void writeFile(const QString& filePath, const QByteArray& bytes)
    {
        QFile file(filePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    void exportTo(const QString& filePath)
    {
        // The path is queued before the menu is triggered, so the command's file dialog returns it
        // without a user.
        platform.fileDialogAnswers.enqueue(filePath);
        triggerMenu("mnuExportCsv");
    }

    void importFrom(const QString& filePath)
    {
        platform.fileDialogAnswers.enqueue(filePath);
        triggerMenu("mnuImportCsv");
    }

    // Every text of every row, the hidden start-date key included.
    QList<QStringList> rows()
    {
        QList<QStringList> texts;
        for (int position = 1; position <= form.list().count(); ++position) {
            QStringList row;
            // Column 7 is left out.
            for (int subItem : {0, 1, 2, 3, 4, 5, 6, 8})
                row.append(form.list().subItem(position, subItem));
            texts.append(row);
        }
        return texts;
    }

    // Commands report success in the status bar, so tests read its current message.
    QString statusNote() { return form.statusBar()->currentMessage(); }

    // Imports with the progress showing at once and the import held up until it shows; then
    // clicks Cancel on it, or lets the import go on. True when the progress showed.
    bool importWithProgress(const QString& filePath, bool cancel)
    {
        // shown is shared by the hook and the timer. The hook holds the import back with up to 10
        // 000 one-millisecond sleeps, so a progress that never shows ends the wait after about 10
        // s instead of hanging.
        std::atomic<bool> shown = false;
        // A zero delay makes the progress dialog show at once, even for a one-row file.
        form.csv().progressDelay = std::chrono::milliseconds(0);
        form.csv().whileImporting = [&shown] {
            for (int waited = 0; !shown && waited < 10'000; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        QTimer poll;
        // Every 5 ms the timer looks for the dialog by object name; once it has seen the dialog
        // visible, it does nothing more.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* progress = form.findChild<QProgressDialog*>(u"importProgress"_s);
            if (shown || !progress || !progress->isVisible())
                return;
            if (cancel)
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
            shown = true;
        });
        poll.start(5);
        importFrom(filePath);
        // The hook is cleared, so later imports are not held up; it also captures the local shown,
        // which is about to go away.
        form.csv().whileImporting = nullptr;
        return shown;
    }
};

TEST_F(CsvCommandsTest, WhatIsExportedImportsAsTheSameEvents)
{
    // Twelve seeds give lists of 5 to 60 random events, so export and import are checked on many
    // shapes of data.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        triggerMenu("mnuNew");
        openDocument(RandomEvents(seed).make(static_cast<int>(seed) * 5));
        form.list().sortBy(0, Qt::AscendingOrder);
        // As saved in that order, so that leaving the list asks nothing.
        form.listMatchesFile();
        const QList<QStringList> exported = rows();
        const QString csv = path("events.csv");
        exportTo(csv);

        triggerMenu("mnuNew");
        importFrom(csv);

        // rows() includes column 8, so the start-date keys must also come back equal.
        EXPECT_EQ(rows(), exported);
        EXPECT_TRUE(form.state().FileChanged);
        EXPECT_TRUE(platform.messages.isEmpty())
            << platform.messageTexts().join(u'\n').toStdString();
        EXPECT_EQ(statusNote(), u"%1 events imported from events.csv."_s.arg(exported.size()));
        // Reset so the next seed's mnuNew asks nothing.
        form.state().FileChanged = false;
    }
}

TEST_F(CsvCommandsTest, AnImportIsOneStepThatUndoesToTheListAsItWas)
{
    triggerMenu("mnuNew");
    openDocument({{u"Treaty"_s, u"1850"_s}, {u"Battle"_s, u"1066"_s}});
    const QList<QStringList> before = rows();
    const QString csv = path("more.csv");
    writeFile(csv, (kHeader + u"Armistice,11 Nov 1918\r\nSiege,1453\r\n"_s).toUtf8());
    importFrom(csv);
    const QList<QStringList> imported = rows();
    ASSERT_EQ(imported.size(), 4);

    // One undo removes all the imported rows and makes FileChanged false again; one redo brings
    // all of them back.
    triggerMenu("mnuUndo");
    EXPECT_EQ(rows(), before);
    EXPECT_FALSE(form.state().FileChanged);
    triggerMenu("mnuRedo");
    EXPECT_EQ(rows(), imported);
    EXPECT_TRUE(form.state().FileChanged);
}

TEST_F(CsvCommandsTest, ExportOffersACsvFileBesideTheHistoryFileAndAsksBeforeReplacing)
{
    loadHistoryFile("Irish history.hst", {{"Rising", {1916, 4, 24}}});
    exportTo(path("first.csv"));
    exportTo(path("second.csv"));

    ASSERT_EQ(platform.fileDialogs.size(), 2);
    const FileDialogOptions& first = platform.fileDialogs[0].options;
    EXPECT_TRUE(platform.fileDialogs[0].forSaving);
    EXPECT_TRUE(first.confirmOverwrite);
    EXPECT_EQ(first.defaultExtension, u"csv"_s);
    // The first dialog offers the history file's name with a csv extension in the same folder, and
    // the second offers the previous export's path.
    EXPECT_EQ(first.presetName, path("Irish history.csv"));
    EXPECT_EQ(platform.fileDialogs[1].options.presetName, path("first.csv"));
    EXPECT_EQ(statusNote(), u"1 event exported to "_s + path("second.csv"));
    QFile written(path("second.csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Empty fields are still written as commas, so every row has all seven columns.
    const QString exported = kHeader + u"Rising,24 Apr 1916,,,,,\r\n"_s;
    EXPECT_EQ(written.readAll(), QByteArray(QByteArray("\xEF\xBB\xBF") + exported.toUtf8()));
}

TEST_F(CsvCommandsTest, AnExportThatCannotBeWrittenIsReportedAndNotCalledDone)
{
    triggerMenu("mnuNew");
    openDocument({{u"Battle"_s, u"1066"_s}});
    const QString csv = path("no such folder/events.csv");
    exportTo(csv);

    ASSERT_EQ(platform.messages.size(), 1);
    // The reason follows the error line after "\r".
    EXPECT_TRUE(
        platform.messages[0].text.startsWith(u"Error: could not export to "_s + csv + u'\r'))
        << platform.messages[0].text.toStdString();
    // A failed export leaves no status note and creates no file.
    EXPECT_TRUE(statusNote().isEmpty());
    EXPECT_FALSE(QFile::exists(csv));
}

// Runs the test once with each answer to the question about accepting the edit.
class CsvImportAfterEdit : public testing::WithParamInterface<MessageAnswer>, public CsvCommandsTest
{};

// Yes stores the typing before the rows come in, No drops it; either way the rows are added
// and the list is sorted again, the edited event followed to its new place.
TEST_P(CsvImportAfterEdit, SettlesTheEditThenAddsTheRowsInSortedOrder)
{
    triggerMenu("mnuNew");
    openDocument({{u"Battle"_s, u"1066"_s}, {u"Treaty"_s, u"1850"_s}});
    form.list().sortBy(0, Qt::AscendingOrder);
    // After the sort, row 2 is Treaty, and "!" is typed into its title.
    clickRow(2);
    typeInto(form.panel().TitleEd, u"!"_s);
    const QString csv = path("more.csv");
    writeFile(csv, (kHeader + u"Armistice,11 Nov 1918\r\nSiege,1453\r\n"_s).toUtf8());
    answerMessages({GetParam()});

    importFrom(csv);

    EXPECT_EQ(platform.messageTexts(), QStringList{u"Accept changes to details?"_s});
    const QString treaty = GetParam() == MessageAnswer::Yes ? u"Treaty!"_s : u"Treaty"_s;
    // The list is sorted again after the import, with the edited Treaty placed last by title.
    EXPECT_EQ(titles(), (QStringList{u"Armistice"_s, u"Battle"_s, u"Siege"_s, treaty}));
    EXPECT_TRUE(form.state().FileChanged);
    EXPECT_TRUE(form.state().DetailsSaved);
    // Armistice sorts first by title, and its key comes from 11 Nov 1918.
    EXPECT_EQ(form.list().subItem(1, 8), u"000019181111"_s);
}

INSTANTIATE_TEST_SUITE_P(Answers, CsvImportAfterEdit,
                         testing::Values(MessageAnswer::Yes, MessageAnswer::No),
                         [](const auto& info) {
                             return info.param == MessageAnswer::Yes ? "Yes" : "No";
                         });

TEST_F(CsvCommandsTest, RefusedRowsAreListedInOneMessageByLineAndReason)
{
    triggerMenu("mnuNew");
    const QString csv = path("mixed.csv");
    writeFile(csv, (kHeader + u"Good,1850\r\nAlso good,1851,,\"Place\r\nover lines\",\"a\r\nb\"\r\n"
                              "Bad,31 Feb 1850\r\n,1852\r\n"_s)
                       .toUtf8());
    importFrom(csv);

    EXPECT_EQ(platform.messageTexts(),
              QStringList{u"2 events imported from mixed.csv.\r\r2 rows were not imported:\r"
                          "line 6 \"Bad\": start date '31 Feb 1850' is not a date\r"
                          "line 7: no title"_s});
    EXPECT_EQ(form.list().count(), 2);
    EXPECT_TRUE(form.state().FileChanged);
}

TEST_F(CsvCommandsTest, AFileWithNothingToImportChangesNothing)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    // Each case is a different reason for taking no row: only refused rows, only a header, no
    // Title column, and bytes that are not text.
    const Case cases[] = {
        {"OnlyBadRows", (kHeader + u"Bad,31 Feb 1850\r\n,1852\r\n"_s).toUtf8(),
         u"Nothing was imported from nothing.csv.\r\r2 rows were not imported:\r"
         "line 2 \"Bad\": start date '31 Feb 1850' is not a date\rline 3: no title"_s},
        {"HeaderOnly", kHeader.toUtf8(),
         u"Nothing was imported from nothing.csv.\rThe file holds no events."_s},
        {"NoTitleColumn", "Event,Start Date\r\nBattle,1066\r\n",
         u"Nothing was imported from nothing.csv: its first line has no Title column."_s},
        {"NotText", QByteArray("\x00\x01\x02\xFF", 4),
         u"Nothing was imported from nothing.csv: it is not a text file: its first line holds "
         "NUL bytes."_s},
    };
    const QString csv = path("nothing.csv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        triggerMenu("mnuNew");
        openDocument({{u"Battle"_s, u"1066"_s}});
        // Messages from opening the list are cleared, so only the import's message is compared.
        platform.messages.clear();
        writeFile(csv, c.bytes);

        importFrom(csv);

        EXPECT_EQ(platform.messageTexts(), QStringList{c.message});
        EXPECT_EQ(titles(), QStringList{u"Battle"_s});
        // FileChanged stays false, so a file with nothing taken does not mark the list as changed.
        EXPECT_FALSE(form.state().FileChanged);
    }
}

TEST_F(CsvCommandsTest, AFileThatCannotBeOpenedIsReported)
{
    triggerMenu("mnuNew");
    importFrom(path("missing.csv"));
    ASSERT_EQ(platform.messages.size(), 1);
    // The reason follows the error line after "\r".
    EXPECT_TRUE(platform.messages[0].text.startsWith(u"Error: could not open "_s +
                                                     path("missing.csv") + u'\r'));
    EXPECT_FALSE(form.state().FileChanged);
}

} // namespace

namespace {

// Unsaved work is never put at risk by what the user picks to import.
TEST_F(CsvCommandsTest, HostileFilesAreRefusedAtOnceAndTheListStaysAsItWas)
{
    triggerMenu("mnuNew");
    openDocument({{u"Battle"_s, u"1066"_s}});
    // Set to true, so the test can see that a refused file leaves the unsaved state alone.
    form.state().FileChanged = true;
    // A named pipe would block a reader, and a link to /dev/zero would never end, so both must be
    // refused by their file type.
    ASSERT_EQ(::mkfifo(folder.file("pipe.csv").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder.file("zero.csv"));
    {
        QFile line(path("line.csv"));
        ASSERT_TRUE(line.open(QIODevice::WriteOnly));
        line.write("Title,Start Date\n");
        // One line of commas 100 000 000 bytes long; with the 17-byte header the file is 100 000
        // 017 bytes, shown as 100.0 MB, which is over the 80 MB limit.
        const QByteArray commas(1'000'000, ',');
        for (int megabyte = 0; megabyte < 100; ++megabyte)
            ASSERT_EQ(line.write(commas), commas.size());
    }
    const std::pair<const char*, QString> cases[] = {
        {"pipe.csv", u"Nothing was imported from pipe.csv: it is a named pipe, not a file."_s},
        {"zero.csv", u"Nothing was imported from zero.csv: it is a device, not a file."_s},
        {"line.csv", u"Nothing was imported from line.csv: it is 100.0 MB, and a CSV file to "
                     "import may be at most 80 MB (a full list of events with long notes takes "
                     "about 70 MB); please import it in parts."_s},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        platform.messages.clear();
        // Each refusal is one message, and the list and FileChanged stay as they were.
        importFrom(path(name));
        EXPECT_EQ(platform.messageTexts(), QStringList{message});
        EXPECT_EQ(titles(), QStringList{u"Battle"_s});
        EXPECT_TRUE(form.state().FileChanged);
    }
}

TEST_F(CsvCommandsTest, CancelOnTheProgressOfALongImportChangesNothing)
{
    triggerMenu("mnuNew");
    openDocument({{u"Battle"_s, u"1066"_s}});
    const QString csv = path("long.csv");
    writeFile(csv, (kHeader + u"Armistice,11 Nov 1918\r\n"_s).toUtf8());

    EXPECT_TRUE(importWithProgress(csv, true));

    // After Cancel the progress dialog is gone, the list is unchanged, FileChanged stays false,
    // and only a status note tells of the cancel.
    EXPECT_EQ(form.findChild<QProgressDialog*>(u"importProgress"_s), nullptr);
    EXPECT_EQ(titles(), QStringList{u"Battle"_s});
    EXPECT_FALSE(form.state().FileChanged);
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(statusNote(), u"Import of long.csv cancelled; nothing was imported."_s);
    // A cancelled import leaves no step, so undo does not change the list.
    triggerMenu("mnuUndo");
    EXPECT_EQ(titles(), QStringList{u"Battle"_s});
}

TEST_F(CsvCommandsTest, ALongImportShowsItsProgressAndEndsAsOneStep)
{
    triggerMenu("mnuNew");
    openDocument({{u"Battle"_s, u"1066"_s}});
    // Sorted by title, so the imported Armistice comes before Battle.
    form.list().sortBy(0, Qt::AscendingOrder);
    const QString csv = path("long.csv");
    writeFile(csv, (kHeader + u"Armistice,11 Nov 1918\r\n"_s).toUtf8());

    EXPECT_TRUE(importWithProgress(csv, false));

    EXPECT_EQ(form.findChild<QProgressDialog*>(u"importProgress"_s), nullptr);
    EXPECT_EQ(titles(), (QStringList{u"Armistice"_s, u"Battle"_s}));
    EXPECT_TRUE(form.state().FileChanged);
    EXPECT_EQ(statusNote(), u"1 event imported from long.csv."_s);
    // The whole import is one step: one undo removes it.
    triggerMenu("mnuUndo");
    EXPECT_EQ(titles(), QStringList{u"Battle"_s});
}

} // namespace
