/*
 * Tests SaveHistoryFile by saving into a temporary folder, then reading the result back with the
 * library's own reader or as raw bytes. Each test also checks what the view and platform objects
 * recorded: status texts, the wait pointer, messages and activations. It checks the state flags
 * too, and that a failed save leaves the earlier file, the flags and no writing session open. Date
 * cases save a one-event list and load it again with LoadHistoryFile, checking both the stored
 * parts and the text the list shows. A second copy of the library is loaded for one test, and its
 * test hooks make writes fail on request.
 */
#include "document_fixture.h"
#include "file_size_limit.h"
#include "library_files.h"
#include "locale_reading.h"
#include "scoped_locale.h"

#include <QFileInfo>
#include <dlfcn.h>
#include <filesystem>

using namespace Qt::Literals::StringLiterals;

namespace {

class SaveHistoryFileTest : public DocumentTest
{
protected:
    // Each test starts with a document marked as changed, its details not saved, and a current
    // file elsewhere than where the tests save. This lets tests see that a save under another path
    // clears FileChanged but leaves CurrentFile and DetailsSaved as they were.
    void SetUp() override
    {
        state.CurrentFile = u"/elsewhere/current.hst"_s;
        state.FileChanged = true;
        state.DetailsSaved = false;
    }

    void expectFlagsKept() const
    {
        // These are the values SetUp gave, so a failed save must have written neither flag.
        EXPECT_TRUE(state.FileChanged);
        EXPECT_FALSE(state.DetailsSaved);
    }

    void expectNoWritingSessionOpen()
    {
        // Closing when nothing is open gives CHRONEL_NO_SESSION, so a save that returned must not
        // have left a writing session behind for the next save to meet.
        EXPECT_EQ(libraryExports(library).closeWriting(), CHRONEL_NO_SESSION);
    }

    // A file from an earlier save, which a failed save must leave as it was.
    Bytes writePreviousFile(const char* name)
    {
        // The earlier file is written by the library itself, so it is a valid file whatever layout
        // the library uses, and its bytes are returned for exact comparison.
        writeLibraryFile(library, folder.file(name), {{"Earlier", {1700}, {}, "Old place"}});
        return readBytes(folder.file(name));
    }

