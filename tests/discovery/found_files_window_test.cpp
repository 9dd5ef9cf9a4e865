// The window of found files: what it shows of each file, sorting and filtering, and opening a
// file from it through the usual question about unsaved changes.
#include "scan_fixture.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QSortFilterProxyModel>
#include <algorithm>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using Column = FoundFilesModel::Column;

// Fixture for the found-files window of the main window under test, with helpers to show a list of
// paths and wait for its summaries, and to read the texts the window now shows.
class FoundFilesWindowTest : public ScanTest
{
protected:
    FoundFilesWindow& window() { return form.foundFiles(); }

    // Shows the paths, then blocks until the model says every file's summary is read, failing the
    // test after 20 seconds. The counts and years fill in after showFiles returns, so reading rows
    // before this wait could find them empty.
    void showAndRead(const QStringList& paths)
    {
        window().showFiles(paths);
        ASSERT_TRUE(QTest::qWaitFor([this] { return window().model().allRead(); }, 20000));
    }

    // The texts of a row as the window shows it, in its present order.
    QStringList shownRow(int row)
    {
        // Reads through shown(), the sorted and filtered view, so a row number follows the present
        // order on screen. It returns one text per column up to ColumnCount.
        QStringList texts;
        for (int column = 0; column < Column::ColumnCount; ++column)
            texts.append(window().shown().index(row, column).data().toString());
        return texts;
    }
    QStringList shownColumn(int column)
    {
        // Every visible row from top to bottom, so after filtering only the rows that pass are in
        // it.
        QStringList texts;
        for (int row = 0; row < window().shown().rowCount(); ++row)
            texts.append(window().shown().index(row, column).data().toString());
        return texts;
    }

    // The texts the size and modified columns are expected to hold, formatted with the default
    // QLocale as the window formats them.
    static QString sizeOf(const QString& path)
    {
        return QLocale().formattedDataSize(QFileInfo(path).size());
    }
    static QString modifiedOf(const QString& path)
    {
        return QLocale().toString(QFileInfo(path).lastModified(), QLocale::ShortFormat);
    }
};

// Six kinds of path, one row each in the order given. Each row holds the folder, the name, the
// event count or a status, the first and last year, the size and the modification time.
TEST_F(FoundFilesWindowTest, ShowsWhatEachFileHoldsAndMarksWhatIsNoHistoryFile)
{
    const QString valid = diskPath(u"valid.hst"_s);
    // Three events whose earliest year is 1790 and latest 1850, which the row expects as its first
    // and last year.
    writeLibraryFile(library, valid.toStdString(),
                     {{"Siege", {1850, 6, 15}}, {"Treaty", {1790}, {1801}}, {"Fair", {1820}}});
    const QString empty = diskPath(u"empty.hst"_s);
    writeLibraryFile(library, empty.toStdString(), {});
    const QString damaged = diskPath(u"damaged.hst"_s);
    const Bytes whole = readBytes(valid.toStdString());
    // The valid file's bytes less its last three, so it is written short and its row reads
    // "Damaged".
    writeBytes(damaged.toStdString(), Bytes(whole.begin(), whole.end() - 3));
    const QString foreign = makeFile(u"foreign.hst"_s);
    // A few bytes of no history file, which the row names "Not a history file" rather than
    // "Damaged".
    writeBytes(foreign.toStdString(), {'M', 'Z', 0x90, 0x00, 0x03});
    const QString pipe = diskPath(u"pipe.hst"_s);
    // A named pipe has a size and a time, yet its row reads "Cannot be read". The test stops if
    // mkfifo fails.
    ASSERT_EQ(::mkfifo(pipe.toStdString().c_str(), 0600), 0);
    // Neither the file nor its folder "gone" is ever made, so the row keeps the folder and name
    // but shows no size or time.
    const QString missing = diskPath(u"gone/missing.hst"_s);

    showAndRead({valid, empty, damaged, foreign, pipe, missing});

    // With no argument diskPath gives the test's disk itself, the folder of the first five files.
    const QString folder = diskPath();
    const QStringList expected[] = {
        {folder, u"valid.hst"_s, u"3"_s, u"1790"_s, u"1850"_s, sizeOf(valid), modifiedOf(valid)},
        {folder, u"empty.hst"_s, u"0"_s, u""_s, u""_s, sizeOf(empty), modifiedOf(empty)},
        {folder, u"damaged.hst"_s, u"Damaged"_s, u""_s, u""_s, sizeOf(damaged),
         modifiedOf(damaged)},
        {folder, u"foreign.hst"_s, u"Not a history file"_s, u""_s, u""_s, sizeOf(foreign),
         modifiedOf(foreign)},
        {folder, u"pipe.hst"_s, u"Cannot be read"_s, u""_s, u""_s, sizeOf(pipe), modifiedOf(pipe)},
        {diskPath(u"gone"_s), u"missing.hst"_s, u"Cannot be read"_s, u""_s, u""_s, u""_s, u""_s},
    };
    // No heading was clicked, so the rows keep the order the paths were given in.
    ASSERT_EQ(window().shown().rowCount(), 6);
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(shownRow(row), expected[row]) << "row " << row;
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().windowTitle(), u"Found History Files"_s);
    // Reading them told the user nothing, and left no session of the library open.
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_FALSE(ChronelLibrary::sessionOpen());
}

