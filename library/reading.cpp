// The reading session: opens a history file and hands out its events field by field.
#include "byte_source.h"
#include "calendar.h"
#include "chronel.h"
#include "format.h"
#include "notice.h"

#include <cstring>
#include <optional>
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
    // Whether the file ended before its counted events did, once the rest of it has been read.
    std::optional<bool> endedBeforeRest;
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

// Moves N bytes, which the compiler does with one load and one store.
template <std::size_t N> void movePiece(char* to, const unsigned char* from)
{
    unsigned char piece[N];
    std::memcpy(piece, from, N);
    std::memcpy(to, piece, N);
}

// Copies N to 2N bytes as two overlapping moves of N bytes.
template <std::size_t N> void copyOverlapping(char* to, const unsigned char* from, std::size_t size)
{
    movePiece<N>(to, from);
    movePiece<N>(to + size - N, from + size - N);
}

// Copies a text with a one-byte length in 16-byte moves, the last of them overlapping, which for
// texts this short costs less than a call to memcpy.
void copyText(char* to, const unsigned char* from, std::size_t size)
{
    if (size >= 16) {
        for (std::size_t offset = 0; offset + 16 < size; offset += 16)
            movePiece<16>(to + offset, from + offset);
        movePiece<16>(to + size - 16, from + size - 16);
    } else if (size >= 8) {
        copyOverlapping<8>(to, from, size);
    } else if (size >= 4) {
        copyOverlapping<4>(to, from, size);
    } else if (size > 0) {
        to[0] = static_cast<char>(from[0]);
        to[size / 2] = static_cast<char>(from[size / 2]);
        to[size - 1] = static_cast<char>(from[size - 1]);
    }
}

// Copies the string into the caller's buffer as far as it fits and skips the rest, so that the
// next field is read from its place. A string running past the end of the file is cut there.
int32_t readStringPiecewise(char* buffer, int32_t size)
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

// Most strings have a one-byte length, lie whole within the buffered bytes and fit the caller's
// buffer: one combined check for all of them, and the string is copied straight from the buffer.
int32_t readString(char* buffer, int32_t size)
{
    ByteSource& source = session.source;
    const std::size_t available = source.unreadSize();
    if (available == 0)
        return readStringPiecewise(buffer, size);
    const unsigned char* bytes = source.unread();
    const uint32_t length = bytes[0];
    const bool inPlace = (length < format::kShortLengthLimit) & (length < available) &
                         (static_cast<int32_t>(length) < size) & (buffer != nullptr);
    if (!inPlace)
        return readStringPiecewise(buffer, size);
    copyText(buffer, bytes + 1, length);
    buffer[length] = '\0';
    source.take(length + 1);
    return static_cast<int32_t>(length);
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

constexpr std::size_t kDateBytes = 6;

// A date as stored: the day number, the date type and the qualifier.
struct StoredDate
{
    int32_t dayNumber;
    unsigned char type;
    unsigned char qualifier;
};

StoredDate storedDateOf(const unsigned char* bytes)
{
    return {static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 |
                                 uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24),
            bytes[4], bytes[5]};
}

// The calendar date a stored date names, without the parts its qualifier leaves out.
[[gnu::always_inline]] inline CalendarDate calendarDateOf(const StoredDate& stored)
{
    if (format::isUndatedType(stored.type))
        return {};
    CalendarDate date = dayNumberToDate(stored.dayNumber);
    if (stored.qualifier == format::kWithoutDay)
        date.day = 0;
    if (stored.qualifier == format::kWithoutMonth)
        date.month = date.day = 0;
    return date;
}

// The caller's variables for a date, each of which may be null.
struct DateOutputs
{
    int32_t* year;
    int32_t* month;
    int32_t* day;
    unsigned char* dateType;
    unsigned char* qualifier;
    int32_t* dayNumber;

    void store(const StoredDate& stored, const CalendarDate& date) const
    {
        if (year)
            *year = date.year;
        if (month)
            *month = date.month;
        if (day)
            *day = date.day;
        if (dateType)
            *dateType = stored.type;
        if (qualifier)
            *qualifier = stored.qualifier;
        if (dayNumber)
            *dayNumber = stored.dayNumber;
    }
};

// Kept out of line, so that the common path, which reads the date in place, stays small.
[[gnu::noinline]] int32_t readDateAcrossBuffers(int32_t* year, int32_t* month, int32_t* day,
                                                unsigned char* dateType, unsigned char* qualifier,
                                                int32_t* dayNumber)
{
    const DateOutputs outputs{year, month, day, dateType, qualifier, dayNumber};
    unsigned char bytes[kDateBytes];
    session.source.readExact(bytes, sizeof bytes);
    const StoredDate stored = storedDateOf(bytes);
    // Past the end of the file every number is zero, not the date that day number 0 names.
    const bool ended = session.source.endMet();
    outputs.store(stored, ended ? CalendarDate{} : calendarDateOf(stored));
    return ended ? CHRONEL_DAMAGED : 0;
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
    ByteSource& source = session.source;
    if (source.unreadSize() < kDateBytes)
        return readDateAcrossBuffers(year, month, day, dateType, qualifier, dayNumberStored);
    const DateOutputs outputs{year, month, day, dateType, qualifier, dayNumberStored};
    const StoredDate stored = storedDateOf(source.unread());
    source.take(kDateBytes);
    outputs.store(stored, calendarDateOf(stored));
    return 0;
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
    const int32_t result = Chronel_getEventNoteRaw(notes, notesSize, nullptr, source, sourceSize,
                                                   nullptr, subTag, subTagSize, nullptr, reserved);
    return result < 0 ? result : 0;
}

