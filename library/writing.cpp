// The writing session: creates a history file and takes its events field by field.
#include "byte_sink.h"
#include "calendar.h"
#include "chronel.h"
#include "format.h"
#include "save_backup.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

using namespace chronel;

// The largest count the 16-bit count field can hold (65535); close_ChronelOut discards a session
// with more events rather than write a count that wraps.
constexpr int32_t kMaxEvents = 0xFFFF;

// One session at a time: every Chronel_ writer below works on the single `session` that
// write_ChronelEx resets.
struct WritingSession
{
    ByteSink sink;
    // Counts the events begun by Chronel_writeNextEvent; zero means the next event gets the
    // new-class tag, and at close it becomes the count patched into the head.
    int32_t eventCounter = 0;
    // Zero until the first note with content is written; from then on it holds the class index
    // that later notes refer to.
    int32_t noteClassIndex = 0;
    // Where the event count lies: after the signature, the reserved bytes and the header text.
    uint64_t countPosition = 0;
    // Where the previous contents of a file that the last save left damaged are kept.
    std::string backupPath;
};

WritingSession session;

// Low byte first: 0x1234 gives {0x34, 0x12}. It also builds the bytes that close_ChronelOut
// patches over the count placeholder.
std::array<unsigned char, 2> littleEndian16(uint16_t value)
{
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
}

void writeU16(uint16_t value)
{
    const auto bytes = littleEndian16(value);
    session.sink.write(bytes.data(), bytes.size());
}

// Low byte first, like littleEndian16, over four bytes.
void writeU32(uint32_t value)
{
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    session.sink.write(bytes, sizeof bytes);
}

// Must agree byte for byte with writeLength, since write_ChronelEx uses it to find the count's
// offset without asking the sink. A short length takes 1 byte, a medium one 3 (0xFF plus 16 bits),
// and any other 7 (0xFF, 0xFFFF, then 32 bits).
uint64_t lengthPrefixSize(uint32_t length)
{
    if (length < format::kShortLengthLimit)
        return 1;
    return length < format::kMediumLengthLimit ? 3 : 7;
}

void writeLength(uint32_t length)
{
    if (length < format::kShortLengthLimit) {
        const auto byte = static_cast<unsigned char>(length);
        session.sink.write(&byte, 1);
        return;
    }
    const unsigned char marker = 0xFF;
    session.sink.write(&marker, 1);
    if (length < format::kMediumLengthLimit) {
        writeU16(static_cast<uint16_t>(length));
        return;
    }
    // 0xFFFF after the marker escapes to a full 32-bit length.
    writeU16(0xFFFF);
    writeU32(length);
}

// Cuts the text in place by writing NUL over each trailing space: "ab  " becomes "ab" and gives 2,
// and "   " becomes "" and gives 0.
std::size_t trimTrailingSpaces(char* text)
{
    std::size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ')
        text[--length] = '\0';
    return length;
}

// The text without its trailing spaces, which are cut off in the caller's buffer.
std::size_t trimmedLength(char* text)
{
    // A null text counts as empty, and nothing is written to it.
    return text ? trimTrailingSpaces(text) : 0;
}

// The length prefix is written even for empty text, so a null or empty field still takes its
// prefix bytes. Returns the length written.
int32_t writeText(const char* text, std::size_t length)
{
    writeLength(static_cast<uint32_t>(length));
    if (length > 0)
        session.sink.write(text, length);
    return static_cast<int32_t>(length);
}

// Trims the caller's buffer before writing, so after the call the caller's text has lost its
// trailing spaces too.
int32_t writeString(char* text)
{
    return writeText(text, trimmedLength(text));
}

bool isOpen()
{
    return session.sink.isOpen();
}

// A null `reserved` writes N zero bytes, so the field keeps its fixed width either way.
template <std::size_t N> void writeReserved(const unsigned char* reserved)
{
    if (reserved)
        session.sink.write(reserved, N);
    else
        session.sink.writeZeros(N);
}