TEST_F(FoundFilesWindowTest, SortsByAnyColumnAndFiltersByWhatIsTyped)
{
    // Makes a file at the relative path holding count copies of one event in the given year, and
    // returns its path.
    const auto withEvents = [this](const QString& relative, int count, int year) {
        const QString path = makeFile(relative);
        writeLibraryFile(
            library, path.toStdString(),
            std::vector<FileEvent>(static_cast<std::size_t>(count), FileEvent{"Event", {year}}));
        return path;
    };
    const QString ten = withEvents(u"lists/ten.hst"_s, 10, 1900);
    const QString two = withEvents(u"two.hst"_s, 2, 1066);
    // A file of no bytes, not written through the library, so it has no count and no years. It
    // lies under lists/, like ten.hst, which the filter below depends on.
    const QString foreign = makeFile(u"lists/Foreign.hst"_s);
    showAndRead({ten, two, foreign});

    // Clicks 5 pixels inside the left edge of a column's heading, which sorts by that column. A
    // second click on the same heading reverses the order.
    const auto clickHeading = [this](int column) {
        QHeaderView* header = window().list->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, 5));
    };
    // Ascending by events puts 10 after 2, which a sort on the texts would not do, since "10"
    // comes before "2".
    clickHeading(Column::Events);
    // Numbers as numbers, files without events first.
    EXPECT_EQ(shownColumn(Column::Name),
              (QStringList{u"Foreign.hst"_s, u"two.hst"_s, u"ten.hst"_s}));
    clickHeading(Column::Events);
    EXPECT_EQ(shownColumn(Column::Name),
              (QStringList{u"ten.hst"_s, u"two.hst"_s, u"Foreign.hst"_s}));
    // The foreign file's empty first year sorts before 1066 and 1900.
    clickHeading(Column::FirstYear);
    EXPECT_EQ(shownColumn(Column::FirstYear), (QStringList{u""_s, u"1066"_s, u"1900"_s}));
    clickHeading(Column::Name);
    EXPECT_EQ(shownColumn(Column::Name),
              (QStringList{u"Foreign.hst"_s, u"ten.hst"_s, u"two.hst"_s}));

    // Typing filters on any column, in any letter case.
    QTest::keyClicks(window().filter, u"LISTS"_s);
    // "LISTS" matches the folder column of ten.hst and Foreign.hst, both under lists/, so two.hst
    // is hidden.
    EXPECT_EQ(shownColumn(Column::Name), (QStringList{u"Foreign.hst"_s, u"ten.hst"_s}));
    window().filter->clear();
    // 1066 is only two.hst's first year, so one row passes, and the count label names shown rows
    // out of all rows.
    QTest::keyClicks(window().filter, u"1066"_s);
    EXPECT_EQ(shownColumn(Column::Name), QStringList{u"two.hst"_s});
    auto* count = window().findChild<QLabel*>(u"FoundFilesCount"_s);
    EXPECT_EQ(count->text(), u"1 of 3 files"_s);
}

