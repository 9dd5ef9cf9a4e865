// The calls that give and take every stored byte: header text and reserved bytes, dates as
// stored, the reserved bytes after the place and after the note.
#include "history_files.h"

#include <array>

namespace {

// Fixture whose path_ names the one history file each test here writes and then reads back.
class StoredBytesTest : public ChronelTest
{
protected:
    const std::string path_ = dir_.file("history.hst");
};

using Reserved15 = std::array<unsigned char, CHRONEL_RESERVED_HEADER_SIZE>;

// Returns at most `size` leading bytes. The min keeps a file shorter than the expected header from
// running the iterator past its end, so the comparison fails instead: a 3-byte file asked for 10
// bytes gives those 3.
Bytes firstBytes(const Bytes& bytes, std::size_t size)
{
    return Bytes(bytes.begin(),
                 bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes.size())));
}

// The header in each form of its length prefix; NUL bytes are part of the text.
TEST_F(StoredBytesTest, HeaderTextsAndReservedBytesAreWrittenAndReadWhole)
{
    // Each length is paired with the exact prefix bytes expected before the text. 0, 254, 255 and
    // 65534 reach every form the prefix takes.
    const std::pair<std::size_t, Bytes> prefixes[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    };
    // Reserved bytes get distinct values counting up from 0xF0, so a swapped, shifted or dropped
    // byte shows in the comparison.
    Reserved15 reserved;
    for (std::size_t i = 0; i < reserved.size(); ++i)
        reserved[i] = static_cast<unsigned char>(0xF0 + i);
    for (const auto& [length, prefix] : prefixes) {
        SCOPED_TRACE(length);
        // A NUL in the middle (index 127 for length 254) proves that the stored length, not a
        // terminator, bounds the text on both write and read.
        std::string text(length, 'h');
        if (length > 0)
            text[length / 2] = '\0';
        // The Ex writer takes the header text with its explicit length and the reserved bytes. It
        // returns 1 once the file is open.
        ASSERT_EQ(write_ChronelEx(path_.c_str(), text.data(), static_cast<int32_t>(length),
                                  reserved.data()),
                  1);
        // One event follows the header, so the file's count is 1 and reading it back shows whether
        // the reader skipped the header text by its full length.
        Chronel_writeNextEvent();
        char title[] = "Only";
        Chronel_writeEventName(title);
        Chronel_writeEventDate(1850, 6, 15, 0, 0);
        Chronel_writeEventDate(1850, 6, 15, 0, 0);
        // The one empty string serves as the place and as all three note texts.
        char place[] = "";
        Chronel_writeEventPlace(place);
        Chronel_writeEventNote(place, place, place);
        ASSERT_EQ(close_ChronelOut(), 0);

        // Expected leading bytes: signature, the reserved bytes, the length prefix, the text, then
        // the event count 1 as two little-endian bytes.
        const Bytes header = join({kSignature, Bytes(reserved.begin(), reserved.end()), prefix,
                                   textBytes(text), littleEndian16(1)});
        // Only the header's length of the file is compared, so the event bytes do not enter this
        // check.
        EXPECT_EQ(firstBytes(readBytes(path_), header.size()), header);

        ASSERT_EQ(fnChronel(path_.c_str()), 1) << "the count is found behind the header text";
        // One byte more than the text, so the text and its terminating NUL fit. The 'x' fill shows
        // a terminator that was never written.
        std::vector<char> whole(length + 1, 'x');
        Reserved15 readReserved{};
        // The call returns the whole stored length and copies the reserved bytes.
        EXPECT_EQ(Chronel_getHeader(whole.data(), static_cast<int32_t>(whole.size()),
                                    readReserved.data()),
                  static_cast<int32_t>(length));
        EXPECT_EQ(std::string(whole.data(), length), text);
        EXPECT_EQ(whole[length], '\0');
        EXPECT_EQ(readReserved, reserved);
        // A short buffer takes what fits and learns the whole length.
        char cut[4] = {'x', 'x', 'x', 'x'};
        // A 4-byte buffer takes 3 text bytes and a NUL, or just the NUL when the text is empty.
        // The return value is still the full length.
        EXPECT_EQ(Chronel_getHeader(cut, sizeof cut, nullptr), static_cast<int32_t>(length));
        EXPECT_EQ(std::string(cut, std::min<std::size_t>(length, 3)), text.substr(0, 3));
        EXPECT_EQ(cut[std::min<std::size_t>(length, 3)], '\0');
        // Reading the event's title proves the read position sits right after the header.
        Chronel_getNextEvent();
        EXPECT_EQ(EventReader().readFields().title, "Only");
        EXPECT_EQ(close_Chronel(), 0);
    }
    // After close_Chronel no session is open, so the header cannot be read.
    EXPECT_EQ(Chronel_getHeader(nullptr, 0, nullptr), CHRONEL_NO_SESSION);
}

