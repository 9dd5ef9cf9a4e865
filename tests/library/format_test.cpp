// The bytes the library writes and how it reads them back: header, strings, dates, notes.
#include "history_files.h"

#include <algorithm>
#include <climits>

namespace {

// Each test writes to one file path inside the fixture's temporary folder; dir_ belongs to the
// base class, so it exists before this member is initialised.
class FormatTest : public ChronelTest
{
protected:
    const std::string path_ = dir_.file("history.hst");
};

// Where the title's length prefix lies in a file whose first event has an empty title, and
// where its start date follows.
constexpr std::size_t kFirstTitleOffset = 22 + 12;
// The 22 bytes are the header of a file with empty header text (4 signature, 15 reserved, 1 text
// prefix, 2 count), and the 12 bytes are the first event's class tag; one byte of empty-title
// prefix then leads to the start date.
constexpr std::size_t kFirstStartDateOffset = kFirstTitleOffset + 1;

// Both ends are clamped to the data, so a file shorter than expected gives a shorter slice that
// fails the comparison instead of reading past the end.
Bytes slice(const Bytes& bytes, std::size_t offset, std::size_t size)
{
    const std::size_t begin = std::min(offset, bytes.size());
    const std::size_t end = std::min(offset + size, bytes.size());
    return Bytes(bytes.begin() + begin, bytes.begin() + end);
}

// Letters cycle from a to z, so texts of any length stay printable and are not one repeated byte.
std::string patternText(std::size_t length)
{
    std::string text(length, ' ');
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

TEST_F(FormatTest, AFileWithoutEventsIsTwentyFourBytes)
{
    ASSERT_EQ(writeHistoryFile(path_, {}), 0);
    // 4 signature + 15 reserved + 1 empty header text + 2 count + 2 end marker = 24 bytes.
    const Bytes expected = {
        0x02, 0x54, 0x56, 0x01,                                  // signature
        0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // reserved
        0x00,                                                    // header text
        0x00, 0x00,                                              // event count
        0x00, 0x00,                                              // end marker
    };
    EXPECT_EQ(readBytes(path_), expected);

    const ReadBack back = readHistoryFile(path_);
    EXPECT_EQ(back.count, 0);
    EXPECT_EQ(back.closeResult, 0);
}

TEST_F(FormatTest, OneEventIsStoredFieldByField)
{
    const HistoryEvent battle{"Battle", {1850, 6, 15}, {1850, 6, 16}, "York"};
    ASSERT_EQ(writeHistoryFile(path_, {battle}), 0);

    // The first event brings its class tag: 0xFFFF, a 16-bit 1, the 16-bit length 6 and the class
    // name. Each date is a little-endian 32-bit day number followed by a type byte and a qualifier
    // byte: -18095 is 0xFFFFB951, stored as 51 B9 FF FF, then 00 00.
    const Bytes expected = {
        0x02, 0x54, 0x56, 0x01,                                                    // signature
        0,    0,    0,    0,    0,    0,    0,   0,   0,   0,   0,   0,   0, 0, 0, // reserved
        0x00,                                                                      // header text
        0x01, 0x00,                                                                // event count
        0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00, 'C', 'E', 'v', 'e', 'n', 't', // new event class
        0x06, 'B',  'a',  't',  't',  'l',  'e',                          // title
        0x51, 0xB9, 0xFF, 0xFF, 0x00, 0x00,                               // day -18095
        0x52, 0xB9, 0xFF, 0xFF, 0x00, 0x00,                               // day -18094
        0x04, 'Y',  'o',  'r',  'k',                                      // place
        0,    0,    0,    0,    0,    0,    0,   0,                       // reserved
        0x00, 0x00,                                                       // no note
        0x00, 0x00,                                                       // end marker
    };
    EXPECT_EQ(readBytes(path_), expected);

    const ReadBack back = readHistoryFile(path_);
    EXPECT_EQ(back.count, 1);
    EXPECT_EQ(back.nextEventResults, std::vector<int32_t>{0});
    EXPECT_EQ(back.events, std::vector<HistoryEvent>{battle});
    EXPECT_EQ(back.closeResult, 0);
}

// Lengths up to 254 take one byte. From 255, the byte 0xFF is followed by a 16-bit length. From
// 65534, where that 16-bit value would be 0xFFFE or 0xFFFF, the 16-bit 0xFFFF is followed by a
// 32-bit length: 100000 is 0x000186A0, stored as A0 86 01 00.
TEST_F(FormatTest, LengthPrefixesChangeFormAtTheirThresholds)
{
    struct Case
    {
        std::size_t length;
        Bytes prefix;
    };
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {511, {0xFF, 0xFF, 0x01}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {100000, {0xFF, 0xFF, 0xFF, 0xA0, 0x86, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text = patternText(c.length);
        const GuardedMemory written(c.length + 1);
        char next[] = "next";
        ASSERT_EQ(write_Chronel(path_.c_str()), 1);
        EXPECT_EQ(Chronel_writeEventString(written.copy(text)), static_cast<int32_t>(c.length));
        // A second short string follows, so the read below shows that reading resumes at the byte
        // right after the long text.
        Chronel_writeEventString(next);
        ASSERT_EQ(close_ChronelOut(), 0);
        EXPECT_EQ(readBytes(path_), join({fileHeader(0), c.prefix, textBytes(text),
                                          shortString("next"), kEndMarker}));

        // The file counts no events; its strings are read straight after the count.
        const auto size = static_cast<int32_t>(c.length + 1);
        const GuardedMemory read(c.length + 1);
        // fnChronel returns the event count, 0 for this file, yet the strings can still be read in
        // order with Chronel_getEventString.
        ASSERT_EQ(fnChronel(path_.c_str()), 0);
        EXPECT_EQ(Chronel_getEventString(read.tail(size), size), static_cast<int32_t>(c.length));
        EXPECT_EQ(read.tail(size), text);
        char following[8] = {};
        EXPECT_EQ(Chronel_getEventString(following, sizeof following), 4);
        EXPECT_STREQ(following, "next");
        EXPECT_EQ(close_Chronel(), 0);
    }
}

// Only trailing 0x20 bytes are cut, and they are cut in the caller's own buffer: tabs, line ends,
// leading spaces and byte 0xA0 stay. The return value is the stored length.
TEST_F(FormatTest, TrailingSpacesAreCutInTheCallersText)
{
    struct Case
    {
        std::string text;
        std::string trimmed;
    };
    const Case cases[] = {
        {"Battle   ", "Battle"},
        {"   ", ""},
        {"", ""},
        {"tab\t", "tab\t"},
        {"lines\r\n", "lines\r\n"},
        {"  leading", "  leading"},
        {"in side  ", "in side"},
        {"nbsp\xA0", "nbsp\xA0"},
    };
    Bytes expected = fileHeader(0);
    ASSERT_EQ(write_Chronel(path_.c_str()), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const GuardedMemory memory(c.text.size() + 1);
        char* text = memory.copy(c.text);
        EXPECT_EQ(Chronel_writeEventString(text), static_cast<int32_t>(c.trimmed.size()));
        // Each space cut off becomes a NUL.
        const std::string cut(c.text.size() - c.trimmed.size(), '\0');
        EXPECT_EQ(std::string(text, c.text.size()), c.trimmed + cut);
        // Each expected string takes a one-byte length, since every trimmed text here is short.
        expected = join({expected, shortString(c.trimmed)});
    }
    ASSERT_EQ(close_ChronelOut(), 0);
    EXPECT_EQ(readBytes(path_), join({expected, kEndMarker}));
}

// Each of the three texts is trimmed in place. A note is written only when at least one trimmed
// text is left; otherwise the event stores the two zero bytes of an empty note list. In the second
// case all three texts are spaces, so no note is stored.
TEST_F(FormatTest, NoteTextsAreTrimmedTogetherAndDecideTheNoteCount)
{
    struct Case
    {
        std::string notes, source, subTag;
        std::string trimmedNotes, trimmedSource, trimmedSubTag;
    };
    const Case cases[] = {
        {"", "", "", "", "", ""},
        {"   ", " ", "  ", "", "", ""},
        {"  ", "Source  ", "", "", "Source", ""},
        {"Notes\r\n  ", "  ", "Sub ", "Notes\r\n", "", "Sub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notes + "|" + c.source + "|" + c.subTag);
        const GuardedMemory notesMemory(c.notes.size() + 1), sourceMemory(c.source.size() + 1),
            subTagMemory(c.subTag.size() + 1);
        char* notes = notesMemory.copy(c.notes);
        char* source = sourceMemory.copy(c.source);
        char* subTag = subTagMemory.copy(c.subTag);
        char empty[] = "";
        ASSERT_EQ(write_Chronel(path_.c_str()), 1);
        Chronel_writeNextEvent();
        Chronel_writeEventName(empty);
        // The arguments are year, month, day, type and qualifier; with type 6 the stored day
        // number is 0, as the date cases below also show.
        Chronel_writeEventDate(0, 0, 0, 6, 0);
        Chronel_writeEventDate(0, 0, 0, 6, 0);
        Chronel_writeEventPlace(empty);
        EXPECT_EQ(Chronel_writeEventNote(notes, source, subTag), 0);
        ASSERT_EQ(close_ChronelOut(), 0);

        EXPECT_STREQ(notes, c.trimmedNotes.c_str());
        EXPECT_STREQ(source, c.trimmedSource.c_str());
        EXPECT_STREQ(subTag, c.trimmedSubTag.c_str());
        const bool hasNote = !(c.trimmedNotes + c.trimmedSource + c.trimmedSubTag).empty();
        const Bytes noteList =
            hasNote ? noteBytes(kNoteNewClassTag, c.trimmedNotes, c.trimmedSource, c.trimmedSubTag)
                    : kNoNote;
        EXPECT_EQ(readBytes(path_), join({fileHeader(1),
                                          eventBytes(kEventNewClassTag, "", storedDate(0, 6, 0),
                                                     storedDate(0, 6, 0), "", noteList),
                                          kEndMarker}));
    }
}

// Qualifier 1 keeps year and month and stores the 15th. Qualifier 2 keeps only the year and stores
// 30 June, whatever day or month was given. A missing day or month chooses that qualifier by
// itself, and reading back zeroes the parts it drops. Qualifiers above 2 are stored and read as
// given. Types 6, 7 and 8 store day number 0 and read back no date, while type 3 keeps its date.
// Year 0 alone gives 30 June of year 0, day -693778.
TEST_F(FormatTest, DatesAreStoredAndReadByQualifierAndType)
{
    struct Case
    {
        EventDate written;
        int32_t dayNumber;
        unsigned char storedQualifier;
        EventDate readBack;
    };
    const Case cases[] = {
        {{1850, 6, 15, 0, 0}, -18095, 0, {1850, 6, 15, 0, 0}}, // exact date
        {{1850, 6, 0, 0, 0}, -18095, 1, {1850, 6, 0, 0, 1}},   // without a day: the 15th
        {{1850, 0, 12, 0, 0}, -18080, 2, {1850, 0, 0, 0, 2}},  // without a month: 30 June
        {{0, 0, 0, 0, 0}, -693778, 2, {0, 0, 0, 0, 2}},        // no date at all
        {{1850, 2, 30, 0, 0}, -18200, 0, {1850, 3, 2, 0, 0}},  // a day past the month's end
        {{1850, 6, 20, 0, 1}, -18095, 1, {1850, 6, 0, 0, 1}},  // qualifier 1 given
        {{1850, 3, 20, 0, 2}, -18080, 2, {1850, 0, 0, 0, 2}},  // qualifier 2 given
        {{1850, 6, 15, 0, 9}, -18095, 9, {1850, 6, 15, 0, 9}}, // an unknown qualifier
        {{1850, 6, 15, 3, 0}, -18095, 0, {1850, 6, 15, 3, 0}}, // a dated type
        {{1850, 6, 15, 7, 0}, 0, 0, {0, 0, 0, 7, 0}},          // undated types
        {{1850, 6, 0, 7, 0}, 0, 0, {0, 0, 0, 7, 0}},
        {{1850, 0, 0, 6, 2}, 0, 2, {0, 0, 0, 6, 2}},
        {{2000, 1, 1, 8, 1}, 0, 1, {0, 0, 0, 8, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.written));
        ASSERT_EQ(writeHistoryFile(path_, {{"", c.written}}), 0);
        // Only the six stored date bytes of the first event are compared, at the offset worked out
        // for an empty title.
        EXPECT_EQ(slice(readBytes(path_), kFirstStartDateOffset, 6),
                  storedDate(c.dayNumber, c.written.type, c.storedQualifier));
        const ReadBack back = readHistoryFile(path_);
        ASSERT_EQ(back.events.size(), 1u);
        EXPECT_EQ(back.events[0].start, c.readBack);
    }
}

// Files written elsewhere are read by the same rules. Qualifier 1 drops the day and 2 drops the
// day and month, while other qualifiers such as 200 keep the full date. Types 6 and 7 give no date
// whatever the stored day, and type 5 keeps it. The lowest day number reads as 20 June of year
// -5877711.
TEST_F(FormatTest, StoredDatesOfOtherProgramsAreReadByTheirTypeAndQualifier)
{
    struct Case
    {
        Bytes stored;
        EventDate readBack;
    };
    const Case cases[] = {
        {storedDate(36526, 0, 0), {2000, 1, 1, 0, 0}},
        {storedDate(36526, 0, 1), {2000, 1, 0, 0, 1}},
        {storedDate(36526, 0, 2), {2000, 0, 0, 0, 2}},
        {storedDate(36526, 0, 200), {2000, 1, 1, 0, 200}},
        {storedDate(36526, 6, 0), {0, 0, 0, 6, 0}},
        {storedDate(-304324, 7, 2), {0, 0, 0, 7, 2}},
        {storedDate(-304324, 5, 0), {1066, 10, 14, 5, 0}},
        {storedDate(INT32_MIN, 0, 0), {-5877711, 6, 20, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.readBack));
        writeBytes(path_,
                   join({fileHeader(1), eventBytes(kEventNewClassTag, "T", c.stored, c.stored, "P"),
                         kEndMarker}));
        const ReadBack back = readHistoryFile(path_);
        ASSERT_EQ(back.events.size(), 1u);
        EXPECT_EQ(back.events[0].start, c.readBack);
        EXPECT_EQ(back.events[0].end, c.readBack);
        EXPECT_EQ(back.events[0].place, "P");
        EXPECT_EQ(back.closeResult, 0);
    }
}

// Written texts that cannot be mistaken for any other bytes of the file.
std::string noteText(int event)
{
    return "note#" + std::to_string(event) + "#";
}

// The first note in a file writes a new class tag, and each later note writes the 16-bit value
// 0x8000 plus a number. In these cases that number is 1 for the event class, the next for each
// event up to the first with a note, and the next again for the note class. With 5 events and
// notes on 4 and 5, the events take 2 to 5 and the note class 6, stored as 06 80. With 255 events
// the note class is 256, stored as 00 81.
TEST_F(FormatTest, LaterNotesReferToTheClassOfTheFirstNote)
{
    struct Case
    {
        int eventCount;
        std::vector<int> eventsWithNotes; // counted from 1
        std::vector<Bytes> noteTags;
    };
    // Run in one process, the cases also show that every file numbers its classes afresh.
    const Case cases[] = {
        {3, {1, 2, 3}, {kNoteNewClassTag, {0x03, 0x80}, {0x03, 0x80}}},
        {5, {4, 5}, {kNoteNewClassTag, {0x06, 0x80}}},
        {4, {3, 4}, {kNoteNewClassTag, {0x05, 0x80}}},
        {255, {254, 255}, {kNoteNewClassTag, {0x00, 0x81}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eventCount);
        std::vector<HistoryEvent> events(c.eventCount);
        for (const int event : c.eventsWithNotes)
            events[event - 1].notes = noteText(event);
        ASSERT_EQ(writeHistoryFile(path_, events), 0);

        const Bytes bytes = readBytes(path_);
        // The event class tag lies twelve bytes before the first title, and every file here begins
        // it afresh.
        EXPECT_EQ(slice(bytes, kFirstTitleOffset - 12, 12), kEventNewClassTag);
        for (std::size_t i = 0; i < c.eventsWithNotes.size(); ++i) {
            const int event = c.eventsWithNotes[i];
            SCOPED_TRACE(event);
            const Bytes notes = shortString(noteText(event));
            const auto found = std::search(bytes.begin(), bytes.end(), notes.begin(), notes.end());
            ASSERT_NE(found, bytes.end());
            const Bytes& tag = c.noteTags[i];
            // The tag lies just before the note's text, and before the tag comes a 16-bit 1, where
            // an event without a note stores 00 00.
            const auto tagOffset = static_cast<std::size_t>(found - bytes.begin()) - tag.size();
            EXPECT_EQ(slice(bytes, tagOffset - 2, 2 + tag.size()), join({{0x01, 0x00}, tag}));
        }

        const ReadBack back = readHistoryFile(path_);
        ASSERT_EQ(back.events.size(), events.size());
        for (const int event : c.eventsWithNotes)
            EXPECT_EQ(back.events[event - 1].notes, noteText(event));
    }
}

// Header texts of any length are skipped in any length form, including the 16-bit and 32-bit forms
// used for lengths the one-byte form could hold. Reserved bytes are ignored whatever their fill.
TEST_F(FormatTest, HeaderTextsAndReservedBytesOfOtherProgramsAreSkipped)
{
    struct Case
    {
        const char* name;
        Bytes headerText;
        unsigned char reservedFill;
    };
    const Case cases[] = {
        {"empty", {0x00}, 0x00},
        {"254 bytes", join({{0xFE}, Bytes(254, 'h')}), 0xA5},
        {"1000 bytes", join({{0xFF, 0xE8, 0x03}, Bytes(1000, 'h')}), 0xA5},
        {"10 bytes in the 16-bit form", join({{0xFF, 0x0A, 0x00}, Bytes(10, 'h')}), 0xFF},
        {"65534 bytes in the 16-bit form", join({{0xFF, 0xFE, 0xFF}, Bytes(65534, 'h')}), 0x00},
        {"10 bytes in the 32-bit form",
         join({{0xFF, 0xFF, 0xFF, 0x0A, 0x00, 0x00, 0x00}, Bytes(10, 'h')}), 0x00},
    };
    const std::vector<HistoryEvent> expected = {
        {"First", {1850, 6, 15}, {1850, 6, 16}, "York", "n1", "s1", "t1"},
        {"Second", {2000, 1, 1}, {2000, 1, 1}, "Paris", "n2", "s2", "t2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned char fill = c.reservedFill;
        // Later note tags are not compared, so another program's numbering reads as well.
        writeBytes(
            path_,
            join({fileHeader(2, c.headerText, fill),
                  eventBytes(kEventNewClassTag, "First", storedDate(-18095, 0, 0),
                             storedDate(-18094, 0, 0), "York",
                             noteBytes(kNoteNewClassTag, "n1", "s1", "t1", fill), fill),
                  eventBytes(kEventClassTag, "Second", storedDate(36526, 0, 0),
                             storedDate(36526, 0, 0), "Paris",
                             noteBytes(littleEndian16(0x8099), "n2", "s2", "t2", fill), fill),
                  kEndMarker}));
        const ReadBack back = readHistoryFile(path_);
        EXPECT_EQ(back.count, 2);
        EXPECT_EQ(back.nextEventResults, (std::vector<int32_t>{0, 0}));
        EXPECT_EQ(back.events, expected);
        EXPECT_EQ(back.closeResult, 0);
    }
}

// A buffer of size n receives at most n - 1 bytes and a NUL, and never more than the 1500 bytes
// stored. Sizes of 0 or below receive nothing and return 0. The start date read afterwards shows
// that the reader moved past the whole title, whatever was cut.
TEST_F(FormatTest, TextsAreCutToTheCallersBuffer)
{
    struct Case
    {
        int32_t size;
        int32_t stored; // the bytes stored before the NUL; none at all for sizes below 1
    };
    const Case cases[] = {{1000, 999},  {1, 0}, {1500, 1499}, {1501, 1500},
                          {4096, 1500}, {0, 0}, {-1, 0},      {INT32_MIN, 0}};
    const std::string title = patternText(1500);
    ASSERT_EQ(writeHistoryFile(path_, {{title, {1850, 6, 15}}}), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // The buffer ends at a guard page, so a single byte stored past size faults.
        const GuardedMemory memory(std::max(c.size, 0));
        char* buffer = memory.tail(c.size);
        ASSERT_EQ(fnChronel(path_.c_str()), 1);
        ASSERT_EQ(Chronel_getNextEvent(), 0);
        EXPECT_EQ(Chronel_getEventName(buffer, c.size), c.stored);
        if (c.size > 0) {
            EXPECT_EQ(std::string(buffer), title.substr(0, c.stored));
        }
        EventDate start;
        Chronel_getEventDate(&start.year, &start.month, &start.day, &start.type, &start.qualifier);
        EXPECT_EQ(start, (EventDate{1850, 6, 15}));
        EXPECT_EQ(close_Chronel(), 0);
    }
}

TEST_F(FormatTest, NoteTextsAreCutToTheirOwnBuffers)
{
    ASSERT_EQ(writeHistoryFile(
                  path_, {{"First", {}, {}, "Place", "Notes text", "Source", "Sub"}, {"Second"}}),
              0);
    // fnChronel returns the number of events, here 2.
    ASSERT_EQ(fnChronel(path_.c_str()), 2);
    ASSERT_EQ(Chronel_getNextEvent(), 0);
    char text[16];
    EventDate date;
    Chronel_getEventName(text, sizeof text);
    Chronel_getEventDate(&date.year, &date.month, &date.day, &date.type, &date.qualifier);
    Chronel_getEventDate(&date.year, &date.month, &date.day, &date.type, &date.qualifier);
    Chronel_getEventPlace(text, sizeof text);
    // With buffers of 6, 0 and 1 bytes, the notes keep five characters and the NUL, the source
    // gets nothing, and the sub tag gets only a NUL.
    const GuardedMemory notes(6), source(0), subTag(1);
    EXPECT_EQ(Chronel_getEventNote(notes.tail(6), 6, source.tail(0), 0, subTag.tail(1), 1), 0);
    EXPECT_STREQ(notes.tail(6), "Notes");
    EXPECT_STREQ(subTag.tail(1), "");

    ASSERT_EQ(Chronel_getNextEvent(), 0);
    // The second event reads correctly, so the cut note texts were still skipped in full.
    EXPECT_EQ(EventReader(16).readFields().title, "Second");
    EXPECT_EQ(close_Chronel(), 0);
}

} // namespace