// Long paths neither push the window off a small screen nor widen it past the screen; the window
// lies whole on the screen beside the main window, wherever that stands.
TEST_F(FoundFilesWindowTest, FitsTheScreenItOpensOnAndEscapeClosesIt)
{
    // A folder name of 140 letters makes the folder column very wide, and the window must still
    // fit the screen.
    const QString folder = u"/"_s + QString(140, u'f') + u'/';
    const QStringList paths{folder + u"one.hst"_s, folder + u"two.hst"_s};
    const QRect available = form.screen()->availableGeometry();
    // The main window is placed once at the top left of the available area and once 50 pixels
    // short of its bottom-right corner, where there is little room beside it.
    for (const QPoint& mainWindowAt : {QPoint(0, 0), available.bottomRight() - QPoint(50, 50)}) {
        // Closing first makes each pass open the window anew for where the main window now stands.
        window().close();
        form.move(mainWindowAt);
        showAndRead(paths);
        SCOPED_TRACE(testing::Message()
                     << "main window at " << mainWindowAt.x() << ',' << mainWindowAt.y());
        EXPECT_TRUE(available.contains(window().frameGeometry()))
            << window().frameGeometry().x() << "," << window().frameGeometry().y() << " "
            << window().frameGeometry().width() << "x" << window().frameGeometry().height();
        // Fitting the screen must not make the window narrower than its own layout asks.
        EXPECT_GE(window().width(), window().minimumSizeHint().width());
        // The list's rectangle, mapped into window coordinates, lies whole inside the window.
        EXPECT_TRUE(window().rect().contains(
            QRect(window().list->mapTo(&window(), QPoint()), window().list->size())));

        // Escape pressed in the filter field closes the window.
        QTest::keyClick(window().filter, Qt::Key_Escape);
        EXPECT_FALSE(window().isVisible());
    }
}