// Six bytes: the day number as 32 bits, low byte first (a negative day keeps its two's-complement
// bits through the cast), then the date type and the qualifier.
void writeDateBytes(int32_t dayNumber, unsigned char dateType, unsigned char qualifier)
{
    const auto day32 = static_cast<uint32_t>(dayNumber);
    const unsigned char date[6] = {static_cast<unsigned char>(day32),
                                   static_cast<unsigned char>(day32 >> 8),
                                   static_cast<unsigned char>(day32 >> 16),
                                   static_cast<unsigned char>(day32 >> 24),
                                   dateType,
                                   qualifier};
    session.sink.write(date, sizeof date);
}

} // namespace

// The same as write_ChronelEx with no header text and zeroed reserved bytes.
int32_t write_Chronel(const char* path)
{
    return write_ChronelEx(path, nullptr, 0, nullptr);
}

// Opens the single shared session and writes the file's head: signature, reserved header bytes,
// header text, then a 16-bit count placeholder. Returns 1 on success, CHRONEL_CANNOT_OPEN when the
// path is null or the sink cannot be created.
int32_t write_ChronelEx(const char* path, const char* headerText, int32_t length,
                        const unsigned char* reserved)
{
    // The file is written beside its target and replaces it only when closed whole, so a save
    // that fails or is never finished leaves the previous file as it was.
    if (path == nullptr) {
        errno = EINVAL;
        return CHRONEL_CANNOT_OPEN;
    }
    // Cleared first so that Chronel_getBackupPath never reports the backup of an earlier session.
    session.backupPath.clear();
    if (!session.sink.create(path))
        return CHRONEL_CANNOT_OPEN;
    // The counters are reset only once the sink is open, so a failed open leaves them as they
    // were.
    session.eventCounter = 0;
    session.noteClassIndex = 0;
    // A null header or a length of zero or less writes an empty text.
    const auto textLength = headerText && length > 0 ? static_cast<uint32_t>(length) : 0;
    session.sink.write(format::kSignature.data(), format::kSignature.size());
    writeReserved<format::kReservedHeaderBytes>(reserved);
    writeText(headerText, textLength);
    // The count sits right after the head. For example, a 10-byte header text below the short
    // limit puts it at signature size + reserved bytes + 1 + 10.
    session.countPosition = format::kSignature.size() + format::kReservedHeaderBytes +
                            lengthPrefixSize(textLength) + textLength;
    writeU16(0); // the event count, filled in when the file is closed
    return 1;
}

// Must be called before each event's fields. The first event writes the new-class tag and every
// later one the class tag; returns 0.
int32_t Chronel_writeNextEvent(void)
{
    if (!isOpen())
        return CHRONEL_NO_SESSION;
    if (session.eventCounter == 0)
        session.sink.write(format::kEventNewClassTag.data(), format::kEventNewClassTag.size());
    else
        session.sink.write(format::kEventClassTag.data(), format::kEventClassTag.size());
    ++session.eventCounter;
    return 0;
}

// Returns the trimmed length, or CHRONEL_NO_SESSION when no file is open.
int32_t Chronel_writeEventString(char* text)
{
    if (!isOpen())
        return CHRONEL_NO_SESSION;
    return writeString(text);
}

int32_t Chronel_writeEventName(char* title)
{
    return Chronel_writeEventString(title);
}

int32_t Chronel_writeEventPlace(char* place)
{
    return Chronel_writeEventPlaceEx(place, nullptr);
}

// The place text is followed by its fixed reserved bytes, even when the text is empty.
int32_t Chronel_writeEventPlaceEx(char* place, const unsigned char* reserved)
{
    if (!isOpen())
        return CHRONEL_NO_SESSION;
    const int32_t length = writeString(place);
    writeReserved<format::kReservedPlaceBytes>(reserved);
    return length;
}

