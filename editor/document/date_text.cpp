#include "date_text.h"

#include "locale_reading.h"

#include <QDate>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr std::array<const char16_t*, 12> kMonthAbbrevs = {
    u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

// A value that a failing step of the sort key computation falls back to.
constexpr qint64 kUnreadableKey = 3000;

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Moves left over the digits that end just before `end`; empty when a number does not fit in
// 32 bits.
std::optional<int> digitsBefore(QStringView text, qsizetype& end)
{
    const qsizetype last = end;
    while (end > 0 && isAsciiDigit(text[end - 1]))
        --end;
    if (end == last)
        return 0;
    bool fits = false;
    const int value = text.sliced(end, last - end).toInt(&fits);
    return fits ? std::optional<int>(value) : std::nullopt;
}

void skipSpacesBefore(QStringView text, qsizetype& end)
{
    while (end > 0 && text[end - 1] == u' ')
        --end;
}

std::optional<qint64> readInteger(QStringView text)
{
    const auto number = LocaleReading::readNumber(text);
    if (!number || std::isnan(*number))
        return std::nullopt;
    const double rounded = std::nearbyint(*number);
    if (rounded < std::numeric_limits<qint32>::min() ||
        rounded > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

} // namespace

int MonthNumber(QStringView monthText)
{
    if (monthText.size() != 3)
        return 0;
    // Only the letters A to Z can match; folding them by hand spares a Unicode comparison.
    char16_t folded[3];
    for (int i = 0; i < 3; ++i) {
        const char16_t c = monthText[i].unicode();
        folded[i] = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
    }
    for (std::size_t i = 0; i < kMonthAbbrevs.size(); ++i) {
        const char16_t* abbrev = kMonthAbbrevs[i];
        if (folded[0] == (abbrev[0] & ~0x20) && folded[1] == (abbrev[1] & ~0x20) &&
            folded[2] == (abbrev[2] & ~0x20))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

QString MonthAbbrev(int month)
{
    if (month == 0)
        return {};
    if (month < 1 || month > 12)
        return QStringLiteral("???");
    // Shared copies: no text is made anew for each date.
    static const std::array<QString, 12> abbrevs = [] {
        std::array<QString, 12> texts;
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i] = QString::fromUtf16(kMonthAbbrevs[i]);
        return texts;
    }();
    return abbrevs[month - 1];
}

bool IsLetter(QChar c)
{
    const char16_t upper = c.toUpper().unicode();
    return upper >= u'A' && upper <= u'Z';
}

std::optional<DateTextParts> SplitDateText(QStringView text)
{
    DateTextParts parts;
    if (text.trimmed().isEmpty())
        return parts;
    qsizetype end = text.size();
    const auto year = digitsBefore(text, end);
    if (!year)
        return std::nullopt;
    parts.year = *year;
    skipSpacesBefore(text, end);
    if (end == 0)
        return parts;
    if (IsLetter(text[end - 1])) {
        while (end > 0 && IsLetter(text[end - 1]))
            --end;
        parts.monthText = text.sliced(end, std::min<qsizetype>(3, text.size() - end)).toString();
        skipSpacesBefore(text, end);
        if (end == 0)
            return parts;
    }
    const auto day = digitsBefore(text, end);
    if (!day)
        return std::nullopt;
    parts.day = *day;
    return parts;
}

QString JoinDateText(int year, const QString& monthText, int day)
{
    QString text;
    if (day > 0)
        text += u' ' + QString::number(day) + u' ';
    text += monthText;
    if (year > 0)
        text += u' ' + QString::number(year);
    return text;
}

namespace {

// Appends the decimal digits of a positive number.
void appendDigits(char16_t*& out, int value)
{
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (const char* digit = digits; digit != end; ++digit)
        *out++ = static_cast<char16_t>(*digit);
}

} // namespace

// The trimmed JoinDateText, built in one go: loading makes two of these for every event.
QString DisplayDateText(int year, int month, int day)
{
    const QString monthText = MonthAbbrev(month);
    char16_t text[40];
    char16_t* out = text;
    if (day > 0)
        appendDigits(out, day);
    if (!monthText.isEmpty()) {
        if (out != text)
            *out++ = u' ';
        for (const QChar c : monthText)
            *out++ = c.unicode();
    }
    if (year > 0) {
        if (out != text) {
            *out++ = u' ';
            if (monthText.isEmpty())
                *out++ = u' ';
        }
        appendDigits(out, year);
    }
    return QString(reinterpret_cast<const QChar*>(text), out - text);
}

namespace {

// yyyymmdd for a year of 100 to 9999.
QString dateKey(int year, int month, int day)
{
    const char16_t key[8] = {
        static_cast<char16_t>(u'0' + year / 1000),    static_cast<char16_t>(u'0' + year / 100 % 10),
        static_cast<char16_t>(u'0' + year / 10 % 10), static_cast<char16_t>(u'0' + year % 10),
        static_cast<char16_t>(u'0' + month / 10),     static_cast<char16_t>(u'0' + month % 10),
        static_cast<char16_t>(u'0' + day / 10),       static_cast<char16_t>(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar*>(key), 8);
}

} // namespace

QString SortKeyOfStoredDate(int year, int month, int day)
{
    // The display text of such a date reads as that date (a month and year alone as its first
    // day); every other combination takes the text's way.
    const bool readsAsDate = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 0 &&
                             QDate(year, month, day == 0 ? 1 : day).isValid();
    if (readsAsDate)
        return dateKey(year, month, day == 0 ? 1 : day);
    return MakeSortKey(DisplayDateText(year, month, day));
}

QString MakeSortKey(QStringView startDateText)
{
    if (const auto date = LocaleReading::readDate(startDateText))
        return dateKey(date->year(), date->month(), date->day());
    qint64 value = readInteger(startDateText).value_or(kUnreadableKey);
    if (value >= 1000 && value <= 9998) {
        value *= 10000; // a year alone is the first key of that year
    }
    if (value < 99) {
        value *= 1000000;
        if (value < std::numeric_limits<qint32>::min())
            value = kUnreadableKey;
    }
    const QString digits = QString::number(std::abs(value)).rightJustified(8, u'0');
    return value < 0 ? u'-' + digits : digits;
}