TEST_F(FoundFilesWindowTest, ANewListClearsTheFilterAndAnEmptyOneSaysHowToFillIt)
{
    const QString two = makeFile(u"two.hst"_s);
    writeLibraryFile(library, two.toStdString(), {FileEvent{"Event", {1066}}});
    showAndRead({two});
    // A filter that matches nothing hides the only row.
    QTest::keyClicks(window().filter, u"nothing like it"_s);
    ASSERT_EQ(window().shown().rowCount(), 0);

    // Showing the same list again empties the filter, so its row is seen again.
    showAndRead({two});
    EXPECT_TRUE(window().filter->text().isEmpty());
    EXPECT_EQ(window().shown().rowCount(), 1);

    // With no files, the count label points the user to the scan menu item.
    showAndRead({});
    auto* count = window().findChild<QLabel*>(u"FoundFilesCount"_s);
    EXPECT_TRUE(count->text().contains(u"Scan for History Files"_s)) << count->text().toStdString();
    // Alt+F reaches the filter rather than typing into it.
    window().list->setFocus();
    QTest::keyClick(&window(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(window().filter->hasFocus());
    EXPECT_TRUE(window().filter->text().isEmpty());
    EXPECT_FALSE(window().filter->accessibleName().isEmpty());
    EXPECT_FALSE(window().list->accessibleName().isEmpty());
}

// One way of opening the second found file, with the answer given to the question about unsaved
// changes.
struct OpenCase
{
    const char* name;
    bool byDoubleClick;
    MessageAnswer answer; // to "Save changes to this file?"
    // Whether the wanted file ends up as the current document.
    bool opens;
};

// Gives Google Test the case's name in its failure messages.
void PrintTo(const OpenCase& c, std::ostream* out)
{
    *out << c.name;
}

class OpenFoundFileTest : public FoundFilesWindowTest, public testing::WithParamInterface<OpenCase>
{};

TEST_P(OpenFoundFileTest, GoesThroughTheQuestionAboutUnsavedChanges)
{
    const QString other = makeHistoryFile(u"a/other.hst"_s, "Other event");
    const QString wanted = makeHistoryFile(u"b/wanted.hst"_s, "Wanted event");
    // An open document marked as changed, so opening a found file has to ask first.
    openDocument({{u"Changed"_s, u"1850"_s}});
    form.state().FileChanged = true;
    showAndRead({other, wanted});
    // Scripts the case's answer to the one question expected.
    answerMessages({GetParam().answer});

    QTreeView* list = window().list;
    // Row 1 of the shown order is wanted.hst, since the list is unsorted and the paths keep their
    // given order.
    const QModelIndex row = window().shown().index(1, Column::Name);
    // Makes the row current, so that Return acts on it.
    list->setCurrentIndex(row);
    if (GetParam().byDoubleClick) {
        // A double-click arrives as a click and then the double-click.
        const QPoint centre = list->visualRect(row).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    } else {
        QTest::keyClick(list, Qt::Key_Return);
    }

    // Exactly one question is asked, whichever answer is given.
    EXPECT_EQ(platform.messageTexts(), QStringList{u"Save changes to this file?"_s});
    if (GetParam().opens) {
        // After No, the wanted file is loaded without saving, its path fills Combo1, and the main
        // window is active again.
        EXPECT_EQ(form.state().CurrentFile, wanted);
        EXPECT_EQ(titles(), QStringList{u"Wanted event"_s});
        EXPECT_EQ(form.Combo1->currentText(), wanted);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    } else {
        // After Cancel nothing opens: the current file stays the empty path, and the changed
        // document stays open and still marked changed.
        EXPECT_EQ(form.state().CurrentFile, u""_s);
        EXPECT_EQ(titles(), QStringList{u"Changed"_s});
        EXPECT_TRUE(form.state().FileChanged);
    }
}

const OpenCase kOpenCases[] = {
    {"EnterAfterNo", false, MessageAnswer::No, true},
    {"DoubleClickAfterNo", true, MessageAnswer::No, true},
    {"EnterCancelled", false, MessageAnswer::Cancel, false},
    {"DoubleClickCancelled", true, MessageAnswer::Cancel, false},
};

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Discovery, OpenFoundFileTest, testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A notice of the library shows a message in the middle of a load, and the window's events,
// the summaries' reading among them, go on meanwhile: no summary is read into that load.
TEST_F(FoundFilesWindowTest, NoSummaryIsReadWhileALoadKeepsTheLibrarysSessionOpen)
{
    QStringList others;
    for (int file = 0; file < 20; ++file)
        others.append(makeHistoryFile(u"other%1.hst"_s.arg(file), "Other"));
    const QString notes = diskPath(u"notes.hst"_s);
    // Two events, one with a note and one with a place. The file is then altered: a byte sequence
    // is found, it must be present, its seventh byte is changed and the file is written back.
    writeLibraryFile(library, notes.toStdString(),
                     {{"First", {1850}, {}, "", "note"}, {"Second", {1851}, {}, "York"}});
    Bytes bytes = readBytes(notes.toStdString());
    const Bytes noteTag = {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'C', 'N', 'o', 't', 'e'};
    const auto tag = std::search(bytes.begin(), bytes.end(), noteTag.begin(), noteTag.end());
    ASSERT_NE(tag, bytes.end());
    tag[6] = 'X';
    writeBytes(notes.toStdString(), bytes);
    form.editing().PendingEditPrompt();
    // A first load, with no handler set, records the titles this file gives when loaded on its
    // own.
    LoadHistoryFile(document, notes);
    const QStringList loadedAlone = titles();
    QStringList eventsWhileNoticeShown;
    // Runs while a message is shown. It ignores every message but the one notice, then shows the
    // twenty files and lets events run for 100 ms before reading the event column.
    platform.onMessage = [&](const ScriptedPlatformServices::Message& message) {
        if (message.text != u"FIRST_NOTE_HEADER mismatch")
            return;
        window().showFiles(others);
        QTest::qWait(100);
        eventsWhileNoticeShown = shownColumn(Column::Events);
    };

    LoadHistoryFile(document, notes);

    // Nothing was read while the notice was up, so every count is still empty.
    EXPECT_EQ(eventsWhileNoticeShown, QStringList(others.size(), QString()));
    // The load ends with the same titles it gave alone, so no summary was read into it.
    EXPECT_EQ(titles(), loadedAlone);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window().model().allRead(); }, 20000));
    // Once the load is over the summaries are read, and each file shows its single event.
    EXPECT_EQ(shownColumn(Column::Events), QStringList(others.size(), u"1"_s));
}

} // namespace
