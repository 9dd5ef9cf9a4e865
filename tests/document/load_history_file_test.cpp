/*
 * Drives LoadHistoryFile against files written through the library, some of them then cut or
 * altered byte by byte, and checks what reaches the list, the edit state, the view and the
 * platform's messages. SetUp leaves an older list, file name and edit state in place, so each test
 * can see what loading replaces (the rows, the current file, caption, status texts and save
 * commands) and what it leaves (the change flags, edit mode and selection). Several tests save the
 * loaded list again and read it back through the library to see which texts survive whole.
 */
#include "code_page.h"
#include "document_fixture.h"
#include "library_files.h"

#include <algorithm>
#include <filesystem>

using namespace Qt::Literals::StringLiterals;

namespace {

class LoadHistoryFileTest : public DocumentTest
{
protected:
    // A list, a file and an edit state from before, which loading replaces or leaves alone.
    void SetUp() override
    {
        // The row and CurrentFile are what a successful load replaces; the four fields after them
        // are what it must leave as set.
        appendEvents({{.title = u"From before"_s, .startDate = u"1700"_s}});
        state.CurrentFile = u"/old/before.hst"_s;
        state.FileChanged = true;
        state.DetailsSaved = false;
        state.EditMode = EditModeChanging;
        state.SelectedIndex = 1;
    }

    QString writeFile(const char* name, const std::vector<FileEvent>& events)
    {
        writeLibraryFile(library, folder.file(name), events);
        return pathOf(name);
    }

    void expectEditStateKept() const
    {
        EXPECT_TRUE(state.FileChanged);
        EXPECT_FALSE(state.DetailsSaved);
        EXPECT_EQ(state.EditMode, EditModeChanging);
        EXPECT_EQ(state.SelectedIndex, 1);
    }