    // A one-item list matching platform.messageTexts(); tests that expect a reason append it after
    // "\r".
    static QStringList couldNotSave(const QString& path)
    {
        return {u"Error: could not save "_s + path};
    }
};

TEST_F(SaveHistoryFileTest, AnEmptyListGivesTheFileWithoutEventsAndTouchesNothingElse)
{
    const QString path = pathOf("empty.hst");
    // An empty list still counts as a successful save and still writes a file.
    EXPECT_TRUE(SaveHistoryFile(document, path));

    // The whole file is these four bytes, then zeros up to a length of 24, because resize pads
    // with 0x00.
    Bytes expected = {0x02, 0x54, 0x56, 0x01};
    expected.resize(24, 0x00);
    EXPECT_EQ(readBytes(folder.file("empty.hst")), expected);
    // With no rows, the save shows no status text, enables no save commands and sets no caption,
    // yet still activates the view once.
    EXPECT_TRUE(view.statusTexts.isEmpty());
    EXPECT_TRUE(view.saveCommandsEnabled.isEmpty());
    EXPECT_TRUE(view.captions.isEmpty());
    EXPECT_EQ(view.activations, 1);
    EXPECT_EQ(platform.waitPointerShown, 0);
    EXPECT_TRUE(platform.messages.isEmpty());
    // Saving under a path other than CurrentFile clears FileChanged but does not make that path
    // the current file.
    EXPECT_FALSE(state.FileChanged);
    EXPECT_FALSE(state.DetailsSaved)
        << "typing not accepted in the panel is still to be asked about";
    EXPECT_EQ(state.CurrentFile, u"/elsewhere/current.hst"_s);
}

TEST_F(SaveHistoryFileTest, WritesTheRowsInTheListsOrderAndShowsItsProgress)
{
    // Trailing blanks are dropped when written: "Hastings   " becomes "Hastings", and notes
    // "first\r\nsecond\r\n  " keep their line breaks but lose the final blanks. Texts of blanks
    // only, like "  " and " ", are written as empty.
    appendEvents({{u"Alpha"_s, u"14 Oct 1066"_s, u""_s, u"Hastings   "_s, u""_s, u"Chronicle"_s},
                  {u"Zulu"_s, u"15 Jun 1850"_s, u"16 Jun 1850"_s, u"York"_s,
                   u"first\r\nsecond\r\n  "_s, u""_s},
                  {u"Mike"_s, u"1900"_s, u"Jun 1901"_s, u""_s, u"  "_s, u" "_s}});
    // With sorting on and descending, the list shows Zulu, Mike, Alpha, and the file must follow
    // that shown order, not the order the rows were added.
    list.setSortOrder(Qt::DescendingOrder);
    list.switchSortingOn();
    const QString path = pathOf("three.hst");

    EXPECT_TRUE(SaveHistoryFile(document, path));

    // A full date has three parts. "1900" becomes {1900, 0, 0, 0, 2}, "Jun 1901" becomes {1901, 6,
    // 0, 0, 1}, and an empty end date becomes {0, 0, 0, 0, 2}.
    const std::vector<FileEvent> expected = {
        {"Zulu", {1850, 6, 15}, {1850, 6, 16}, "York", "first\r\nsecond\r\n", "", ""},
        {"Mike", {1900, 0, 0, 0, 2}, {1901, 6, 0, 0, 1}, "", "", "", ""},
        {"Alpha", {1066, 10, 14}, {0, 0, 0, 0, 2}, "Hastings", "", "Chronicle", ""},
    };
    EXPECT_EQ(readLibraryFile(library, folder.file("three.hst")), expected);
    // The status shows "Saving <path>" during the save and is cleared after it.
    EXPECT_EQ(view.statusTexts, (QStringList{u"Saving "_s + path, u""_s}));
    EXPECT_EQ(view.saveCommandsEnabled, QList<bool>{true});
    EXPECT_TRUE(view.captions.isEmpty());
    EXPECT_EQ(view.activations, 1);
    // The wait pointer is shown once and its depth is back to 0, so every show was matched by a
    // hide.
    EXPECT_EQ(platform.waitPointerShown, 1);
    EXPECT_EQ(platform.waitPointerDepth, 0);
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_FALSE(state.FileChanged);
    EXPECT_FALSE(state.DetailsSaved)
        << "typing not accepted in the panel is still to be asked about";
    EXPECT_EQ(state.CurrentFile, u"/elsewhere/current.hst"_s);
}

// One date case: the locale to read under, the typed text, the parts expected in the file, and the
// text the list shows after loading.
struct SavedDateCase
{
    QString locale;
    QString text;
    FileDate written;
    QString readBack;
};

class SavedDatesTest : public SaveHistoryFileTest
{
protected:
    // The text is used as both start and end date, so each case checks both date slots of the file
    // and both columns after loading.
    void expectSavedAndReadBack(const SavedDateCase& date)
    {
        // The trace names locale and text, so a failure inside the case loops says which case
        // failed.
        SCOPED_TRACE(date.locale.toStdString() + " \"" + date.text.toStdString() + '"');
        // The locale stays in force until the method returns, so both the save and the load read
        // dates under it.
        const ScopedLocale locale(date.locale);
        // Rows from the previous case are removed, so each save writes exactly one event.
        list.removeAllRows();
        appendEvents({{.title = u"event"_s, .startDate = date.text, .endDate = date.text}});
        ASSERT_TRUE(SaveHistoryFile(document, pathOf("date.hst")));

        const auto events = readLibraryFile(library, folder.file("date.hst"));
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].start, date.written);
        EXPECT_EQ(events[0].end, date.written);