TEST_F(StoredBytesTest, DatesAndReservedBytesAreWrittenAsGivenAndReadAsStored)
{
    // Eight distinct place bytes. The note bytes are zero except the last, so a single nonzero
    // byte must be enough to keep a note.
    const std::array<unsigned char, 8> afterPlace{1, 2, 3, 4, 5, 6, 7, 8};
    const std::array<unsigned char, 4> afterNote{0, 0, 0, 9};
    ASSERT_EQ(write_Chronel(path_.c_str()), 1);
    char empty[] = "";
    char title[] = "Raw";
    EXPECT_EQ(Chronel_writeNextEvent(), 0);
    Chronel_writeEventName(title);
    // 3 June 1850 under qualifier 1, and a type 7 date with a day number of its own.
    EXPECT_EQ(Chronel_writeEventDateRaw(-18107, 0, 1), 0);
    // A type 7 date with qualifier 255 and its own day number is written exactly as given.
    EXPECT_EQ(Chronel_writeEventDateRaw(12345, 7, 255), 0);
    EXPECT_EQ(Chronel_writeEventPlaceEx(empty, afterPlace.data()), 0);
    // Reserved bytes alone keep a note whose texts are empty.
    EXPECT_EQ(Chronel_writeEventNoteEx(empty, empty, empty, afterNote.data()), 0);
    Chronel_writeNextEvent();
    Chronel_writeEventName(title);
    // The second event uses qualifier 2 and an all-zero date.
    Chronel_writeEventDateRaw(-18107, 0, 2);
    Chronel_writeEventDateRaw(0, 0, 0);
    // With nullptr as its reserved bytes, the place is followed by eight zero bytes in the file.
    Chronel_writeEventPlaceEx(empty, nullptr);
    // All-zero reserved bytes with empty texts write no note record; the expected bytes show
    // kNoNote here.
    const std::array<unsigned char, 4> zeros{};
    Chronel_writeEventNoteEx(empty, empty, empty, zeros.data());
    ASSERT_EQ(close_ChronelOut(), 0);

    // The first event and the first note carry the new-class tags and the second event carries the
    // plain event tag. Each date is stored as given.
    EXPECT_EQ(readBytes(path_), join({fileHeader(2),
                                      kEventNewClassTag,
                                      shortString("Raw"),
                                      storedDate(-18107, 0, 1),
                                      storedDate(12345, 7, 255),
                                      shortString(""),
                                      Bytes(afterPlace.begin(), afterPlace.end()),
                                      {0x01, 0x00},
                                      kNoteNewClassTag,
                                      {0x00, 0x00, 0x00},
                                      Bytes(afterNote.begin(), afterNote.end()),
                                      kEventClassTag,
                                      shortString("Raw"),
                                      storedDate(-18107, 0, 2),
                                      storedDate(0, 0, 0),
                                      shortString(""),
                                      Bytes(8, 0),
                                      kNoNote,
                                      kEndMarker}));

    ASSERT_EQ(fnChronel(path_.c_str()), 2);
    Chronel_getNextEvent();
    char text[16];
    Chronel_getEventName(text, sizeof text);
    // Sentinels show that each output is written, not left as it was.
    int32_t year = -1, month = -1, day = -1, dayNumber = 0;
    unsigned char type = 0, qualifier = 0;
    EXPECT_EQ(Chronel_getEventDateEx(&year, &month, &day, &type, &qualifier, &dayNumber), 0);
    // Under qualifier 1 the date reads back with year and month and a day of 0, while dayNumber
    // returns the stored -18107.
    EXPECT_EQ(EventDate(year, month, day, type, qualifier), EventDate(1850, 6, 0, 0, 1));
    EXPECT_EQ(dayNumber, -18107);
    EXPECT_EQ(Chronel_getEventDateEx(&year, &month, &day, &type, &qualifier, &dayNumber), 0);
    // The type 7 date reads back with year, month and day all 0, and its day number unchanged.
    EXPECT_EQ(EventDate(year, month, day, type, qualifier), EventDate(0, 0, 0, 7, 255));
    EXPECT_EQ(dayNumber, 12345);
    std::array<unsigned char, 8> readAfterPlace{};
    EXPECT_EQ(Chronel_getEventPlaceEx(text, sizeof text, readAfterPlace.data()), 0);
    EXPECT_EQ(readAfterPlace, afterPlace);
    std::array<unsigned char, 4> readAfterNote{};
    // One buffer takes all three texts because only the reserved bytes are checked here.
    EXPECT_EQ(Chronel_getEventNoteEx(text, sizeof text, text, sizeof text, text, sizeof text,
                                     readAfterNote.data()),
              0);
    EXPECT_EQ(readAfterNote, afterNote);
    // The second event has no note: its reserved bytes read as zeros.
    Chronel_getNextEvent();
    Chronel_getEventName(text, sizeof text);
    // Null outputs let the reader step past the dates while keeping the call order: name, two
    // dates, place, then note.
    Chronel_getEventDateEx(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Chronel_getEventDateEx(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Chronel_getEventPlaceEx(text, sizeof text, nullptr);
    // Prefilled with 0xAA, so reading zeros proves the call wrote them for an event without a
    // note.
    readAfterNote.fill(0xAA);
    EXPECT_EQ(Chronel_getEventNoteEx(text, sizeof text, text, sizeof text, text, sizeof text,
                                     readAfterNote.data()),
              0);
    EXPECT_EQ(readAfterNote, zeros);
    EXPECT_EQ(close_Chronel(), 0);
}

// Texts go back exactly as given: outer blanks, NUL bytes, and a note record of empty texts.
TEST_F(StoredBytesTest, RawTextsAreWrittenExactlyAndTheirStoredLengthsAndNoteRecordsRead)
{
    // Built with an explicit length of 18 so the embedded NUL and the outer blanks stay in the
    // string.
    const std::string title("  Title\0with NUL  ", 18);
    const std::string place = " York ";
    const std::string notes("a\0b   ", 6);
    ASSERT_EQ(write_Chronel(path_.c_str()), 1);
    Chronel_writeNextEvent();
    // The raw name writer returns the number of bytes it stored: 18, including the NUL.
    EXPECT_EQ(Chronel_writeEventNameRaw(title.data(), static_cast<int32_t>(title.size())), 18);
    Chronel_writeEventDateRaw(0, 0, 0);
    Chronel_writeEventDateRaw(0, 0, 0);
    EXPECT_EQ(Chronel_writeEventPlaceRaw(place.data(), static_cast<int32_t>(place.size()), nullptr),
              6);
    // The last argument asks for a note record. A nullptr text of length 0 is stored as empty, and
    // nullptr reserved bytes are written as zeros.
    EXPECT_EQ(Chronel_writeEventNoteRaw(notes.data(), 6, " ", 1, nullptr, 0, nullptr, 1), 0);
    Chronel_writeNextEvent();
    // A nullptr name of length 0 is stored as an empty short string.
    Chronel_writeEventNameRaw(nullptr, 0);
    Chronel_writeEventDateRaw(0, 0, 0);
    Chronel_writeEventDateRaw(0, 0, 0);
    Chronel_writeEventPlaceRaw("", 0, nullptr);
    // A note record of empty texts, then none at all whatever texts are given.
    EXPECT_EQ(Chronel_writeEventNoteRaw("", 0, "", 0, "", 0, nullptr, 1), 0);
    Chronel_writeNextEvent();
    Chronel_writeEventNameRaw("", 0);
    Chronel_writeEventDateRaw(0, 0, 0);
    Chronel_writeEventDateRaw(0, 0, 0);
    Chronel_writeEventPlaceRaw("", 0, nullptr);
    // With the last argument 0 no note record is written, even though "x" is given (kNoNote
    // below).
    Chronel_writeEventNoteRaw("x", 1, "", 0, "", 0, nullptr, 0);
    ASSERT_EQ(close_ChronelOut(), 0);

    const Bytes noDates = join({storedDate(0, 0, 0), storedDate(0, 0, 0)});
    EXPECT_EQ(readBytes(path_), join({fileHeader(3),
                                      kEventNewClassTag,
                                      shortString(title),
                                      noDates,
                                      shortString(place),
                                      Bytes(8, 0),
                                      noteBytes(kNoteNewClassTag, notes, " ", ""),
                                      kEventClassTag,
                                      shortString(""),
                                      noDates,
                                      shortString(""),
                                      Bytes(8, 0),
                                      noteBytes(littleEndian16(0x8003), "", "", ""),
                                      kEventClassTag,
                                      shortString(""),
                                      noDates,
                                      shortString(""),
                                      Bytes(8, 0),
                                      kNoNote,
                                      kEndMarker}));

    ASSERT_EQ(fnChronel(path_.c_str()), 3);
    // Per event: the lengths of the three note texts, and whether a note record exists. Event 1
    // has a record of empty texts, so it returns 1. Event 2 has none, so it returns 0.
    const std::array<int32_t, 3> expectedLengths[] = {{6, 1, 0}, {0, 0, 0}, {0, 0, 0}};
    const int32_t expectedResults[] = {1, 1, 0};
    char buffers[3][32];
    for (int event = 0; event < 3; ++event) {
        SCOPED_TRACE(event);
        Chronel_getNextEvent();
        // The name read returns the stored length, 18 for the first event despite its NUL.
        EXPECT_EQ(Chronel_getEventName(buffers[0], 32), event == 0 ? 18 : 0);
        Chronel_getEventDate(nullptr, nullptr, nullptr, nullptr, nullptr);
        Chronel_getEventDate(nullptr, nullptr, nullptr, nullptr, nullptr);
        Chronel_getEventPlace(buffers[0], 32);
        // Starting at -1 shows that each length is written, as 0 for an event with no record.
        std::array<int32_t, 3> lengths{-1, -1, -1};
        EXPECT_EQ(Chronel_getEventNoteRaw(buffers[0], 32, &lengths[0], buffers[1], 32, &lengths[1],
                                          buffers[2], 32, &lengths[2], nullptr),
                  expectedResults[event]);
        EXPECT_EQ(lengths, expectedLengths[event]);
    }
    EXPECT_EQ(close_Chronel(), 0);
}

// What a file of another program holds after its counted events: further events (its count
// wrapped past 65535, or stopped there) and bytes after them.
TEST_F(StoredBytesTest, TheRestOfAFileTellsTheEventsAndBytesBeyondTheCount)
{
    // Builds one whole event record: both dates stored as (0, 0, 2), place "Place", and the given
    // note bytes.
    const auto event = [](const Bytes& tag, std::string_view title, const Bytes& notes = kNoNote) {
        return eventBytes(tag, title, storedDate(0, 0, 2), storedDate(0, 0, 2), "Place", notes);
    };
    const Bytes first = event(kEventNewClassTag, "First");
    const Bytes later = event(kEventClassTag, "Later");
    // The first note of the file lies beyond the count: it carries the new-class tag.
    const Bytes laterWithNote =
        event(kEventClassTag, "Noted", noteBytes(kNoteNewClassTag, "notes", "", ""));
    // `count` is written into the header, `events` and `after` follow it, and the last two fields
    // are what getRestOfFile should report.
    struct Case
    {
        const char* name;
        uint16_t count;
        Bytes events;
        Bytes after;
        int32_t moreEvents;
        int64_t moreBytes;
    };
    // Worked case "an event cut short": count 1, then first, later and 5 bytes of another later.
    // That gives 1 whole event beyond the count and 5 loose bytes. "events and bytes" reports the
    // byte 9 but not the end marker. Half an end marker reports nothing.
    const Case cases[] = {
        {"as written", 2, join({first, later}), kEndMarker, 0, 0},
        {"no end marker", 2, join({first, later}), {}, 0, 0},
        {"half an end marker", 2, join({first, later}), {0x00}, 0, 0},
        {"more events than counted", 1, join({first, later, laterWithNote, later}), kEndMarker, 3,
         0},
        {"a count that wrapped to 0", 0, join({first, later}), kEndMarker, 2, 0},
        {"bytes after the end marker", 2, join({first, later}), join({kEndMarker, {1, 2, 3}}), 0,
         3},
        {"bytes instead of an end marker", 2, join({first, later}), {7, 7, 7, 7}, 0, 4},
        {"an event cut short after the count", 1, join({first, later}),
         Bytes(later.begin(), later.begin() + 5), 1, 5},
        {"events and bytes", 1, join({first, later}), join({kEndMarker, {9}}), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes go straight to disk, bypassing the writer, so a file no writer would make can
        // be read.
        writeBytes(path_, join({fileHeader(c.count), c.events, c.after}));
        // fnChronel returns the count from the header, not the number of events actually present.
        ASSERT_EQ(fnChronel(path_.c_str()), c.count);
        const EventReader reader;
        // All counted events are read before asking what lies beyond them.
        for (int i = 0; i < c.count; ++i) {
            Chronel_getNextEvent();
            reader.readFields();
        }
        int32_t moreEvents = -1;
        int64_t moreBytes = -1;
        EXPECT_EQ(Chronel_getRestOfFile(&moreEvents, &moreBytes), 0);
        EXPECT_EQ(moreEvents, c.moreEvents);
        EXPECT_EQ(moreBytes, c.moreBytes);
        EXPECT_EQ(close_Chronel(), 0) << "reading the rest does not make the file damaged";
    }
    // A file that ended before its count is damaged still, with nothing after it.
    writeBytes(path_, join({fileHeader(3), first}));
    ASSERT_EQ(fnChronel(path_.c_str()), 3);
    for (int i = 0; i < 3; ++i) {
        Chronel_getNextEvent();
        EventReader().readFields();
    }
    int32_t moreEvents = -1;
    int64_t moreBytes = -1;
    EXPECT_EQ(Chronel_getRestOfFile(&moreEvents, &moreBytes), 0);
    EXPECT_EQ(moreEvents, 0);
    EXPECT_EQ(moreBytes, 0);
    EXPECT_EQ(close_Chronel(), CHRONEL_DAMAGED);
    // Once closed, the rest of the file can no longer be asked for.
    EXPECT_EQ(Chronel_getRestOfFile(&moreEvents, &moreBytes), CHRONEL_NO_SESSION);
}

// No session is open here, so every read and write call returns CHRONEL_NO_SESSION.
TEST_F(StoredBytesTest, CallsWithoutTheirSessionAreRefused)
{
    unsigned char bytes[15] = {};
    char text[4];
    EXPECT_EQ(Chronel_getEventDateEx(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              CHRONEL_NO_SESSION);
    EXPECT_EQ(Chronel_getEventPlaceEx(text, sizeof text, bytes), CHRONEL_NO_SESSION);
    EXPECT_EQ(Chronel_getEventNoteEx(text, 4, text, 4, text, 4, bytes), CHRONEL_NO_SESSION);
    EXPECT_EQ(Chronel_writeEventDateRaw(0, 0, 0), CHRONEL_NO_SESSION);
    EXPECT_EQ(Chronel_writeEventPlaceEx(text, bytes), CHRONEL_NO_SESSION);
    EXPECT_EQ(Chronel_writeEventNoteEx(text, text, text, bytes), CHRONEL_NO_SESSION);
    EXPECT_EQ(Chronel_getEventNoteRaw(text, 4, nullptr, text, 4, nullptr, text, 4, nullptr, bytes),
              CHRONEL_NO_SESSION);
    EXPECT_EQ(Chronel_writeEventNameRaw(text, 1), CHRONEL_NO_SESSION);
    EXPECT_EQ(Chronel_writeEventPlaceRaw(text, 1, bytes), CHRONEL_NO_SESSION);
    EXPECT_EQ(Chronel_writeEventNoteRaw(text, 1, text, 1, text, 1, bytes, 1), CHRONEL_NO_SESSION);
    // A path under a directory named "missing" is expected to fail to open with
    // CHRONEL_CANNOT_OPEN.
    EXPECT_EQ(write_ChronelEx(dir_.file("missing/x.hst").c_str(), "h", 1, bytes),
              CHRONEL_CANNOT_OPEN);
}

} // namespace
