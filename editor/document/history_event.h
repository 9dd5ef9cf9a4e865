// One event of the list: all its texts in one string, so that a long list stays compact, and
// the bytes its file held that the list does not show.
#pragma once

#include "date_text.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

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

    HistoryEvent() = default;
    explicit HistoryEvent(const Texts& texts, const EventFileBytes& fileBytes = {});
    // Builds the texts in their one place: field f is sizes[f] characters long, and
    // fill(f, out) writes them at out.
    template <typename Fill>
    HistoryEvent(const std::array<int, FieldCount>& sizes, Fill fill,
                 const EventFileBytes& fileBytes)
        : fileBytes_(fileBytes)
    {
        int end = 0;
        for (int field = 0; field < FieldCount; ++field) {
            end += sizes[field];
            ends_[field] = end;
        }
        // Exactly the room the texts take: a list holds many events.
        texts_ = QString(end, Qt::Uninitialized);
        QChar* out = texts_.data();
        for (int field = 0; field < FieldCount; ++field) {
            fill(static_cast<Field>(field), out);
            out += sizes[field];
        }
    }

    QStringView field(Field field) const;
    QString text(Field field) const { return this->field(field).toString(); }
    // A date whose text changes is no longer the date its file stored.
    void setText(Field field, QStringView text);

    const EventFileBytes& fileBytes() const { return fileBytes_; }
    // The characters the event's memory holds for its texts, for checks of the list's memory.
    qsizetype textCapacity() const { return texts_.capacity(); }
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
    // A date's numbers in little room: a list holds many events.
    struct TypedDate
    {
        int32_t year = 0;
        int8_t month = 0;
        int8_t day = 0;
        bool kept = false;
    };
    static int dateSlot(Field dateField) { return dateField == EndDate ? 1 : 0; }

    QString texts_;
    std::array<int, FieldCount> ends_{};
    EventFileBytes fileBytes_;
    std::array<TypedDate, 2> typedDates_{};
};
