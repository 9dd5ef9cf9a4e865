// Helpers of the library tests: events as plain values, written and read back through the
// exports in the editor's order, file bytes spelled out, and caller memory that ends at a
// protected page so that any access past its end faults at once.
#pragma once

#include "chronel.h"
#include "file_size_limit.h"
#include "temp_dir.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Written and read as the exports pass them; missing trailing fields are 0 or empty.
struct EventDate
{
    EventDate(int32_t year = 0, int32_t month = 0, int32_t day = 0, unsigned char type = 0,
              unsigned char qualifier = 0)
        : year(year), month(month), day(day), type(type), qualifier(qualifier)
    {}
    bool operator==(const EventDate&) const = default;

    int32_t year;
    int32_t month;
    int32_t day;
    unsigned char type;
    unsigned char qualifier;
};

struct HistoryEvent
{
    HistoryEvent(std::string title = {}, EventDate start = {}, EventDate end = {},
                 std::string place = {}, std::string notes = {}, std::string source = {},
                 std::string subTag = {})
        : title(std::move(title)), start(start), end(end), place(std::move(place)),
          notes(std::move(notes)), source(std::move(source)), subTag(std::move(subTag))
    {}
    bool operator==(const HistoryEvent&) const = default;

    std::string title;
    EventDate start;
    EventDate end;
    std::string place;
    std::string notes;
    std::string source;
    std::string subTag;
};

inline void PrintTo(const EventDate& date, std::ostream* out)
{
    *out << date.year << '-' << date.month << '-' << date.day << " type " << int{date.type}
         << " qualifier " << int{date.qualifier};
}

// Long texts are shown by their length and beginning only.
inline void printText(std::string_view text, std::ostream* out)
{
    *out << text.size() << ":\"" << text.substr(0, 40) << (text.size() > 40 ? "...\"" : "\"");
}

inline void PrintTo(const HistoryEvent& event, std::ostream* out)
{
    *out << "{title ";
    printText(event.title, out);
    *out << ", start ";
    PrintTo(event.start, out);
    *out << ", end ";
    PrintTo(event.end, out);
    *out << ", place ";
    printText(event.place, out);
    *out << ", notes ";
    printText(event.notes, out);
    *out << ", source ";
    printText(event.source, out);
    *out << ", sub tag ";
    printText(event.subTag, out);
    *out << '}';
}

// Memory whose last byte is followed by a page that can be neither read nor written.
class GuardedMemory
{
public:
    explicit GuardedMemory(std::size_t capacity)
    {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        usable_ = (capacity + page - 1) / page * page;
        mapped_ = usable_ + page;
        void* memory =
            ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            throw std::runtime_error("cannot map memory");
        base_ = static_cast<char*>(memory);
        if (::mprotect(base_ + usable_, page, PROT_NONE) != 0)
            throw std::runtime_error("cannot protect the guard page");
    }
    ~GuardedMemory() { ::munmap(base_, mapped_); }
    GuardedMemory(const GuardedMemory&) = delete;
    GuardedMemory& operator=(const GuardedMemory&) = delete;

    // The last size bytes before the guard page; for a size of 0 or less, the guard page itself.
    char* tail(int32_t size) const { return base_ + usable_ - std::max(size, 0); }

    // A copy of the text whose terminating NUL is the last byte before the guard page.
    char* copy(std::string_view text) const
    {
        char* start = tail(static_cast<int32_t>(text.size() + 1));
        std::memcpy(start, text.data(), text.size());
        start[text.size()] = '\0';
        return start;
    }

private:
    char* base_ = nullptr;
    std::size_t usable_ = 0;
    std::size_t mapped_ = 0;
};

// Large enough for every text the tests write.
inline constexpr int32_t kLargeBuffer = 1 << 17;

// Writes events field by field in the editor's order, every text from guarded memory.
class EventWriter
{
public:
    explicit EventWriter(std::size_t longestText)
        : text_(longestText + 1), source_(longestText + 1), subTag_(longestText + 1)
    {}

    void write(const HistoryEvent& event) const
    {
        Chronel_writeNextEvent();
        Chronel_writeEventName(text_.copy(event.title));
        for (const auto& date : {event.start, event.end})
            Chronel_writeEventDate(date.year, date.month, date.day, date.type, date.qualifier);
        Chronel_writeEventPlace(text_.copy(event.place));
        Chronel_writeEventNote(text_.copy(event.notes), source_.copy(event.source),
                               subTag_.copy(event.subTag));
    }

private:
    GuardedMemory text_, source_, subTag_;
};

inline std::size_t longestText(const std::vector<HistoryEvent>& events)
{
    std::size_t longest = 0;
    for (const auto& event : events)
        for (const auto* text :
             {&event.title, &event.place, &event.notes, &event.source, &event.subTag})
            longest = std::max(longest, text->size());
    return longest;
}