    // A successful load sets the caption once, writes three status texts in turn (the loading
    // notice, an empty one, then the bare file name) and enables the save commands once.
    void expectShownAsLoaded(const QString& path, const char* name) const
    {
        EXPECT_EQ(state.CurrentFile, path);
        EXPECT_EQ(view.captions, QStringList{u"Annalex - "_s + path});
        EXPECT_EQ(view.statusTexts,
                  (QStringList{u"Loading "_s + path, u""_s, QString::fromLatin1(name)}));
        EXPECT_EQ(view.saveCommandsEnabled, QList<bool>{true});
    }
};

TEST_F(LoadHistoryFileTest, ReplacesTheListWithTheEventsInFileOrder)
{
    const QString path = writeFile(
        "three.hst",
        {{"Zulu", {1850, 6, 15}, {1850, 6, 16}, "York", "first\r\nsecond", "Annals", "tag"},
         {"Alpha", {1066, 10, 14}, {}, "Hastings", "", "Chronicle"},
         {"Mike", {1900}, {1901}, "", "", "", ""}});

    EXPECT_TRUE(LoadHistoryFile(document, path));

    EXPECT_EQ(column(SubItem::Title), (QStringList{u"Zulu"_s, u"Alpha"_s, u"Mike"_s}));
    EXPECT_EQ(column(SubItem::StartDate),
              (QStringList{u"15 Jun 1850"_s, u"14 Oct 1066"_s, u"1900"_s}));
    EXPECT_EQ(column(SubItem::EndDate), (QStringList{u"16 Jun 1850"_s, u""_s, u"1901"_s}));
    EXPECT_EQ(column(SubItem::Place), (QStringList{u"York"_s, u"Hastings"_s, u""_s}));
    EXPECT_EQ(column(SubItem::Notes), (QStringList{u"first\r\nsecond"_s, u""_s, u""_s}));
    EXPECT_EQ(column(SubItem::Source), (QStringList{u"Annals"_s, u"Chronicle"_s, u""_s}));
    // The year is padded to eight digits, then two digits each for month and day: 15 Jun 1850
    // gives 000018500615, and a bare 1900 gives 000019000000 with zeros for month and day.
    EXPECT_EQ(column(SubItem::SortKey),
              (QStringList{u"000018500615"_s, u"000010661014"_s, u"000019000000"_s}));
    EXPECT_EQ(column(SubItem::SubTag), (QStringList{u"tag"_s, u""_s, u""_s}));
    // Rows keep file order, Zulu before Alpha, and the list is not flagged as sorted.
    EXPECT_FALSE(list.isSorted());

    expectShownAsLoaded(path, "three.hst");
    EXPECT_TRUE(platform.messages.isEmpty());
    expectEditStateKept();
}

TEST_F(LoadHistoryFileTest, ShowsDatesWithTheirStoredPrecision)
{
    // A fifth value of 1 hides the day and 2 hides day and month; a fourth value of 6 or 7, like a
    // zero year, leaves the date empty whatever the other values are.
    const std::pair<FileDate, QString> dates[] = {
        {{1850, 6, 15}, u"15 Jun 1850"_s},
        {{1850, 6, 0}, u"Jun 1850"_s},
        {{1850, 6, 15, 0, 1}, u"Jun 1850"_s},
        {{1850, 6, 15, 0, 2}, u"1850"_s},
        {{1850, 0, 0}, u"1850"_s},
        {{0, 0, 0}, u""_s},
        {{1850, 6, 15, 6, 0}, u""_s},
        {{1850, 6, 15, 7, 0}, u""_s},
        {{100, 1, 1}, u"1 Jan 100"_s},
        {{9999, 12, 31}, u"31 Dec 9999"_s},
    };
    std::vector<FileEvent> events;
    for (const auto& [date, text] : dates)
        events.push_back({.title = "event", .start = date, .end = date});
    const QString path = writeFile("dates.hst", events);

    LoadHistoryFile(document, path);

    ASSERT_EQ(list.count(), static_cast<int>(std::size(dates)));
    for (int position = 1; position <= list.count(); ++position) {
        const QString& expected = dates[position - 1].second;
        EXPECT_EQ(list.subItem(position, SubItem::StartDate), expected) << position;
        EXPECT_EQ(list.subItem(position, SubItem::EndDate), expected) << position;
        // Each sort key must equal what MakeSortKey gives for the shown text, so parts the stored
        // precision hides play no part in sorting.
        EXPECT_EQ(list.subItem(position, SubItem::SortKey), MakeSortKey(expected)) << position;
    }
    // Row 6 holds the all-zero date: an empty date text keys to all nines, which places undated
    // rows last in ascending order.
    EXPECT_EQ(list.subItem(6, SubItem::SortKey), u"999999999999"_s);
}

TEST_F(LoadHistoryFileTest, TextsLoseOuterSpacesOnlyAndComeFromTheCodePage)
{
    const QString path = writeFile("texts.hst", {{"   Battle",
                                                  {},
                                                  {},
                                                  "  \tYork",
                                                  " \r\nline one\r\nline two\r\n",
                                                  "Caf\xE9 \x80 Stra\xDF"
                                                  "e",
                                                  ""},
                                                 {"     ", {}, {}, " ", "", "    source"}});

    LoadHistoryFile(document, path);

    // Only spaces are trimmed, from both ends: the tab before York and the line breaks around the
    // notes stay, and a title of spaces alone becomes empty.
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"Battle"_s, u""_s}));
    EXPECT_EQ(column(SubItem::Place), (QStringList{u"\tYork"_s, u""_s}));
    EXPECT_EQ(column(SubItem::Notes), (QStringList{u"\r\nline one\r\nline two\r\n"_s, u""_s}));
    // Bytes above 127 map through the code page: E9, 80 and DF come out as é, € and ß.
    EXPECT_EQ(column(SubItem::Source), (QStringList{u"Café € Straße"_s, u"source"_s}));
    EXPECT_TRUE(platform.messages.isEmpty());
}

