/*
 * Builds event dates from typed text or from a file's stored bytes, and puts a date into words for
 * the hint under a date box. Typed text is read once by ReadDateText and then kept by typedAs. A
 * stored date also keeps its raw bytes, and storedBytes gives them back only when the date came
 * from a file.
 */
#include "event_date.h"

#include <QLocale>
#include <algorithm>

namespace {

// A stored date in words, naming the parts a date without a day or a year lacks. A year of
// fewer than three digits is named as a year, lest "15 Jun 50" be taken for 1950.
QString describe(const StoredDate& date)
{
    // QLocale::c() names the month in English, whatever the user's locale is.
    const QString month = QLocale::c().monthName(date.month);
    const QString year = QString::number(date.year);
    if (date.month == 0)
        return QStringLiteral("the year ") + year;
    if (date.year == 0 && date.day == 0)
        return month + QStringLiteral(" (no day or year)");
    if (date.year == 0)
        return QString::number(date.day) + u' ' + month + QStringLiteral(" (no year)");
    const QString yearWords = date.year < 100 ? QStringLiteral("in the year ") + year : year;
    if (date.day == 0)
        return month + u' ' + yearWords + QStringLiteral(" (no day)");
    // With every part given, the month is abbreviated: 15, 6 and 1850 give "15 Jun 1850".
    return QString::number(date.day) + u' ' + MonthAbbrev(date.month) + u' ' + yearWords;
}

// A month the calendar does not know; it shows as "???".
constexpr int kNoSuchMonth = 13;

} // namespace

// Holds the fields to the size they are packed for.
static_assert(sizeof(EventDate) <= 12);

// A year below 0 becomes 0. A month outside 0 to 12 becomes 13, which still fits four bits; 14
// would not. A day is clamped to one byte.
EventDate::EventDate(int year, int month, int day, Origin origin, const RawDate& bytes)
    : year_(std::max(year, 0)), dayNumber_(bytes.dayNumber), type_(bytes.type),
      qualifier_(bytes.qualifier), day_(static_cast<std::uint8_t>(std::clamp(day, 0, 255))),
      month_(static_cast<std::uint8_t>(month >= 0 && month <= 12 ? month : kNoSuchMonth)),
      stored_(origin == Origin::Stored ? 1 : 0)
{}

std::optional<EventDate> EventDate::fromText(QStringView text)
{
    const std::optional<StoredDate> read = ReadDateText(text);
    if (!read)
        return std::nullopt;
    return typedAs(*read);
}

std::optional<EventDate> EventDate::fromBoxText(QStringView boxText)
{
    if (boxText.isEmpty() || boxText == u" ")
        return EventDate();
    // Several blanks would trim to empty, which ReadDateText takes as the empty date, so they are
    // refused here first.
    if (boxText.trimmed().isEmpty())
        return std::nullopt;
    return fromText(boxText);
}

EventDate EventDate::typedAs(const StoredDate& parts)
{
    return EventDate(parts.year, parts.month, parts.day, Origin::Typed);
}

EventDate EventDate::fromStored(const RawDate& bytes, int year, int month, int day)
{
    return EventDate(year, month, day, Origin::Stored, bytes);
}

EventDate::Precision EventDate::precision() const
{
    // The finest part present decides: "15 Jun" gives Day even without a year.
    if (day_ != 0)
        return Precision::Day;
    if (month_ != 0)
        return Precision::Month;
    return year_ != 0 ? Precision::Year : Precision::None;
}

std::optional<RawDate> EventDate::storedBytes() const
{
    if (!stored_)
        return std::nullopt;
    return RawDate{dayNumber_, type_, qualifier_};
}

QString EventDate::hintText() const
{
    return isEmpty() ? QString() : QStringLiteral("stored as ") + describe(numbers());
}