// Returns close_ChronelOut's result, or write_Chronel's when the file cannot be written.
inline int32_t writeHistoryFile(const std::string& path, const std::vector<HistoryEvent>& events)
{
    const int32_t opened = write_Chronel(path.c_str());
    if (opened != 1)
        return opened;
    const EventWriter writer(longestText(events));
    for (const auto& event : events)
        writer.write(event);
    return close_ChronelOut();
}

// Reads the fields that follow an event's class tag, in the editor's order, into guarded
// buffers of one size.
class EventReader
{
public:
    explicit EventReader(int32_t bufferSize = kLargeBuffer)
        : size_(bufferSize), text_(size_), source_(size_), subTag_(size_)
    {}

    HistoryEvent readFields() const
    {
        HistoryEvent event;
        Chronel_getEventName(text_.tail(size_), size_);
        event.title = text_.tail(size_);
        for (auto* date : {&event.start, &event.end})
            Chronel_getEventDate(&date->year, &date->month, &date->day, &date->type,
                                 &date->qualifier);
        Chronel_getEventPlace(text_.tail(size_), size_);
        event.place = text_.tail(size_);
        Chronel_getEventNote(text_.tail(size_), size_, source_.tail(size_), size_,
                             subTag_.tail(size_), size_);
        event.notes = text_.tail(size_);
        event.source = source_.tail(size_);
        event.subTag = subTag_.tail(size_);
        return event;
    }

private:
    int32_t size_;
    GuardedMemory text_, source_, subTag_;
};

struct ReadBack
{
    int32_t count = 0; // fnChronel's result
    std::vector<int32_t> nextEventResults;
    std::vector<HistoryEvent> events;
    int32_t closeResult = 0;
};

// Reads every counted event, whatever Chronel_getNextEvent reports, then closes the file.
inline ReadBack readHistoryFile(const std::string& path, int32_t bufferSize = kLargeBuffer)
{
    ReadBack result;
    result.count = fnChronel(path.c_str());
    const EventReader reader(bufferSize);
    for (int32_t index = 0; index < result.count; ++index) {
        result.nextEventResults.push_back(Chronel_getNextEvent());
        result.events.push_back(reader.readFields());
    }
    result.closeResult = close_Chronel();
    return result;
}

inline Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const auto& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

inline Bytes textBytes(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// A text of fewer than 255 bytes after its one-byte length prefix.
inline Bytes shortString(std::string_view text)
{
    return join({{static_cast<unsigned char>(text.size())}, textBytes(text)});
}

inline Bytes littleEndian16(uint16_t value)
{
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
}

inline Bytes storedDate(int32_t dayNumber, unsigned char type, unsigned char qualifier)
{
    const auto bits = static_cast<uint32_t>(dayNumber);
    return {static_cast<unsigned char>(bits),
            static_cast<unsigned char>(bits >> 8),
            static_cast<unsigned char>(bits >> 16),
            static_cast<unsigned char>(bits >> 24),
            type,
            qualifier};
}

inline const Bytes kSignature{0x02, 0x54, 0x56, 0x01};
inline const Bytes kEventNewClassTag{0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00,
                                     0x43, 0x45, 0x76, 0x65, 0x6E, 0x74};
inline const Bytes kEventClassTag{0x01, 0x80};
inline const Bytes kNoteNewClassTag{0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00,
                                    0x43, 0x4E, 0x6F, 0x74, 0x65};
inline const Bytes kNoNote{0x00, 0x00};
inline const Bytes kEndMarker{0x00, 0x00};

// The header as another program may write it: any reserved bytes, any header text.
inline Bytes fileHeader(uint16_t count, const Bytes& headerText = {0x00},
                        unsigned char reservedFill = 0x00)
{
    return join({kSignature, Bytes(15, reservedFill), headerText, littleEndian16(count)});
}

inline Bytes noteBytes(const Bytes& classTag, std::string_view notes, std::string_view source,
                       std::string_view subTag, unsigned char reservedFill = 0x00)
{
    return join({{0x01, 0x00},
                 classTag,
                 shortString(notes),
                 shortString(source),
                 shortString(subTag),
                 Bytes(4, reservedFill)});
}

// An event with short texts; noteList is the note count and the note, if any.
inline Bytes eventBytes(const Bytes& classTag, std::string_view title, const Bytes& start,
                        const Bytes& end, std::string_view place, const Bytes& noteList = kNoNote,
                        unsigned char reservedFill = 0x00)
{
    return join({classTag, shortString(title), start, end, shortString(place),
                 Bytes(8, reservedFill), noteList});
}

// Both sessions are process-wide: every test must leave them closed, and the notice handler
// as it found it.
class ChronelTest : public testing::Test
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(Chronel_getEventString(nullptr, 0), CHRONEL_NO_SESSION)
            << "a reading session was left open";
        EXPECT_EQ(close_ChronelOut(), CHRONEL_NO_SESSION) << "a writing session was left open";
        close_Chronel();
        Chronel_setNoticeHandler(nullptr);
    }

    TempDir dir_;
};