// Each character of a loaded or edited row takes two bytes and no more: the room a row holds
// for its texts is exactly their length, not rounded up.
TEST_F(LoadHistoryFileTest, ALoadedListHoldsTwoBytesPerByteOfItsTexts)
{
    std::vector<FileEvent> events;
    // Lengths sit just below, on and just above small powers of two, so any rounding up of a row's
    // room would show; place and source each add one byte that becomes one non-ASCII character.
    for (const std::size_t length : {1, 2, 7, 8, 9, 15, 16, 17, 31, 33, 100, 257, 999}) {
        const std::string text(length, static_cast<char>('a' + length % 26));
        events.push_back({text, {1850, 6, 15}, {}, text + "\xE9", "", text + "\x80", ""});
    }
    events.push_back({"", {}, {}, "", "", "", ""});
    LoadHistoryFile(document, writeFile("memory.hst", events));
    // An edit after loading must keep the same exact fit for the edited row.
    list.setSubItem(1, SubItem::Notes, u"Edited after loading"_s);

    qsizetype heldBytes = 0;
    qsizetype textBytes = 0;
    for (const HistoryEvent& event : list.events()) {
        heldBytes += event.textCapacity() * static_cast<qsizetype>(sizeof(QChar));
        for (int field = 0; field < HistoryEvent::kTextFieldCount; ++field)
            textBytes +=
                CodePage::fromUnicode(event.field(static_cast<HistoryEvent::Field>(field))).size();
    }
    ASSERT_EQ(list.count(), static_cast<int>(events.size()));
    EXPECT_EQ(heldBytes, 2 * textBytes);
}

// A new list fills the memory of the previous one, except where an event kept elsewhere (a copy
// for undo) still holds it.
TEST_F(LoadHistoryFileTest, LoadingAgainLeavesTheEventsKeptFromThePreviousListAsTheyWere)
{
    const auto fileOf = [](const std::string& word) {
        std::vector<FileEvent> events;
        for (int count = 1; count <= 300; ++count) {
            const std::string text = word + std::to_string(count);
            events.push_back({text, {1850, 6, 15}, {}, text + " place", text + " notes"});
        }
        return events;
    };
    const QString first = writeFile("first.hst", fileOf("first"));
    const QString second = writeFile("second.hst", fileOf("second"));
    LoadHistoryFile(document, first);
    // Copies rows 101 to 300 and their notes before three further loads reuse the list; the copies
    // must still read as before afterwards.
    const std::vector<HistoryEvent> kept(list.events().begin() + 100, list.events().end());
    const QStringList keptNotes = column(SubItem::Notes).mid(100);

    // Alternating the files gives each load a list of the same size but different words, so a copy
    // sharing memory with the new list would show the other file's text.
    for (const QString& path : {second, first, second}) {
        LoadHistoryFile(document, path);
        const QString word = path == first ? u"first"_s : u"second"_s;
        ASSERT_EQ(list.count(), 300);
        for (int position = 1; position <= 300; ++position) {
            const QString text = word + QString::number(position);
            ASSERT_EQ(list.title(position), text);
            ASSERT_EQ(list.subItem(position, SubItem::Place), text + u" place"_s);
            ASSERT_EQ(list.subItem(position, SubItem::Notes), text + u" notes"_s);
        }
    }
    QStringList notes;
    for (const HistoryEvent& event : kept)
        notes.append(event.text(HistoryEvent::Notes));
    EXPECT_EQ(notes, keptNotes);
}

