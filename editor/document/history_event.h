// One event of the list: its texts side by side in a block of characters, which the events loaded
// together share so that a long list stays compact; its start and end dates as values; and the
// bytes its file held that the list does not show.
#pragma once

#include "event_date.h"

#include <QByteArrayView>
#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// What a file held for an event beside its texts and dates, written back as it was read. An
// event made in the editor has zero reserved bytes.
struct EventFileBytes
{
    std::array<unsigned char, 8> afterPlace{};
    std::array<unsigned char, 4> afterNote{};
    // One bit per field (1 << field) whose stored bytes are not what its text writes (outer
    // blanks, a text shown shortened, NUL bytes): the event keeps them beside its texts.
    std::uint8_t storedTexts = 0;
    // The file held a note record whose texts are all empty.
    bool emptyNote = false;
    bool textStored(int field) const { return (storedTexts >> field & 1) != 0; }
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
        Place,
        Notes,
        Source,
        SubTag,
        StartDate,
        EndDate,
        SortKey,
        FieldCount
    };
    static constexpr int kTextFieldCount = SubTag + 1;
    static constexpr bool isText(Field field) { return field < kTextFieldCount; }
    // Title, place, notes, source and sub tag.
    using Texts = std::array<QStringView, kTextFieldCount>;
    // The bytes a file stored for the texts marked in EventFileBytes::storedTexts, each at most
    // 65535 bytes.
    using StoredTexts = std::array<QByteArrayView, kTextFieldCount>;

    // The most characters an event's texts hold in all; no field the editor keeps holds more than
    // a thousand.
    static constexpr int kMaxTextSize = 0xFFFF;

    HistoryEvent() = default;
    // Texts beyond kMaxTextSize characters in all are cut.
    explicit HistoryEvent(const Texts& texts, const EventDate& startDate = {},
                          const EventDate& endDate = {}, const EventFileBytes& fileBytes = {},
                          const StoredTexts& storedTexts = {});
    // Builds the texts in their one place, room taken from `blocks`: text field f is sizes[f]
    // characters long, at most kMaxTextSize in all, and fill(f, out) writes them at out. The
    // stored bytes of the texts that fileBytes marks follow the texts.
    template <typename Fill>
    HistoryEvent(const std::array<int, kTextFieldCount>& sizes, Fill fill,
                 const EventDate& startDate, const EventDate& endDate,
                 const EventFileBytes& fileBytes, TextBlocks& blocks,
                 const StoredTexts& storedTexts = {})
        : startDate_(startDate), endDate_(endDate), fileBytes_(fileBytes)
    {
        int end = 0;
        for (int field = 0; field < kTextFieldCount; ++field) {
            end += sizes[field];
            ends_[field] = static_cast<std::uint16_t>(end);
        }
        Q_ASSERT(end <= kMaxTextSize);
        char16_t* out = blocks.take(end + storedSize(storedTexts), block_, start_);
        for (int field = 0; field < kTextFieldCount; ++field) {
            fill(static_cast<Field>(field), reinterpret_cast<QChar*>(out));
            out += sizes[field];
        }
        keepStoredTexts(storedTexts, out);
    }

    // A text field's characters.
    QStringView field(Field textField) const;
    // Any field as the list shows it: a date's text and the sort key are made from the dates.
    QString text(Field field) const;
    // A changed text no longer writes the bytes its file stored; an unchanged one still does.
    void setText(Field textField, QStringView text);
    void setTexts(const Texts& texts);

    const EventDate& date(Field dateField) const
    {
        return dateField == EndDate ? endDate_ : startDate_;
    }
    // A date still as its file stored it stays so when the new one names the same parts.
    void setDate(Field dateField, const EventDate& date);

    const EventFileBytes& fileBytes() const { return fileBytes_; }
    // The bytes its file stored for a text, while the text is the one loaded with them and they
    // are not what the text writes.
    std::optional<QByteArrayView> storedText(Field textField) const;
    // The same texts, dates and bytes of its file: a save writes both events alike.
    bool sameContentAs(const HistoryEvent& other) const;
    // The characters the event's texts occupy in its block, for checks of the list's memory.
    qsizetype textCapacity() const { return ends_[kTextFieldCount - 1]; }

    // The list's columns: 0 the title, 1 to 5 the dates and the other texts, 6 the sub tag (never
    // shown), 8 the sort key; 7 holds nothing.
    static std::optional<Field> fieldOfColumn(int column);
    static constexpr int kColumnCount = 9;

private:
    friend class TextBlocks;

    // Stored bytes follow the texts, for each marked field a length, then the bytes, two to a
    // character; a field whose bytes are missing is no longer marked.
    qsizetype storedSize(const StoredTexts& storedTexts);
    void keepStoredTexts(const StoredTexts& storedTexts, char16_t* out) const;

    QExplicitlySharedDataPointer<TextBlock> block_;
    EventDate startDate_;
    EventDate endDate_;
    // Where each text ends after the texts' start in the block, and that start.
    std::array<std::uint16_t, kTextFieldCount> ends_{};
    std::uint16_t start_ = 0;
    EventFileBytes fileBytes_;
};