        // Loading replaces the list, so the shown date texts come from the file alone.
        LoadHistoryFile(document, pathOf("date.hst"));
        ASSERT_EQ(list.count(), 1);
        EXPECT_EQ(list.subItem(1, SubItem::StartDate), date.readBack);
        EXPECT_EQ(list.subItem(1, SubItem::EndDate), date.readBack);
    }
};

TEST_F(SavedDatesTest, EachDateTextIsWrittenWithThePartsItNames)
{
    // Under en_US, "12/1/1850" is read month first as 1 Dec; under en_GB the same text is read day
    // first as 12 Jan. "98" stays year 98 rather than becoming a later century, and " " is stored
    // like an empty date and reads back as "".
    const SavedDateCase cases[] = {
        {u"en_US"_s, u"15 Jun 1850"_s, {1850, 6, 15}, u"15 Jun 1850"_s},
        {u"en_US"_s, u"15 June 1850"_s, {1850, 6, 15}, u"15 Jun 1850"_s},
        {u"en_US"_s, u"15 jun 1850"_s, {1850, 6, 15}, u"15 Jun 1850"_s},
        {u"en_US"_s, u"Jun 1850"_s, {1850, 6, 0, 0, 1}, u"Jun 1850"_s},
        {u"en_US"_s, u"1850"_s, {1850, 0, 0, 0, 2}, u"1850"_s},
        {u"en_US"_s, u"98"_s, {98, 0, 0, 0, 2}, u"98"_s},
        {u"en_US"_s, u"15 Jun"_s, {0, 6, 15}, u"15 Jun"_s},
        {u"en_US"_s, u""_s, {0, 0, 0, 0, 2}, u""_s},
        {u"en_US"_s, u" "_s, {0, 0, 0, 0, 2}, u""_s},
        // A whole date without a month word keeps its month and day.
        {u"en_US"_s, u"6/15/1850"_s, {1850, 6, 15}, u"15 Jun 1850"_s},
        {u"en_US"_s, u"12/1/1850"_s, {1850, 12, 1}, u"1 Dec 1850"_s},
        {u"en_GB"_s, u"12/1/1850"_s, {1850, 1, 12}, u"12 Jan 1850"_s},
        {u"de_DE"_s, u"12.1.1850"_s, {1850, 1, 12}, u"12 Jan 1850"_s},
        {u"en_US"_s, u"1850-06-15"_s, {1850, 6, 15}, u"15 Jun 1850"_s},
        // The forms loading shows for years below 100 and dates without a year.
        {u"en_US"_s, u"15 Mar 44"_s, {44, 3, 15}, u"15 Mar 44"_s},
        {u"en_US"_s, u"Mar"_s, {0, 3, 0, 0, 1}, u"Mar"_s},
    };
    for (const SavedDateCase& date : cases)
        expectSavedAndReadBack(date);
}

// A date that cannot be stored as it reads, a day number beyond 32 bits among them, is no date
// value at all: no list can hold one, and no save can write another date in its place.
TEST_F(SavedDatesTest, ADateThatCannotBeStoredAsItReadsIsNoDate)
{
    // Under en_GB, "6/15/1850" would need month 15, so it is refused rather than read another way.
    const ScopedLocale locale(u"en_GB"_s);
    // A negative year, a decimal, extra words, and numbers past 32 bits must each give no date at
    // all.
    for (const QString& text : {u"6/15/1850"_s, u"-44"_s, u"1.5"_s, u"about 1850"_s,
                                u"99999999999"_s, u"15 Jun 99999999999"_s})
        EXPECT_EQ(EventDate::fromText(text), std::nullopt) << text.toStdString();
}

// The edit panel accepts these (the locale reads them) and keeps them as typed, blanks included.
TEST_F(SavedDatesTest, DatesTypedWithOuterBlanksKeepTheirParts)
{
    // Blanks before or after the date give the same parts as the trimmed text, and the text read
    // back has no blanks.
    const SavedDateCase cases[] = {
        {u"en_US"_s, u" 15 Jun 1850 "_s, {1850, 6, 15}, u"15 Jun 1850"_s},
        {u"en_US"_s, u" 1850 "_s, {1850, 0, 0, 0, 2}, u"1850"_s},
        {u"en_US"_s, u"1850 "_s, {1850, 0, 0, 0, 2}, u"1850"_s},
        {u"en_US"_s, u"Jun 1850 "_s, {1850, 6, 0, 0, 1}, u"Jun 1850"_s},
    };
    for (const SavedDateCase& date : cases)
        expectSavedAndReadBack(date);
}