TEST_F(LoadHistoryFileTest, TextsUpTo1000CharactersStayWholeAndLongerOnesAreShownCutWithOneWarning)
{
    // Row 1 sits exactly at the limit, row 2 goes past it in every text field, and row 3 shows
    // that reading goes on after the cut row.
    const std::string full(1000, 'F');
    const std::vector<FileEvent> events = {{full, {1850}, {}, full, full, full},
                                           {std::string(1500, 'T'),
                                            {1851},
                                            {},
                                            std::string(1001, 'P'),
                                            std::string(1200, 'N'),
                                            std::string(999, 'S') + "\x80\x80"},
                                           {"After", {1852}, {}, "Place"}};
    const QString path = writeFile("long.hst", events);

    LoadHistoryFile(document, path);

    const QString whole(1000, u'F');
    EXPECT_EQ(list.title(1), whole);
    for (const int subItem : {SubItem::Place, SubItem::Notes, SubItem::Source})
        EXPECT_EQ(list.subItem(1, subItem), whole) << subItem;
    EXPECT_EQ(list.title(2), QString(1000, u'T'));
    EXPECT_EQ(list.subItem(2, SubItem::Place), QString(1000, u'P'));
    EXPECT_EQ(list.subItem(2, SubItem::Notes), QString(1000, u'N'));
    // The source is 999 bytes plus two bytes that each become €: 1001 characters, cut to 1000,
    // leave a single €.
    EXPECT_EQ(list.subItem(2, SubItem::Source), QString(999, u'S') + u'€');
    EXPECT_EQ(list.subItem(2, SubItem::StartDate), u"1851"_s);
    EXPECT_EQ(column(SubItem::Title).last(), u"After"_s);
    EXPECT_EQ(column(SubItem::Place).last(), u"Place"_s);
    EXPECT_EQ(column(SubItem::StartDate).last(), u"1852"_s);

    // One warning covers the whole file, though four texts in row 2 were cut.
    EXPECT_EQ(platform.messageTexts(),
              QStringList{u"Warning: some texts in "_s + path +
                          u" are longer than 1000 characters and are shown shortened. Unless "
                          "they are changed, they are saved whole."_s});
    expectShownAsLoaded(path, "long.hst");

    ASSERT_TRUE(SaveHistoryFile(document, pathOf("saved.hst")));
    const auto saved = readLibraryFile(library, folder.file("saved.hst"));
    ASSERT_EQ(saved.size(), events.size());
    // Unchanged rows are written back with their stored texts, so the cut ones come back at full
    // length.
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(saved[i].title, events[i].title);
        EXPECT_EQ(saved[i].place, events[i].place);
        EXPECT_EQ(saved[i].notes, events[i].notes);
        EXPECT_EQ(saved[i].source, events[i].source);
    }
}

// Stored bytes beside the texts may outgrow the blocks the list shares: an event that keeps two
// long texts is edited in another field and saved with both whole.
TEST_F(LoadHistoryFileTest, LongStoredTextsStayWholeWhenAnotherFieldOfTheirEventIsEdited)
{
    // Both texts run far past 1000, and the notes' leading spaces, which loading trims from the
    // shown text, must also be saved.
    const std::string title(60000, 'T');
    const std::string notes = "  " + std::string(60000, 'N');
    const QString path = writeFile("long.hst", {{title, {1850}, {}, "Place", notes}});
    LoadHistoryFile(document, path);

    // Editing Place alone must not replace the stored title and notes with their shown, shortened
    // forms.
    ASSERT_TRUE(list.setSubItem(1, SubItem::Place, u"Elsewhere"_s));
    ASSERT_TRUE(SaveHistoryFile(document, pathOf("saved.hst")));

    const auto saved = readLibraryFile(library, folder.file("saved.hst"));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].title, title);
    EXPECT_EQ(saved[0].place, "Elsewhere");
    EXPECT_EQ(saved[0].notes, notes);
}

// A text longer than the editor can read whole is saved shortened, and the warning says so.
TEST_F(LoadHistoryFileTest, ATextTooLongToKeepIsSavedShortenedAsTheWarningSays)
{
    // These notes are past what loading keeps whole, so unlike the 1500-byte title above they are
    // saved at the shown 1000 characters, and the warning speaks in the past tense.
    const std::string huge(70000, 'H');
    const QString path = writeFile("huge.hst", {{"Huge", {1850}, {}, "", huge}});

    LoadHistoryFile(document, path);

    EXPECT_EQ(list.subItem(1, SubItem::Notes), QString(1000, u'H'));
    EXPECT_EQ(platform.messageTexts(),
              QStringList{u"Warning: some texts in "_s + path +
                          u" were longer than 1000 characters and have been shortened."_s});
    ASSERT_TRUE(SaveHistoryFile(document, pathOf("saved.hst")));
    EXPECT_EQ(readLibraryFile(library, folder.file("saved.hst"))[0].notes, std::string(1000, 'H'));
}

TEST_F(LoadHistoryFileTest, AFileWithoutEventsIsShownAsLoadedWithAWarning)
{
    const QString path = writeFile("empty.hst", {});
    // Pins the size the writer gives an eventless file, which sets it apart from the three-byte
    // short.hst below.
    ASSERT_EQ(std::filesystem::file_size(folder.file("empty.hst")), 24u);

    LoadHistoryFile(document, path);

    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(platform.messageTexts(), QStringList{u"Warning: "_s + path + u" has no events"_s});
    // The warning is a plain message with only an OK button, under the program's title.
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(platform.messages[0].title, u"Annalex"_s);
    expectShownAsLoaded(path, "empty.hst");
    expectEditStateKept();
}

