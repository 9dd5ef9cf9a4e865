// The date of an event as one value, read once: from the text a user typed, under the locale of
// the moment, or from what its file stored. Everything else about a date is asked of the value,
// never of a text again: the text the list shows, the key it sorts by, what a save writes, the
// hint under a date box, and the parts a chart places it by.
#pragma once

#include "date_text.h"

#include <QString>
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

class EventDate
{
public:
    // The finest part the date names; a day or a month may stand without a year.
    enum class Precision : std::uint8_t
    {
        None,
        Year,
        Month,
        Day
    };
    enum class Origin : std::uint8_t
    {
        Typed,
        Stored
    };

    // The empty date, typed.
    EventDate() = default;

    // The one reading of a typed text (ReadDateText): nothing when the text cannot be stored as
    // the date it reads as.
    static std::optional<EventDate> fromText(QStringView text);
    // The rule of a date box: an empty box or a single blank is the empty date, other blanks
    // alone are no date, and any other text reads as fromText reads it.
    static std::optional<EventDate> fromBoxText(QStringView boxText);
    // A typed date given by the parts it was read as, as a recovery journal keeps it.
    static EventDate typedAs(const StoredDate& parts);
    // A date as its file stored it: the bytes, and the year, month and day the library read
    // from them. A year or day of 0 or below counts as absent, as the list shows it.
    static EventDate fromStored(const RawDate& bytes, int year, int month, int day);

    // Each part is 0 when absent.
    int year() const { return year_; }
    int month() const { return month_; }
    int day() const { return day_; }
    StoredDate numbers() const { return {year_, month_, day_}; }
    bool hasYear() const { return year_ > 0; }
    bool isEmpty() const { return year_ == 0 && month_ == 0 && day_ == 0; }
    Precision precision() const;
    Origin origin() const { return stored_ ? Origin::Stored : Origin::Typed; }
    // What a save writes back unchanged, for a date still as its file stored it.
    std::optional<RawDate> storedBytes() const;

    // "15 Jun 1850", "Jun 1850", "1850", "15 Jun", "Jun" or "".
    QString displayText() const { return displayChars().view().toString(); }
    DateChars displayChars() const { return DisplayDateChars(year_, month_, day_); }
    // The hidden key the list sorts start dates by (SortKeyOfStoredDate).
    QString sortKey() const { return sortKeyChars().view().toString(); }
    DateChars sortKeyChars() const { return SortKeyCharsOfStoredDate(year_, month_, day_); }
    // The line under a date box: "stored as 15 Jun 1850", "stored as June 1850 (no day)",
    // "stored as the year 1850", ..., or "" for the empty date.
    QString hintText() const;
    // Equal values name the same parts and came from the same place.
    bool operator==(const EventDate&) const = default;

private:
    EventDate(int year, int month, int day, Origin origin, const RawDate& bytes = {});

    // Twelve bytes, so that an event with its two dates stays small: a list holds many.
    int32_t year_ = 0;
    int32_t dayNumber_ = 0;
    std::uint8_t type_ = 0;
    std::uint8_t qualifier_ = 0;
    std::uint8_t day_ = 0;
    std::uint8_t month_ : 4 = 0;
    std::uint8_t stored_ : 1 = 0;
};