// Dates the locale reads whose month word is none of the English abbreviations.
TEST_F(SavedDatesTest, DatesWithTheLocalesMonthNamesKeepTheirParts)
{
    // German month names become month numbers under de_DE, and loading shows the English
    // abbreviation, e.g. "3 März 1850" comes back as "3 Mar 1850".
    const SavedDateCase cases[] = {
        {u"de_DE"_s, u"12 Dezember 1850"_s, {1850, 12, 12}, u"12 Dec 1850"_s},
        {u"de_DE"_s, u"1 Mai 1850"_s, {1850, 5, 1}, u"1 May 1850"_s},
        {u"de_DE"_s, u"3 März 1850"_s, {1850, 3, 3}, u"3 Mar 1850"_s},
        {u"de_DE"_s, u"Dezember 1850"_s, {1850, 12, 0, 0, 1}, u"Dec 1850"_s},
    };
    for (const SavedDateCase& date : cases)
        expectSavedAndReadBack(date);
}

TEST_F(SaveHistoryFileTest, WhatTheEditorWroteLoadsUnchangedAndSavesToTheSameBytes)
{
    // 1000 characters in each text field of one event checks that long fields are neither cut nor
    // refused.
    const QString full(1000, u'x');
    // The four events cover characters from the code page, CRLF, tab and bare LF notes, empty
    // dates, a date without a year, and years below 100.
    const std::vector<TypedEvent> typed = {
        {u"Café € Straße — „Zitat“"_s, u"15 Jun 1850"_s, u"Jun 1851"_s, u"Zürich"_s,
         u"first line\r\nsecond line\r\n\r\nlast\tline"_s, u"Œuvres, p. 12"_s},
        {full, u"1850"_s, u""_s, full, full, full},
        {u"Undated"_s, u""_s, u"15 Jun"_s, u""_s, u"line\nbreaks\n"_s, u""_s},
        {u"Only a source"_s, u"98"_s, u"1 Jan 100"_s, u""_s, u""_s, u"source"_s},
    };
    appendEvents(typed);
    ASSERT_TRUE(SaveHistoryFile(document, pathOf("first.hst")));

    LoadHistoryFile(document, pathOf("first.hst"));
    ASSERT_EQ(list.count(), static_cast<int>(typed.size()));
    // List positions start at 1, so typed[position - 1] is the event put at that position.
    for (int position = 1; position <= list.count(); ++position) {
        const HistoryEvent expected = eventFrom(typed[position - 1]);
        // Columns 0 to 5 and 8 are compared; each maps to a field through fieldOfColumn, and the
        // dereference relies on all seven having one.
        for (const int subItem : {0, 1, 2, 3, 4, 5, 8}) {
            const auto field = *HistoryEvent::fieldOfColumn(subItem);
            EXPECT_EQ(list.subItem(position, subItem), expected.text(field))
                << position << ' ' << subItem;
        }
    }
    EXPECT_TRUE(platform.messages.isEmpty());

    ASSERT_TRUE(SaveHistoryFile(document, pathOf("second.hst")));
    // Equal bytes show that loading keeps everything a save writes, so saving an unchanged loaded
    // list reproduces its file.
    EXPECT_EQ(readBytes(folder.file("second.hst")), readBytes(folder.file("first.hst")));
}