int32_t Chronel_getEventNoteRaw(char* notes, int32_t notesSize, int32_t* notesLength, char* source,
                                int32_t sourceSize, int32_t* sourceLength, char* subTag,
                                int32_t subTagSize, int32_t* subTagLength, unsigned char* reserved)
{
    if (!isOpen())
        return CHRONEL_NO_SESSION;
    if (reserved)
        std::memset(reserved, 0, format::kReservedNoteBytes);
    for (int32_t* length : {notesLength, sourceLength, subTagLength}) {
        if (length)
            *length = 0;
    }
    const uint16_t noteCount = readU16();
    if (noteCount != 0 && session.noteClassIndex == 0) {
        session.noteClassIndex = session.eventCounter;
        const bool expected = readTag(format::kNoteNewClassTag);
        if (!expected && !session.source.endMet()) {
            chronel::showNotice("Note field error", "FIRST_NOTE_HEADER mismatch");
            return 1;
        }
    } else if (noteCount != 0) {
        session.source.skip(2); // a reference to the note class, never compared
    }
    if (noteCount == 0 || session.source.endMet()) {
        storeEmpty(notes, notesSize);
        storeEmpty(source, sourceSize);
        storeEmpty(subTag, subTagSize);
    } else {
        const int32_t lengths[3] = {readString(notes, notesSize), readString(source, sourceSize),
                                    readString(subTag, subTagSize)};
        int32_t* const outputs[3] = {notesLength, sourceLength, subTagLength};
        for (int text = 0; text < 3; ++text) {
            if (outputs[text])
                *outputs[text] = lengths[text];
        }
        readReserved<format::kReservedNoteBytes>(reserved);
    }
    // The note is an event's last field: a caller learns here whether the event was whole.
    if (session.source.endMet())
        return CHRONEL_DAMAGED;
    return noteCount != 0 ? 1 : 0;
}

namespace {

void skipString()
{
    session.source.skip(readLength());
}

// Reads one more event beyond the counted ones, as the counted ones are read; false when the
// bytes are not a whole event.
bool skipFurtherEvent()
{
    ByteSource& source = session.source;
    skipString();                // title
    source.skip(2 * kDateBytes); // start and end dates
    skipString();                // place
    source.skip(format::kReservedPlaceBytes);
    if (readU16() != 0) {
        if (session.noteClassIndex == 0) {
            session.noteClassIndex = session.eventCounter;
            if (!readTag(format::kNoteNewClassTag))
                return false;
        } else {
            source.skip(2);
        }
        for (int text = 0; text < 3; ++text)
            skipString();
        source.skip(format::kReservedNoteBytes);
    }
    return !source.endMet();
}

} // namespace

int32_t Chronel_getRestOfFile(int32_t* moreEvents, int64_t* moreBytes)
{
    if (!isOpen())
        return CHRONEL_NO_SESSION;
    ByteSource& source = session.source;
    if (!session.endedBeforeRest)
        session.endedBeforeRest = source.endMet();
    const uint64_t size = source.fileSize();
    int32_t events = 0;
    uint64_t rest = 0;
    while (!source.endMet()) {
        const uint64_t start = source.offset();
        const bool first = session.eventCounter == 1;
        unsigned char tag[format::kEventNewClassTag.size()] = {};
        const std::size_t tagSize = first ? format::kEventNewClassTag.size() : 2;
        const std::size_t got = source.read(tag, tagSize);
        // The end marker, or what a cut left of it.
        const bool endMarker =
            (got >= 2 && tag[0] == 0 && tag[1] == 0) || (got == 1 && tag[0] == 0);
        const bool eventTag = got == tagSize && std::memcmp(tag,
                                                            first ? format::kEventNewClassTag.data()
                                                                  : format::kEventClassTag.data(),
                                                            tagSize) == 0;
        ++session.eventCounter;
        if (eventTag && skipFurtherEvent() && events < INT32_MAX) {
            ++events;
            continue;
        }
        rest = size > start ? size - start : 0;
        if (endMarker)
            rest -= std::min<uint64_t>(rest, 2);
        break;
    }
    if (moreEvents)
        *moreEvents = events;
    if (moreBytes)
        *moreBytes = static_cast<int64_t>(std::min<uint64_t>(rest, INT64_MAX));
    // The rest is read: nothing is left for the field calls.
    source.skip(UINT64_MAX);
    return 0;
}

int32_t close_Chronel(void)
{
    if (!isOpen())
        return 0;
    // A file that ended before its header and counted events were read whole is damaged.
    const bool damaged = session.endedBeforeRest.value_or(session.source.endMet());
    session.source.close();
    session.endedBeforeRest.reset();
    std::string().swap(session.headerText);
    return damaged ? CHRONEL_DAMAGED : 0;
}