TEST_F(LoadHistoryFileTest, AFileThatCannotBeReadLeavesAnEmptyListAndDisabledSaving)
{
    // A text file and a three-byte file can be opened but are rejected as non-history files; only
    // the missing file fails to open.
    writeBytes(folder.file("notes.txt"), Bytes{'n', 'o', 't', 'e', 's', '\n'});
    writeBytes(folder.file("short.hst"), Bytes{0x02, 0x54, 0x56});
    struct Case
    {
        const char* name;
        QString message;
        bool keepsPath;
    };
    const Case cases[] = {
        {"missing.hst", u"Error: could not open file %1"_s, false},
        {"notes.txt", u"Error: %1 has no events or is not a Tavorin History file"_s, true},
        {"short.hst", u"Error: %1 has no events or is not a Tavorin History file"_s, true},
    };
    // Each case starts from a filled list and a fresh view, so the emptied list and the single
    // disabled-saving call come from this load alone.
    for (const auto& [name, message, keepsPath] : cases) {
        SCOPED_TRACE(name);
        appendEvents({{.title = u"From before"_s}});
        platform.messages.clear();
        view = {};
        const QString path = pathOf(name);

        // Loading still returns true here, unlike the library failures, which return false.
        EXPECT_TRUE(LoadHistoryFile(document, path));

        EXPECT_EQ(list.count(), 0);
        EXPECT_EQ(platform.messageTexts(), QStringList{message.arg(path)});
        // A file that could be opened stays the current file; one that could not clears it.
        EXPECT_EQ(state.CurrentFile, keepsPath ? path : u""_s);
        EXPECT_TRUE(view.captions.isEmpty());
        EXPECT_TRUE(view.statusTexts.isEmpty());
        EXPECT_EQ(view.saveCommandsEnabled, QList<bool>{false});
        expectEditStateKept();
    }
}

TEST_F(LoadHistoryFileTest, AFileCutShortKeepsTheEventsReadWholeAndSaysHowManyThoseAre)
{
    const std::vector<FileEvent> events = {
        {"First", {1850, 6, 15}, {}, "York", "a note", "a source", "sub"},
        {"Second", {1851}, {1852}, "", "", "", ""},
        {"Third", {1853, 2}, {}, "Leeds", "", "only a source"},
    };
    // Where each event ends: the file of the first k events, less its end marker.
    std::vector<std::uintmax_t> ends;
    // Each prefix file ends with the same two-byte end marker, so its size less two is where that
    // many events end in the full file.
    for (std::size_t k = 1; k <= events.size(); ++k) {
        writeLibraryFile(library, folder.file("part.hst"), {events.begin(), events.begin() + k});
        ends.push_back(std::filesystem::file_size(folder.file("part.hst")) - 2);
    }
    writeLibraryFile(library, folder.file("complete.hst"), events);
    const Bytes complete = readBytes(folder.file("complete.hst"));
    const QString path = pathOf("cut.hst");
    const QStringList titles = {u"First"_s, u"Second"_s, u"Third"_s};

    // From the first length that holds the event count; the end marker is never read.
    for (std::size_t length = 22; length < complete.size(); ++length) {
        SCOPED_TRACE(length);
        writeBytes(folder.file("cut.hst"), Bytes(complete.begin(), complete.begin() + length));
        platform.messages.clear();

        LoadHistoryFile(document, path);

        // Events whose end lies within the cut length count as read: a length between ends[0] and
        // ends[1] leaves only First, with the message "only 1 of 3".
        const auto readWhole = std::count_if(
            ends.begin(), ends.end(), [length](std::uintmax_t end) { return end <= length; });
        EXPECT_EQ(column(SubItem::Title), titles.first(readWhole));
        EXPECT_EQ(state.CurrentFile, path);
        // All three read means no message, even though the end marker is missing.
        if (readWhole == 3) {
            EXPECT_TRUE(platform.messages.isEmpty());
        } else if (readWhole == 0) {
            EXPECT_EQ(platform.messageTexts(),
                      QStringList{u"Error: %1 is damaged: no event could be read."_s.arg(path)});
        } else {
            EXPECT_EQ(
                platform.messageTexts(),
                QStringList{
                    u"Error: %1 is damaged: only %2 of 3 events could be read."_s.arg(path).arg(
                        readWhole)});
        }
    }
    // The last pass dropped only the final byte, so all three events are loaded and their optional
    // fields come back as written.
    EXPECT_EQ(column(SubItem::Notes), (QStringList{u"a note"_s, u""_s, u""_s}));
    EXPECT_EQ(column(SubItem::Source), (QStringList{u"a source"_s, u""_s, u"only a source"_s}));
}

