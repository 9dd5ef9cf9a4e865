// One event of the list: all its texts side by side in a block of characters, which the events
// loaded together share so that a long list stays compact, and the bytes its file held that the
// list does not show.
#pragma once

#include "date_text.h"

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// A date exactly as a file stores it.
struct RawDate
{
    int32_t dayNumber = 0;
    unsigned char type = 0;
    unsigned char qualifier = 0;
    bool operator==(const RawDate&) const = default;
};

// What a file held for an event beside its texts, written back as it was read. An event made
// in the editor has no stored dates and zero reserved bytes.
struct EventFileBytes
{
    RawDate startDate;
    RawDate endDate;
    std::array<unsigned char, 8> afterPlace{};
    std::array<unsigned char, 4> afterNote{};
    bool startDateStored = false;
    bool endDateStored = false;
    bool operator==(const EventFileBytes&) const = default;
};

// Characters of the texts of one event, or of many events loaded together, which share it.
class TextBlock : public QSharedData
{
public:
    explicit TextBlock(qsizetype size)
        : chars_(std::make_unique_for_overwrite<char16_t[]>(static_cast<std::size_t>(size))),
          size_(size)
    {}
    char16_t* chars() const { return chars_.get(); }
    qsizetype size() const { return size_; }

private:
    std::unique_ptr<char16_t[]> chars_;
    qsizetype size_;
};

class HistoryEvent;

// Room for the texts of many events, taken from blocks that hold many events each, so that a
// long list makes few allocations. The blocks of a previous list that no other event holds are
// filled again before new ones are made.
class TextBlocks
{
public:
    // Blocks of this many characters; an event that needs more has a block of its own size.
    // An event's start in a block fits 16 bits, as no block is larger than an event may be.
    static constexpr qsizetype kBlockSize = 32 * 1024;
    explicit TextBlocks(qsizetype blockSize = kBlockSize) : blockSize_(blockSize)
    {
        Q_ASSERT(blockSize <= 0x10000);
    }
    // Also takes the blocks of `previous`, a list no longer wanted, and leaves it empty.
    explicit TextBlocks(std::vector<HistoryEvent>& previous);

    // Room for `size` characters: where they start in `block`.
    char16_t* take(qsizetype size, QExplicitlySharedDataPointer<TextBlock>& block,
                   std::uint16_t& start);

private:
    qsizetype blockSize_ = kBlockSize;
    QExplicitlySharedDataPointer<TextBlock> current_;
    qsizetype used_ = 0;
    std::vector<QExplicitlySharedDataPointer<TextBlock>> spare_;
};

class HistoryEvent
{
public:
    enum Field
    {
        Title,
        StartDate,
        EndDate,
        Place,
        Notes,
        Source,
        SortKey,
        SubTag,
        FieldCount
    };
    using Texts = std::array<QStringView, FieldCount>;

    // The most characters an event's texts hold in all; no field the editor keeps holds more than
    // a thousand.
    static constexpr int kMaxTextSize = 0xFFFF;

    HistoryEvent() = default;
    // Texts beyond kMaxTextSize characters in all are cut.
    explicit HistoryEvent(const Texts& texts, const EventFileBytes& fileBytes = {});
    // Builds the texts in their one place, room taken from `blocks`: field f is sizes[f]
    // characters long, at most kMaxTextSize in all, and fill(f, out) writes them at out.
    template <typename Fill>
    HistoryEvent(const std::array<int, FieldCount>& sizes, Fill fill,
                 const EventFileBytes& fileBytes, TextBlocks& blocks)
        : fileBytes_(fileBytes)
    {
        int end = 0;
        for (int field = 0; field < FieldCount; ++field) {
            end += sizes[field];
            ends_[field] = static_cast<std::uint16_t>(end);
        }
        Q_ASSERT(end <= kMaxTextSize);
        char16_t* out = blocks.take(end, block_, start_);
        for (int field = 0; field < FieldCount; ++field) {
            fill(static_cast<Field>(field), reinterpret_cast<QChar*>(out));
            out += sizes[field];
        }
    }

    QStringView field(Field field) const;
    QString text(Field field) const { return this->field(field).toString(); }
    // A date whose text changes is no longer the date its file stored.
    void setText(Field field, QStringView text);

    const EventFileBytes& fileBytes() const { return fileBytes_; }
    // The same texts and the same bytes of its file: a save writes both events alike.
    bool sameContentAs(const HistoryEvent& other) const;
    // The characters the event's texts occupy in its block, for checks of the list's memory.
    qsizetype textCapacity() const { return ends_[FieldCount - 1]; }
    // The start or end date as its file stored it, while its text is the one loaded with it.
    std::optional<RawDate> storedDate(Field dateField) const;
    // Gives a date a text together with the numbers it reads as, so that a save need not read
    // the text again. A date still as its file stored it stays so while its text is unchanged.
    void setDate(Field dateField, QStringView text, const StoredDate& numbers);
    // The numbers last given with the date's text, while that text is unchanged.
    std::optional<StoredDate> typedDate(Field dateField) const;

    // The list's columns: 0 the title, 1 to 5 the other texts, 6 the sub tag (never shown),
    // 8 the sort key; 7 holds nothing.
    static std::optional<Field> fieldOfColumn(int column);
    static constexpr int kColumnCount = 9;

private:
    friend class TextBlocks;

    // A date's numbers in three bytes, all 0 for none, so that an event stays 64 bytes: a list
    // holds many events. A year past kMaxYear is not kept: a save reads that date's text.
    class TypedDate
    {
    public:
        static constexpr int kMaxYear = 40'000;
        TypedDate() = default;
        explicit TypedDate(const StoredDate& date);
        std::optional<StoredDate> date() const;

    private:
        std::array<std::uint8_t, 3> bytes_{};
    };
    static int dateSlot(Field dateField) { return dateField == EndDate ? 1 : 0; }

    QExplicitlySharedDataPointer<TextBlock> block_;
    // Where each field ends after the texts' start in the block, and that start.
    std::array<std::uint16_t, FieldCount> ends_{};
    std::uint16_t start_ = 0;
    std::array<TypedDate, 2> typedDates_{};
    EventFileBytes fileBytes_;
};