TEST_F(SaveHistoryFileTest, CharactersOutsideTheCodePageAreWrittenAsQuestionMarks)
{
    // Text is written in a single-byte code page. Each character outside it becomes one '?',
    // including the emoji, which is two UTF-16 units.
    appendEvents({{u"Ω über 中文"_s, u""_s, u""_s, u"😀 place"_s, u"note ✓"_s, u"€"_s}});
    ASSERT_TRUE(SaveHistoryFile(document, pathOf("marks.hst")));

    const auto events = readLibraryFile(library, folder.file("marks.hst"));
    ASSERT_EQ(events.size(), 1u);
    // The ü is kept as one byte, \xFC, while Ω and each of the two CJK characters become '?'.
    EXPECT_EQ(events[0].title, "? \xFC"
                               "ber ??");
    EXPECT_EQ(events[0].place, "? place");
    EXPECT_EQ(events[0].notes, "note ?");
    // The euro sign is inside the code page and is written as the single byte \x80.
    EXPECT_EQ(events[0].source, "\x80");
}

TEST_F(SaveHistoryFileTest, SubTagsAreWrittenAgainAndEditedOnesAsEdited)
{
    std::vector<FileEvent> stored = {
        {"Tagged", {1850, 6, 15}, {}, "York", "notes", "source", "sub tag"},
        {"Only a tag", {1851}, {}, "", "", "", "lonely tag"},
    };
    // The library writes the file, so its sub tags are in the library's own form before the list
    // ever sees them.
    writeLibraryFile(library, folder.file("tags.hst"), stored);

    LoadHistoryFile(document, pathOf("tags.hst"));
    ASSERT_TRUE(SaveHistoryFile(document, pathOf("saved.hst")));
    // Loading and saving unchanged gives the same bytes, so sub tags are written again as they
    // were read.
    EXPECT_EQ(readBytes(folder.file("saved.hst")), readBytes(folder.file("tags.hst")));

    // A note that holds only a sub tag goes when the tag does.
    list.setSubItem(2, SubItem::SubTag, {});
    // Clearing row 2's tag and changing row 1's must give the same bytes as a file the library
    // writes with those two changes.
    list.setSubItem(1, SubItem::SubTag, u"new tag"_s);
    ASSERT_TRUE(SaveHistoryFile(document, pathOf("saved.hst")));
    // The expected file is built from the edited events rather than hand-made bytes, so the
    // comparison does not depend on the file layout.
    stored[0].subTag = "new tag";
    stored[1].subTag.clear();
    writeLibraryFile(library, folder.file("retagged.hst"), stored);
    EXPECT_EQ(readBytes(folder.file("saved.hst")), readBytes(folder.file("retagged.hst")));
}

TEST_F(SaveHistoryFileTest, AFileThatCannotBeCreatedChangesNothing)
{
    appendEvents({{.title = u"Typed"_s, .startDate = u"1850"_s}});
    // The folder does not exist, so the file cannot be created before any writing starts.
    const QString path = pathOf("missing folder/events.hst");

    EXPECT_FALSE(SaveHistoryFile(document, path));

    // The reason follows the error line after "\r".
    EXPECT_EQ(platform.messageTexts(),
              QStringList{u"Error: cannot open "_s + path + u"\rThe folder does not exist."_s});
    EXPECT_EQ(platform.messages[0].title, u"Annalex"_s);
    // The failure comes before any progress, so the view is untouched and the wait pointer never
    // shows.
    EXPECT_TRUE(view.untouched());
    EXPECT_EQ(platform.waitPointerShown, 0);
    expectFlagsKept();
    expectNoWritingSessionOpen();
}

