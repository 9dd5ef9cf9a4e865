// Reads one input as a history file through the reading exports, in the order the editor calls
// them, and checks that every result stays within what the interface promises.
//
// The input's last two bytes choose the buffer sizes. In a file the library wrote they are the
// end marker, which the reader never reads, so the seeds are read with the editor's buffers and
// mutations of those bytes reach the small, empty and negative sizes.
#include "broken_promise.h"
#include "chronel.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

int noticeCount = 0;

void countNotice(const char*, const char*)
{
    ++noticeCount;
}

// An in-memory file that the library opens by its /proc path, rewritten for every input.
class InputFile
{
public:
    InputFile() : fd_(::memfd_create("chronel-fuzz-input", MFD_CLOEXEC))
    {
        require(fd_ >= 0, "memfd_create");
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }

    const char* store(const uint8_t* data, std::size_t size)
    {
        require(::ftruncate(fd_, 0) == 0, "ftruncate");
        require(::pwrite(fd_, data, size, 0) == static_cast<ssize_t>(size), "pwrite");
        return path_.c_str();
    }

private:
    int fd_;
    std::string path_;
};

enum Field
{
    kName,
    kPlace,
    kNotes,
    kSource,
    kSubTag,
    kFieldCount
};

// Each field gets one of these sizes, picked by three bits of the selector.
constexpr std::array<int32_t, 8> kBufferSizes{1001, 0, 1, -1, 2, 255, 256, INT32_MIN};

// A buffer of exactly the size passed to the library, so that AddressSanitizer catches a write
// past it. Filled with a byte other than NUL, so that a missing terminator shows.
class TextBuffer
{
public:
    explicit TextBuffer(int32_t size)
        : size_(size), bytes_(std::make_unique<char[]>(size > 0 ? size : 0))
    {
        std::memset(bytes_.get(), 'x', capacity());
    }

    char* data() { return bytes_.get(); }
    int32_t size() const { return size_; }

    bool holdsTextOf(int32_t length) const
    {
        if (size_ <= 0)
            return length == 0;
        return length >= 0 && length < size_ && bytes_[length] == '\0';
    }

    bool isTerminated() const { return size_ <= 0 || std::memchr(bytes_.get(), '\0', capacity()); }

private:
    std::size_t capacity() const { return size_ > 0 ? static_cast<std::size_t>(size_) : 0; }

    int32_t size_;
    std::unique_ptr<char[]> bytes_;
};

struct BufferSizes
{
    std::array<int32_t, kFieldCount> ofField{};

    static BufferSizes fromInput(const uint8_t* data, std::size_t size)
    {
        const unsigned selector = size >= 2 ? data[size - 2] | data[size - 1] << 8 : 0;
        BufferSizes sizes;
        for (int field = 0; field < kFieldCount; ++field)
            sizes.ofField[field] = kBufferSizes[(selector >> (3 * field)) & 7];
        return sizes;
    }
};

// Reads the events field by field. Once a call has reported the early end of the file, every
// later text must read as empty and every later date and note must report the end again.
class EventReader
{
public:
    explicit EventReader(const BufferSizes& sizes) : sizes_(sizes) {}

    // Stops at the count, or where the next event's tag reports the end of the file.
    void readEvents(int32_t count)
    {
        for (int32_t event = 0; event < count; ++event)
            if (!readEvent())
                return;
    }

    bool ended() const { return ended_; }

private:
    bool readEvent()
    {
        const int32_t tag = Chronel_getNextEvent();
        require(tag == 0 || tag == CHRONEL_WRONG_CLASS_TAG || tag == CHRONEL_DAMAGED,
                "next event result");
        require(!ended_ || tag == CHRONEL_DAMAGED, "next event after the end");
        if (tag == CHRONEL_DAMAGED)
            return false;
        readString(Chronel_getEventName, sizes_.ofField[kName], "title");
        readDate();
        readDate();
        readPlace();
        readNote();
        return true;
    }

    void checkEndResult(int32_t result, const char* what)
    {
        require(result == 0 || result == CHRONEL_DAMAGED, what);
        require(!ended_ || result == CHRONEL_DAMAGED, what);
        ended_ = result == CHRONEL_DAMAGED;
    }

    void readString(int32_t (*getter)(char*, int32_t), int32_t size, const char* what)
    {
        TextBuffer buffer(size);
        const int32_t length = getter(buffer.data(), buffer.size());
        require(buffer.holdsTextOf(length), what);
        require(!ended_ || length == 0, what);
    }

