// The calls that give and take every stored byte: header text and reserved bytes, dates as
// stored, the reserved bytes after the place and after the note.
#include "history_files.h"

#include <array>

namespace {

class StoredBytesTest : public ChronelTest
{
protected:
    const std::string path_ = dir_.file("history.hst");
};

using Reserved15 = std::array<unsigned char, CHRONEL_RESERVED_HEADER_SIZE>;

Bytes firstBytes(const Bytes& bytes, std::size_t size)
{
    return Bytes(bytes.begin(),
                 bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes.size())));
}

// The header in each form of its length prefix; NUL bytes are part of the text.
TEST_F(StoredBytesTest, HeaderTextsAndReservedBytesAreWrittenAndReadWhole)
{
    const std::pair<std::size_t, Bytes> prefixes[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    };
    Reserved15 reserved;
    for (std::size_t i = 0; i < reserved.size(); ++i)
        reserved[i] = static_cast<unsigned char>(0xF0 + i);
    for (const auto& [length, prefix] : prefixes) {
        SCOPED_TRACE(length);
        std::string text(length, 'h');
        if (length > 0)
            text[length / 2] = '\0';
        ASSERT_EQ(write_ChronelEx(path_.c_str(), text.data(), static_cast<int32_t>(length),
                                  reserved.data()),
                  1);
        Chronel_writeNextEvent();
        char title[] = "Only";
        Chronel_writeEventName(title);
        Chronel_writeEventDate(1850, 6, 15, 0, 0);
        Chronel_writeEventDate(1850, 6, 15, 0, 0);
        char place[] = "";
        Chronel_writeEventPlace(place);
        Chronel_writeEventNote(place, place, place);
        ASSERT_EQ(close_ChronelOut(), 0);

        const Bytes header = join({kSignature, Bytes(reserved.begin(), reserved.end()), prefix,
                                   textBytes(text), littleEndian16(1)});
        EXPECT_EQ(firstBytes(readBytes(path_), header.size()), header);

        ASSERT_EQ(fnChronel(path_.c_str()), 1) << "the count is found behind the header text";
        std::vector<char> whole(length + 1, 'x');
        Reserved15 readReserved{};
        EXPECT_EQ(Chronel_getHeader(whole.data(), static_cast<int32_t>(whole.size()),
                                    readReserved.data()),
                  static_cast<int32_t>(length));
        EXPECT_EQ(std::string(whole.data(), length), text);
        EXPECT_EQ(whole[length], '\0');
        EXPECT_EQ(readReserved, reserved);
        // A short buffer takes what fits and learns the whole length.
        char cut[4] = {'x', 'x', 'x', 'x'};
        EXPECT_EQ(Chronel_getHeader(cut, sizeof cut, nullptr), static_cast<int32_t>(length));
        EXPECT_EQ(std::string(cut, std::min<std::size_t>(length, 3)), text.substr(0, 3));
        EXPECT_EQ(cut[std::min<std::size_t>(length, 3)], '\0');
        Chronel_getNextEvent();
        EXPECT_EQ(EventReader().readFields().title, "Only");
        EXPECT_EQ(close_Chronel(), 0);
    }
    EXPECT_EQ(Chronel_getHeader(nullptr, 0, nullptr), CHRONEL_NO_SESSION);
}

TEST_F(StoredBytesTest, DatesAndReservedBytesAreWrittenAsGivenAndReadAsStored)
{
    const std::array<unsigned char, 8> afterPlace{1, 2, 3, 4, 5, 6, 7, 8};
    const std::array<unsigned char, 4> afterNote{0, 0, 0, 9};
    ASSERT_EQ(write_Chronel(path_.c_str()), 1);
    char empty[] = "";
    char title[] = "Raw";
    EXPECT_EQ(Chronel_writeNextEvent(), 0);
    Chronel_writeEventName(title);
    // 3 June 1850 under qualifier 1, and a type 7 date with a day number of its own.
    EXPECT_EQ(Chronel_writeEventDateRaw(-18107, 0, 1), 0);
    EXPECT_EQ(Chronel_writeEventDateRaw(12345, 7, 255), 0);
    EXPECT_EQ(Chronel_writeEventPlaceEx(empty, afterPlace.data()), 0);
    // Reserved bytes alone keep a note whose texts are empty.
    EXPECT_EQ(Chronel_writeEventNoteEx(empty, empty, empty, afterNote.data()), 0);
    Chronel_writeNextEvent();
    Chronel_writeEventName(title);
    Chronel_writeEventDateRaw(-18107, 0, 2);
    Chronel_writeEventDateRaw(0, 0, 0);
    Chronel_writeEventPlaceEx(empty, nullptr);
    const std::array<unsigned char, 4> zeros{};
    Chronel_writeEventNoteEx(empty, empty, empty, zeros.data());
    ASSERT_EQ(close_ChronelOut(), 0);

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
    int32_t year = -1, month = -1, day = -1, dayNumber = 0;
    unsigned char type = 0, qualifier = 0;
    EXPECT_EQ(Chronel_getEventDateEx(&year, &month, &day, &type, &qualifier, &dayNumber), 0);
    EXPECT_EQ(EventDate(year, month, day, type, qualifier), EventDate(1850, 6, 0, 0, 1));
    EXPECT_EQ(dayNumber, -18107);
    EXPECT_EQ(Chronel_getEventDateEx(&year, &month, &day, &type, &qualifier, &dayNumber), 0);
    EXPECT_EQ(EventDate(year, month, day, type, qualifier), EventDate(0, 0, 0, 7, 255));
    EXPECT_EQ(dayNumber, 12345);
    std::array<unsigned char, 8> readAfterPlace{};
    EXPECT_EQ(Chronel_getEventPlaceEx(text, sizeof text, readAfterPlace.data()), 0);
    EXPECT_EQ(readAfterPlace, afterPlace);
    std::array<unsigned char, 4> readAfterNote{};
    EXPECT_EQ(Chronel_getEventNoteEx(text, sizeof text, text, sizeof text, text, sizeof text,
                                     readAfterNote.data()),
              0);
    EXPECT_EQ(readAfterNote, afterNote);
    // The second event has no note: its reserved bytes read as zeros.
    Chronel_getNextEvent();
    Chronel_getEventName(text, sizeof text);
    Chronel_getEventDateEx(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Chronel_getEventDateEx(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Chronel_getEventPlaceEx(text, sizeof text, nullptr);
    readAfterNote.fill(0xAA);
    EXPECT_EQ(Chronel_getEventNoteEx(text, sizeof text, text, sizeof text, text, sizeof text,
                                     readAfterNote.data()),
              0);
    EXPECT_EQ(readAfterNote, zeros);
    EXPECT_EQ(close_Chronel(), 0);
}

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
    EXPECT_EQ(write_ChronelEx(dir_.file("missing/x.hst").c_str(), "h", 1, bytes),
              CHRONEL_CANNOT_OPEN);
}

} // namespace