TEST_F(SaveHistoryFileTest, AWriteErrorLeavesThePreviousFileTheFlagsAndNoSessionOpen)
{
    const Bytes previous = writePreviousFile("events.hst");
    const QString path = pathOf("events.hst");
    // Five events with long texts are enough to pass the 100-byte limit set below.
    for (int i = 0; i < 5; ++i)
        appendEvents({{.title = u"Event with a title long enough"_s,
                       .startDate = u"1850"_s,
                       .place = u"A place with a name"_s}});

    bool saved = true;
    {
        // The limit exists only inside this block, so reading the files and later tests are not
        // bound by it.
        const FileSizeLimit limit(100);
        saved = SaveHistoryFile(document, path);
    }

    EXPECT_FALSE(saved);
    EXPECT_EQ(platform.messageTexts(),
              QStringList{couldNotSave(path).constFirst() + u"\rFile too large."_s});
    // The earlier file keeps its exact bytes even though the save went to the same path.
    EXPECT_EQ(readBytes(folder.file("events.hst")), previous);
    // Exactly one entry is left in the folder, so any file written in its place was removed when
    // writing failed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
        << "no half-written file is left beside it";
    EXPECT_EQ(platform.waitPointerDepth, 0);
    // Once the save has started, its status text is cleared again on failure, and the view is not
    // activated.
    ASSERT_FALSE(view.statusTexts.isEmpty());
    EXPECT_EQ(view.statusTexts.last(), u""_s);
    EXPECT_EQ(view.activations, 0);
    expectFlagsKept();
    expectNoWritingSessionOpen();
}

// A disk that fails while a save copies the list over a file with a second hard link, loaded
// from a copy of the library whose writes fail on request. A failure once leaves the file as it
// was; one that persists leaves it damaged, which the message says, naming where its previous
// contents are kept; opening the file again offers them back.
TEST_F(SaveHistoryFileTest, AFailingDiskDuringACopyOverTheFileIsToldAndTheFileRestoredAtOpen)
{
    const Bytes previous = writePreviousFile("events.hst");
    // The library last loaded holds the sessions: from here on the faulty one.
    ChronelLibrary faulty(platform, CHRONEL_FAULTS_LIBRARY);
    // The same list, state, view and platform, but with saves going through the faulty library.
    DocumentContext faultyDocument{list, state, view, platform, faulty};
    libraryExports(faulty);
    // RTLD_NOLOAD gives a handle only if the library is already loaded, so the assert below shows
    // that the previous line loaded it.
    void* handle = ::dlopen(CHRONEL_FAULTS_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    // These test hooks are only looked up in the faulty library; the asserts stop the test if
    // either is missing.
    const auto failWrites = reinterpret_cast<void (*)(int64_t, int32_t)>(
        ::dlsym(handle, "ChronelTest_failWritesOverTarget"));
    const auto stopFailing =
        reinterpret_cast<void (*)()>(::dlsym(handle, "ChronelTest_stopFailing"));
    ASSERT_TRUE(failWrites && stopFailing);

    // The second hard link makes the save copy the list over the existing file, and the final
    // check shows both names still share one file.
    std::filesystem::create_hard_link(folder.file("events.hst"), folder.file("link.hst"));
    const QString path = pathOf("events.hst");
    appendEvents({{.title = u"Peace"_s, .startDate = u"1900"_s, .place = u"Ghent"_s}});
    const QString ioError = couldNotSave(path).constFirst() + u"\rInput/output error."_s;

    // With 0 as the second argument the save fails, but the file keeps its earlier bytes.
    failWrites(40, 0);
    EXPECT_FALSE(SaveHistoryFile(faultyDocument, path));
    EXPECT_EQ(platform.messageTexts(), QStringList{ioError});
    EXPECT_EQ(readBytes(folder.file("events.hst")), previous);
    platform.messages.clear();

    // With 1, the failure leaves the file changed, and the message names a backup.
    failWrites(40, 1);
    EXPECT_FALSE(SaveHistoryFile(faultyDocument, path));
    // Failing stops right after the save, so the load below writes without injected failures.
    stopFailing();
    ASSERT_EQ(platform.messages.size(), 1);
    const QString told = platform.messages[0].text;
    const QString keptIn = u"kept in "_s;
    // The backup path lies between "kept in " and the next ';'. If "kept in " is missing, indexOf
    // gives -1 and kept becomes 7, which the ASSERT_GE below rejects.
    const qsizetype kept = told.indexOf(keptIn) + keptIn.size();
    ASSERT_GE(kept, keptIn.size()) << told.toStdString();
    const QString backup = told.sliced(kept, told.indexOf(u';', kept) - kept);
    EXPECT_EQ(told, ioError + u"\rThe file is now damaged. Its previous contents are kept in "_s +
                        backup + u"; open the file again to restore them."_s);
    // The backup is kept in the same folder as the file.
    EXPECT_EQ(QFileInfo(backup).absolutePath(), QFileInfo(path).absolutePath());
    // The file must differ from its earlier bytes, or the damaged case was not reached.
    EXPECT_NE(readBytes(folder.file("events.hst")), previous);
    expectFlagsKept();
    platform.messages.clear();

    // Restoring is the user's choice, never the default.
    const QDateTime backupMade = QFileInfo(backup).lastModified();
    // Time and size are taken before the load, because a Yes answer removes the backup.
    const qint64 backupSize = QFileInfo(backup).size();
    // The queued Yes answers the restore question that LoadHistoryFile asks.
    platform.messageAnswers.enqueue(MessageAnswer::Yes);
    LoadHistoryFile(faultyDocument, path);

    ASSERT_FALSE(platform.messages.isEmpty());
    // The expected text uses the same locale formatting of time and size as the message, so it
    // matches under any locale.
    EXPECT_EQ(platform.messages[0].text,
              path +
                  u" may be damaged: a save of it was cut short. A backup of its contents "
                  "from before that save, made "_s +
                  LocaleReading::momentText(backupMade) + u" ("_s +
                  QLocale().formattedDataSize(backupSize, 1, QLocale::DataSizeSIFormat) +
                  u"), is kept in "_s + backup +
                  u".\rRestore the file from this backup? (No opens it as it is; the backup is "
                  "removed when the file is next saved.)"_s);
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNo);
    // No is the default answer, so restoring happens only when chosen.
    EXPECT_EQ(platform.messages[0].defaultAnswer, MessageAnswer::No);
    EXPECT_EQ(platform.messages.size(), 1);
    // After Yes, the earlier bytes are back, the list shows the earlier event, and the backup is
    // gone.
    EXPECT_EQ(readBytes(folder.file("events.hst")), previous);
    EXPECT_EQ(list.title(1), u"Earlier"_s);
    EXPECT_FALSE(QFileInfo::exists(backup));
    // The restore wrote into the same file, so the hard link still names it.
    EXPECT_TRUE(std::filesystem::equivalent(folder.file("events.hst"), folder.file("link.hst")));
}