TEST_F(LoadHistoryFileTest, AFileCutInsideItsHeaderIsReportedAsDamaged)
{
    writeLibraryFile(library, folder.file("whole.hst"), {{"First", {1850}}});
    const Bytes complete = readBytes(folder.file("whole.hst"));
    const QString path = pathOf("cut.hst");
    // Every length from 4 up to the 22 bytes that hold the event count cuts the header, and each
    // gives the no-event damage message with an empty list.
    for (std::size_t length = 4; length < 22; ++length) {
        SCOPED_TRACE(length);
        writeBytes(folder.file("cut.hst"), Bytes(complete.begin(), complete.begin() + length));
        platform.messages.clear();

        LoadHistoryFile(document, path);

        EXPECT_EQ(list.count(), 0);
        EXPECT_EQ(platform.messageTexts(),
                  QStringList{u"Error: %1 is damaged: no event could be read."_s.arg(path)});
    }
}

TEST_F(LoadHistoryFileTest, AnEventWithAWrongClassTagIsReadAsUsual)
{
    writeLibraryFile(library, folder.file("one.hst"), {{"First", {1850}}});
    // The file of one event, less its end marker, gives the offset where the second event begins
    // in two.hst.
    const auto secondEventStart = std::filesystem::file_size(folder.file("one.hst")) - 2;
    writeLibraryFile(library, folder.file("two.hst"),
                     {{"First", {1850}}, {"Second", {1851}, {}, "York"}});
    Bytes bytes = readBytes(folder.file("two.hst"));
    // Guards the offset: it must land on the byte the writer put there before that byte is
    // changed.
    ASSERT_EQ(bytes[secondEventStart], 0x01);
    bytes[secondEventStart] = 0x02;
    writeBytes(folder.file("two.hst"), bytes);

    LoadHistoryFile(document, pathOf("two.hst"));

    EXPECT_EQ(column(SubItem::Title), (QStringList{u"First"_s, u"Second"_s}));
    EXPECT_EQ(column(SubItem::Place), (QStringList{u""_s, u"York"_s}));
    EXPECT_TRUE(platform.messages.isEmpty());
}

TEST_F(LoadHistoryFileTest, TheLibrarysNoticeOfADamagedFirstNoteIsShownAsAMessage)
{
    writeLibraryFile(library, folder.file("note.hst"), {{"First", {1850}, {}, "", "note"}});
    Bytes bytes = readBytes(folder.file("note.hst"));
    // Finds the note's tagged header so that one byte inside it can be changed.
    const Bytes noteTag = {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'C', 'N', 'o', 't', 'e'};
    const auto tag = std::search(bytes.begin(), bytes.end(), noteTag.begin(), noteTag.end());
    ASSERT_NE(tag, bytes.end());
    tag[6] = 'X';
    writeBytes(folder.file("note.hst"), bytes);

    LoadHistoryFile(document, pathOf("note.hst"));

    ASSERT_FALSE(platform.messages.isEmpty());
    // The library's own notice comes through as the first message with its own title, and loading
    // still keeps the row but drops the note.
    EXPECT_EQ(platform.messages[0].text, u"FIRST_NOTE_HEADER mismatch"_s);
    EXPECT_EQ(platform.messages[0].title, u"Note field error"_s);
    EXPECT_EQ(column(SubItem::Title).value(0), u"First"_s);
    EXPECT_EQ(column(SubItem::Notes).value(0), u""_s);
}

} // namespace