    void readPlace()
    {
        TextBuffer buffer(sizes_.ofField[kPlace]);
        std::array<unsigned char, CHRONEL_RESERVED_PLACE_SIZE> reserved;
        reserved.fill(0xAA);
        const int32_t length =
            Chronel_getEventPlaceEx(buffer.data(), buffer.size(), reserved.data());
        require(buffer.holdsTextOf(length), "place");
        require(!ended_ || length == 0, "place");
        if (ended_)
            require(reserved == decltype(reserved){}, "place bytes past the end read as zeros");
    }

    void readDate()
    {
        int32_t year = -1, month = -1, day = -1, dayNumber = -1;
        unsigned char dateType = 0xAA, qualifier = 0xAA;
        checkEndResult(
            Chronel_getEventDateEx(&year, &month, &day, &dateType, &qualifier, &dayNumber),
            "date result");
        require(month >= 0 && month <= 12 && day >= 0 && day <= 31, "date in calendar range");
        if (dateType >= 6 && dateType <= 8)
            require(year == 0 && month == 0 && day == 0, "undated type reads as no date");
        if (qualifier == 1)
            require(day == 0, "date without day");
        if (qualifier == 2)
            require(month == 0 && day == 0, "date without month");
        if (ended_)
            require(year == 0 && month == 0 && day == 0 && dateType == 0 && qualifier == 0 &&
                        dayNumber == 0,
                    "date past the end reads as zeros");
    }

    void readNote()
    {
        TextBuffer notes(sizes_.ofField[kNotes]);
        TextBuffer source(sizes_.ofField[kSource]);
        TextBuffer subTag(sizes_.ofField[kSubTag]);
        std::array<unsigned char, CHRONEL_RESERVED_NOTE_SIZE> reserved;
        reserved.fill(0xAA);
        const int noticesBefore = noticeCount;
        int32_t notesLength = -1, sourceLength = -1, subTagLength = -1;
        const int32_t result = Chronel_getEventNoteRaw(
            notes.data(), notes.size(), &notesLength, source.data(), source.size(), &sourceLength,
            subTag.data(), subTag.size(), &subTagLength, reserved.data());
        require(result == 0 || result == 1 || result == CHRONEL_DAMAGED, "note record result");
        checkEndResult(result == CHRONEL_DAMAGED ? result : 0, "note result");
        if (ended_)
            require(reserved == decltype(reserved){}, "note bytes past the end read as zeros");
        // A damaged first note header leaves the buffers as they were.
        if (noticeCount == noticesBefore)
            require(notes.holdsTextOf(notesLength) && source.holdsTextOf(sourceLength) &&
                        subTag.holdsTextOf(subTagLength),
                    "note texts stored as long as said");
    }

    BufferSizes sizes_;
    bool ended_ = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static InputFile input;
    Chronel_setNoticeHandler(countNotice);

    const int32_t count = fnChronel(input.store(data, size));
    require(count >= CHRONEL_NOT_HISTORY_FILE && count <= 0xFFFF, "event count");
    const BufferSizes sizes = BufferSizes::fromInput(data, size);
    if (count >= 0) {
        TextBuffer header(sizes.ofField[kName]);
        const int32_t length = Chronel_getHeader(header.data(), header.size(), nullptr);
        require(length >= 0 && length <= static_cast<int32_t>(size), "header text length");
        const int32_t stored = header.size() > 0 ? std::min(length, header.size() - 1) : 0;
        require(header.holdsTextOf(stored), "header text stored");
    }
    EventReader reader(sizes);
    reader.readEvents(count);
    if (count >= 0) {
        int32_t moreEvents = -1;
        int64_t moreBytes = -1;
        require(Chronel_getRestOfFile(&moreEvents, &moreBytes) == 0, "rest of file result");
        require(moreEvents >= 0 && moreBytes >= 0 && static_cast<uint64_t>(moreBytes) <= size,
                "rest of file within the file");
        require(!reader.ended() || (moreEvents == 0 && moreBytes == 0),
                "nothing after the end of a damaged file");
    }
    const int32_t closed = close_Chronel();
    require(closed == 0 || closed == CHRONEL_DAMAGED, "close result");
    require(!reader.ended() || closed == CHRONEL_DAMAGED, "close after the end");
    require(Chronel_getNextEvent() == CHRONEL_NO_SESSION, "no session after close");
    return 0;
}
