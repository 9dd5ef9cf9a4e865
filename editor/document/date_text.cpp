#include "date_text.h"

#include "locale_reading.h"

#include <array>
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
    for (std::size_t i = 0; i < kMonthAbbrevs.size(); ++i) {
        if (monthText.compare(QStringView(kMonthAbbrevs[i]), Qt::CaseInsensitive) == 0)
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
    return QString::fromUtf16(kMonthAbbrevs[month - 1]);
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

QString DisplayDateText(int year, int month, int day)
{
    return JoinDateText(year, MonthAbbrev(month), day).trimmed();
}

QString MakeSortKey(QStringView startDateText)
{
    if (const auto date = LocaleReading::readDate(startDateText))
        return date->toString(u"yyyyMMdd");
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