class ManyEventsTest : public SaveHistoryFileTest
{
protected:
    // Events are built directly and added in one call, titled "1" to count, each starting in 1850.
    void appendNumberedEvents(int count)
    {
        std::vector<HistoryEvent> events;
        events.reserve(count);
        for (int i = 1; i <= count; ++i)
            events.push_back(eventFrom({.title = QString::number(i), .startDate = u"1850"_s}));
        list.appendEvents(std::move(events));
    }
};

TEST_F(ManyEventsTest, AFileHoldsAtMost65535Events)
{
    // 65535 is the largest count a file holds: saving and loading it keeps every event, the last
    // one included.
    appendNumberedEvents(65535);
    ASSERT_TRUE(SaveHistoryFile(document, pathOf("full.hst")));
    LoadHistoryFile(document, pathOf("full.hst"));
    EXPECT_EQ(list.count(), 65535);
    EXPECT_EQ(list.title(65535), u"65535"_s);
    EXPECT_TRUE(platform.messages.isEmpty());
}

TEST_F(ManyEventsTest, MoreEventsAreNotSaved)
{
    const Bytes previous = writePreviousFile("events.hst");
    // One event more than the limit.
    appendNumberedEvents(65536);

    EXPECT_FALSE(SaveHistoryFile(document, pathOf("events.hst")));

    // The count is checked before anything is written, so the earlier file, the view and the flags
    // stay as they were.
    EXPECT_EQ(
        platform.messageTexts(),
        QStringList{u"Error: a history file holds at most 65535 events; this list has 65536."_s});
    EXPECT_EQ(readBytes(folder.file("events.hst")), previous);
    EXPECT_TRUE(view.untouched());
    expectFlagsKept();
    expectNoWritingSessionOpen();
}

} // namespace