// Fills in the missing parts of a date. Year 1850 with month 0 and an exact qualifier becomes
// "without month", stored as 30 June 1850; month 3 with day 0 becomes "without day", stored as 15
// March. Undated types write day number 0.
int32_t Chronel_writeEventDate(int32_t year, int32_t month, int32_t day, unsigned char dateType,
                               unsigned char qualifier)
{
    if (!isOpen())
        return CHRONEL_NO_SESSION;
    int32_t dayNumber = 0;
    if (!format::isUndatedType(dateType)) {
        // The month is checked first, so a date with both month and day at 0 is treated as missing
        // its month.
        if (qualifier == format::kExactDate && month == 0)
            qualifier = format::kWithoutMonth;
        else if (qualifier == format::kExactDate && day == 0)
            qualifier = format::kWithoutDay;
        // These fill-ins also apply when the caller passes the qualifier itself, and they override
        // any day or month it gave.
        if (qualifier == format::kWithoutDay)
            day = 15;
        if (qualifier == format::kWithoutMonth) {
            month = 6;
            day = 30;
        }
        dayNumber = dateToDayNumber(year, month, day);
    }
    writeDateBytes(dayNumber, dateType, qualifier);
    return 0;
}

// Writes the day number as given, with no qualifier adjustment.
int32_t Chronel_writeEventDateRaw(int32_t dayNumber, unsigned char dateType,
                                  unsigned char qualifier)
{
    if (!isOpen())
        return CHRONEL_NO_SESSION;
    writeDateBytes(dayNumber, dateType, qualifier);
    return 0;
}

// The text is written exactly as given, without trimming; a null text or a length of zero or less
// writes an empty one.
int32_t Chronel_writeEventNameRaw(const char* title, int32_t length)
{
    if (!isOpen())
        return CHRONEL_NO_SESSION;
    return writeText(title, title && length > 0 ? static_cast<std::size_t>(length) : 0);
}

int32_t Chronel_writeEventPlaceRaw(const char* place, int32_t length, const unsigned char* reserved)
{
    if (!isOpen())
        return CHRONEL_NO_SESSION;
    const int32_t written =
        writeText(place, place && length > 0 ? static_cast<std::size_t>(length) : 0);
    writeReserved<format::kReservedPlaceBytes>(reserved);
    return written;
}

int32_t Chronel_writeEventNote(char* notes, char* source, char* subTag)
{
    return Chronel_writeEventNoteEx(notes, source, subTag, nullptr);
}

// A note counts as present when any trimmed text is non-empty or any reserved byte is non-zero. A
// note of blanks and zeros writes only its 0 flag.
int32_t Chronel_writeEventNoteEx(char* notes, char* source, char* subTag,
                                 const unsigned char* reserved)
{
    if (!isOpen())
        return CHRONEL_NO_SESSION;
    // All three texts lose their trailing spaces, whichever of them decides.
    const std::size_t notesLength = trimmedLength(notes);
    const std::size_t sourceLength = trimmedLength(source);
    const std::size_t subTagLength = trimmedLength(subTag);
    const bool reservedInUse =
        reserved && std::any_of(reserved, reserved + format::kReservedNoteBytes,
                                [](unsigned char byte) { return byte != 0; });
    const bool hasNote =
        notesLength != 0 || sourceLength != 0 || subTagLength != 0 || reservedInUse;
    return Chronel_writeEventNoteRaw(notes, static_cast<int32_t>(notesLength), source,
                                     static_cast<int32_t>(sourceLength), subTag,
                                     static_cast<int32_t>(subTagLength), reserved, hasNote);
}

