// The reading session: opens a history file and hands out its events field by field.
#include "byte_source.h"
#include "calendar.h"
#include "chronel.h"
#include "format.h"
#include "notice.h"

#include <cstring>
#include <string>

namespace {

using namespace chronel;

static_assert(CHRONEL_RESERVED_HEADER_SIZE == format::kReservedHeaderBytes);
static_assert(CHRONEL_RESERVED_PLACE_SIZE == format::kReservedPlaceBytes);
static_assert(CHRONEL_RESERVED_NOTE_SIZE == format::kReservedNoteBytes);

struct ReadingSession
{
    ByteSource source;
    int32_t eventCounter = 0;
    int32_t noteClassIndex = 0;
    std::string headerText;
    std::array<unsigned char, format::kReservedHeaderBytes> reservedHeader{};
};

ReadingSession session;

uint16_t readU16()
{
    unsigned char bytes[2];
    session.source.readExact(bytes, sizeof bytes);
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t readU32()
{
    unsigned char bytes[4];
    session.source.readExact(bytes, sizeof bytes);
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

uint32_t readLength()
{
    unsigned char first = 0;
    session.source.readByte(first);
    if (first < format::kShortLengthLimit)
        return first;
    const uint16_t medium = readU16();
    if (medium != 0xFFFF)
        return medium;
    return readU32();
}

template <std::size_t N> bool readTag(const std::array<unsigned char, N>& expected)
{
    unsigned char bytes[N];
    session.source.readExact(bytes, N);
    return std::memcmp(bytes, expected.data(), N) == 0;
}

// Copies the string into the caller's buffer as far as it fits and skips the rest, so that the
// next field is read from its place. A string running past the end of the file is cut there.
int32_t readString(char* buffer, int32_t size)
{
    const uint32_t length = readLength();
    if (buffer == nullptr || size <= 0) {
        session.source.skip(length);
        return 0;
    }
    const uint32_t wanted = std::min(length, static_cast<uint32_t>(size - 1));
    const std::size_t stored = session.source.read(buffer, wanted);
    buffer[stored] = '\0';
    session.source.skip(length - wanted);
    return static_cast<int32_t>(stored);
}

void storeEmpty(char* buffer, int32_t size)
{
    if (buffer != nullptr && size > 0)
        buffer[0] = '\0';
}

bool isOpen()
{
    return session.source.isOpen();
}

// Taken in pieces, so that a damaged length claims no more memory than the file holds.
void readHeaderText()
{
    uint32_t remaining = readLength();
    session.headerText.clear();
    char piece[4096];
    while (remaining > 0) {
        const std::size_t wanted = std::min<uint32_t>(remaining, sizeof piece);
        const std::size_t got = session.source.read(piece, wanted);
        session.headerText.append(piece, got);
        if (got < wanted)
            return;
        remaining -= static_cast<uint32_t>(got);
    }
}

// Reads reserved bytes, handing them to the caller when it asked for them.
template <std::size_t N> void readReserved(unsigned char* reserved)
{
    unsigned char bytes[N];
    session.source.readExact(bytes, N);
    if (reserved)
        std::memcpy(reserved, bytes, N);
}

} // namespace

int32_t fnChronel(const char* path)
{
    // A caller that forgot to close its last file gets it closed rather than refused.
    close_Chronel();
    if (path == nullptr || !session.source.open(path))
        return CHRONEL_CANNOT_OPEN;
    session.eventCounter = 1;
    session.noteClassIndex = 0;

    unsigned char signature[format::kSignature.size()];
    if (session.source.read(signature, sizeof signature) != sizeof signature ||
        std::memcmp(signature, format::kSignature.data(), sizeof signature) != 0) {
        session.source.close();
        return CHRONEL_NOT_HISTORY_FILE;
    }
    session.source.readExact(session.reservedHeader.data(), session.reservedHeader.size());
    readHeaderText();
    return readU16();
}

int32_t Chronel_getNextEvent(void)
{
    if (!isOpen())
        return CHRONEL_NO_SESSION;
    if (session.source.endMet())
        return CHRONEL_DAMAGED;
    const bool first = session.eventCounter == 1;
    const bool expected =
        first ? readTag(format::kEventNewClassTag) : readTag(format::kEventClassTag);
    ++session.eventCounter;
    if (session.source.endMet())
        return CHRONEL_DAMAGED;
    return expected ? 0 : CHRONEL_WRONG_CLASS_TAG;
}

int32_t Chronel_getEventString(char* buffer, int32_t size)
{
    if (!isOpen())
        return CHRONEL_NO_SESSION;
    return readString(buffer, size);
}

int32_t Chronel_getEventName(char* buffer, int32_t size)
{
    return Chronel_getEventString(buffer, size);
}

int32_t Chronel_getHeader(char* text, int32_t size, unsigned char* reserved)
{
    if (!isOpen())
        return CHRONEL_NO_SESSION;
    const std::string& header = session.headerText;
    if (text && size > 0) {
        const std::size_t stored = std::min(header.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(text, header.data(), stored);
        text[stored] = '\0';
    }
    if (reserved)
        std::memcpy(reserved, session.reservedHeader.data(), session.reservedHeader.size());
    return static_cast<int32_t>(std::min<std::size_t>(header.size(), INT32_MAX));
}

int32_t Chronel_getEventPlace(char* buffer, int32_t size)
{
    return Chronel_getEventPlaceEx(buffer, size, nullptr);
}

int32_t Chronel_getEventPlaceEx(char* buffer, int32_t size, unsigned char* reserved)
{
    if (!isOpen())
        return CHRONEL_NO_SESSION;
    const int32_t stored = readString(buffer, size);
    readReserved<format::kReservedPlaceBytes>(reserved);
    return stored;
}

int32_t Chronel_getEventDate(int32_t* year, int32_t* month, int32_t* day, unsigned char* dateType,
                             unsigned char* qualifier)
{
    return Chronel_getEventDateEx(year, month, day, dateType, qualifier, nullptr);
}

int32_t Chronel_getEventDateEx(int32_t* year, int32_t* month, int32_t* day, unsigned char* dateType,
                               unsigned char* qualifier, int32_t* dayNumberStored)
{
    if (!isOpen())
        return CHRONEL_NO_SESSION;
    unsigned char bytes[6];
    session.source.readExact(bytes, sizeof bytes);
    const auto dayNumber =
        static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 |
                             uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24);
    const unsigned char type = bytes[4];
    const unsigned char storedQualifier = bytes[5];

    CalendarDate date;
    // Past the end of the file every number is zero, not the date that day number 0 names.
    if (!session.source.endMet() && !format::isUndatedType(type)) {
        date = dayNumberToDate(dayNumber);
        if (storedQualifier == format::kWithoutDay)
            date.day = 0;
        if (storedQualifier == format::kWithoutMonth)
            date.month = date.day = 0;
    }
    if (year)
        *year = date.year;
    if (month)
        *month = date.month;
    if (day)
        *day = date.day;
    if (dateType)
        *dateType = type;
    if (qualifier)
        *qualifier = storedQualifier;
    if (dayNumberStored)
        *dayNumberStored = dayNumber;
    return session.source.endMet() ? CHRONEL_DAMAGED : 0;
}

int32_t Chronel_getEventNote(char* notes, int32_t notesSize, char* source, int32_t sourceSize,
                             char* subTag, int32_t subTagSize)
{
    return Chronel_getEventNoteEx(notes, notesSize, source, sourceSize, subTag, subTagSize,
                                  nullptr);
}

int32_t Chronel_getEventNoteEx(char* notes, int32_t notesSize, char* source, int32_t sourceSize,
                               char* subTag, int32_t subTagSize, unsigned char* reserved)
{
    if (!isOpen())
        return CHRONEL_NO_SESSION;
    if (reserved)
        std::memset(reserved, 0, format::kReservedNoteBytes);
    const uint16_t noteCount = readU16();
    if (noteCount != 0 && session.noteClassIndex == 0) {
        session.noteClassIndex = session.eventCounter;
        const bool expected = readTag(format::kNoteNewClassTag);
        if (!expected && !session.source.endMet()) {
            chronel::showNotice("Note field error", "FIRST_NOTE_HEADER mismatch");
            return 0;
        }
    } else if (noteCount != 0) {
        session.source.skip(2); // a reference to the note class, never compared
    }
    if (noteCount == 0 || session.source.endMet()) {
        storeEmpty(notes, notesSize);
        storeEmpty(source, sourceSize);
        storeEmpty(subTag, subTagSize);
    } else {
        readString(notes, notesSize);
        readString(source, sourceSize);
        readString(subTag, subTagSize);
        readReserved<format::kReservedNoteBytes>(reserved);
    }
    // The note is an event's last field: a caller learns here whether the event was whole.
    return session.source.endMet() ? CHRONEL_DAMAGED : 0;
}

int32_t close_Chronel(void)
{
    if (!isOpen())
        return 0;
    // A file that ended before its header and counted events were read whole is damaged.
    const bool damaged = session.source.endMet();
    session.source.close();
    std::string().swap(session.headerText);
    return damaged ? CHRONEL_DAMAGED : 0;
}