// Writes a 16-bit flag. With 0 the texts and reserved bytes are ignored; with 1 it writes the
// class tag or reference, the three texts and the reserved bytes.
int32_t Chronel_writeEventNoteRaw(const char* notes, int32_t notesLength, const char* source,
                                  int32_t sourceLength, const char* subTag, int32_t subTagLength,
                                  const unsigned char* reserved, int32_t hasNote)
{
    if (!isOpen())
        return CHRONEL_NO_SESSION;
    if (!hasNote) {
        writeU16(0);
        return 0;
    }
    writeU16(1);
    // The first note declares its class and remembers eventCounter + 2 as that class's index. A
    // first note inside event 3 stores 5, and each later note writes kClassReference + 5 as 16
    // bits.
    if (session.noteClassIndex == 0) {
        session.noteClassIndex = session.eventCounter + 2;
        session.sink.write(format::kNoteNewClassTag.data(), format::kNoteNewClassTag.size());
    } else {
        writeU16(static_cast<uint16_t>(format::kClassReference + session.noteClassIndex));
    }
    const auto lengthOf = [](const char* text, int32_t length) {
        return text && length > 0 ? static_cast<std::size_t>(length) : 0;
    };
    writeText(notes, lengthOf(notes, notesLength));
    writeText(source, lengthOf(source, sourceLength));
    writeText(subTag, lengthOf(subTag, subTagLength));
    writeReserved<format::kReservedNoteBytes>(reserved);
    return 0;
}

int32_t close_ChronelOut(void)
{
    if (!isOpen())
        return CHRONEL_NO_SESSION;
    // The count field has 16 bits; a larger count would be read back as a smaller one and the
    // events beyond it lost, so such a file is not written at all.
    if (session.eventCounter > kMaxEvents) {
        session.sink.discard();
        return CHRONEL_TOO_MANY_EVENTS;
    }
    // The end marker goes in before the count is patched at its remembered offset. For example,
    // 300 events patch the bytes 0x2C 0x01.
    writeU16(0); // end marker
    const auto count = littleEndian16(static_cast<uint16_t>(session.eventCounter));
    session.sink.patch(session.countPosition, count.data(), count.size());
    if (session.sink.commit())
        return 0;
    // errno is held across the calls below so the caller still sees the reason commit failed.
    const int error = errno;
    session.backupPath = session.sink.backupPath();
    errno = error;
    // CHRONEL_LEFT_DAMAGED when the sink reports the target left damaged; its backup path is then
    // available from Chronel_getBackupPath.
    return session.sink.leftDamaged() ? CHRONEL_LEFT_DAMAGED : CHRONEL_DAMAGED;
}

namespace {

// A path into the caller's buffer as far as it fits; its whole length.
int32_t storePath(const std::string& path, char* buffer, int32_t size)
{
    if (buffer && size > 0) {
        const std::size_t stored = std::min(path.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, path.data(), stored);
        buffer[stored] = '\0';
    }
    return static_cast<int32_t>(std::min<std::size_t>(path.size(), INT32_MAX));
}

} // namespace

// Empty unless the last close left the file damaged.
int32_t Chronel_getBackupPath(char* buffer, int32_t size)
{
    return storePath(session.backupPath, buffer, size);
}

void Chronel_setBackupFolder(const char* folder)
{
    chronel::setBackupFolder(folder);
}

int32_t Chronel_findInterruptedSave(const char* path, char* backupPath, int32_t size)
{
    // The file must be readable before any backup of it is looked for.
    if (path == nullptr || ::access(path, R_OK) != 0)
        return CHRONEL_CANNOT_OPEN;
    std::string found;
    if (!chronel::findInterruptedSave(path, found)) {
        // An empty path is stored so the caller's buffer holds no stale path.
        storePath({}, backupPath, size);
        return 0;
    }
    storePath(found, backupPath, size);
    return 1;
}

int32_t Chronel_restoreInterruptedSave(const char* path, const char* backupPath)
{
    // Null arguments give EINVAL and CHRONEL_DAMAGED without touching any file.
    if (path == nullptr || backupPath == nullptr) {
        errno = EINVAL;
        return CHRONEL_DAMAGED;
    }
    return chronel::restoreInterruptedSave(path, backupPath) ? 0 : CHRONEL_DAMAGED;
}
