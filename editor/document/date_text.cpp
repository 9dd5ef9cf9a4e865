#include "date_text.h"

#include "event_date.h"
#include "locale_reading.h"

#include <QDate>
#include <QLocale>
#include <QVarLengthArray>
#include <array>
#include <limits>

namespace {

constexpr std::array<const char16_t*, 12> kMonthAbbrevs = {
    u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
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

namespace {

// MonthAbbrev without a string of its own.
QStringView monthAbbrevView(int month)
{
    if (month == 0)
        return {};
    if (month < 1 || month > 12)
        return u"???";
    return QStringView(kMonthAbbrevs[month - 1], 3);
}

} // namespace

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

namespace {

// Appends the decimal digits of a positive number.
void appendDigits(char16_t*& out, int value)
{
    char16_t digits[10];
    char16_t* first = std::end(digits);
    do {
        *--first = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    out = std::copy(first, std::end(digits), out);
}

} // namespace

DateChars::DateChars(QStringView text) : size_(std::min<qsizetype>(text.size(), std::size(chars_)))
{
    std::copy_n(text.utf16(), size_, chars_);
}

QString DisplayDateText(int year, int month, int day)
{
    return DisplayDateChars(year, month, day).view().toString();
}

DateChars DisplayDateChars(int year, int month, int day)
{
    const QStringView monthText = monthAbbrevView(month);
    DateChars date;
    char16_t* const text = date.chars_;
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
    date.size_ = out - text;
    return date;
}

QString DisplayDateText(const StoredDate& date)
{
    return DisplayDateText(date.year, date.month, date.day);
}

namespace {

bool isLeapYear(qint64 year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(qint64 year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// The file counts days from 30 December 1899 in 32 bits; a year past that range cannot be kept.
bool yearFitsTheFile(qint64 year)
{
    constexpr qint64 kDaysPer400Years = 146097;
    const qint64 daysFrom1900 = (year - 1900) * kDaysPer400Years / 400;
    return daysFrom1900 > std::numeric_limits<qint32>::min() + kDaysPer400Years &&
           daysFrom1900 < std::numeric_limits<qint32>::max() - kDaysPer400Years;
}

// A word of the display form: a number of ASCII digits, or a month abbreviation.
struct DisplayWord
{
    int number = -1; // -1: not a number
    int month = 0;
};

std::optional<DisplayWord> displayWordOf(QStringView word)
{
    bool digitsOnly = true;
    for (const QChar c : word)
        digitsOnly = digitsOnly && isAsciiDigit(c);
    if (digitsOnly) {
        bool fits = false;
        const int number = word.toInt(&fits);
        return fits ? std::optional<DisplayWord>(DisplayWord{number, 0}) : std::nullopt;
    }
    const int month = MonthNumber(word);
    return month != 0 ? std::optional<DisplayWord>(DisplayWord{-1, month}) : std::nullopt;
}

// "[day] [month] [year]" as loading shows a date: years below 100 and dates without a year,
// which the locale's date reading does not take.
std::optional<StoredDate> readDisplayForm(QStringView text)
{
    QVarLengthArray<DisplayWord, 3> words;
    for (const QStringView word : text.tokenize(u' ', Qt::SkipEmptyParts)) {
        const auto read = displayWordOf(word);
        if (!read || words.size() == 3)
            return std::nullopt;
        words.append(*read);
    }
    // Where the month stands tells which number is the day and which the year.
    qsizetype monthAt = -1;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i].month != 0) {
            if (monthAt != -1)
                return std::nullopt;
            monthAt = i;
        }
    }
    StoredDate date;
    if (monthAt == -1) {
        if (words.size() != 1)
            return std::nullopt;
        date.year = words[0].number;
    } else {
        if (monthAt > 1 || words.size() - monthAt > 2)
            return std::nullopt;
        date.month = words[monthAt].month;
        date.day = monthAt == 1 ? words[0].number : 0;
        date.year = monthAt + 1 < words.size() ? words[monthAt + 1].number : 0;
        if (monthAt == 1 && (date.day < 1 || date.day > daysInMonth(date.year, date.month)))
            return std::nullopt;
        if (monthAt + 1 < words.size() && date.year < 1)
            return std::nullopt;
    }
    if (date.month == 0 && date.year < 1)
        return std::nullopt;
    return yearFitsTheFile(date.year) ? std::optional<StoredDate>(date) : std::nullopt;
}

} // namespace

std::optional<StoredDate> ReadDateText(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return StoredDate{};
    if (const auto reading = LocaleReading::readDateParts(text)) {
        const QDate& date = reading->date;
        return StoredDate{date.year(), date.month(), reading->dayGiven ? date.day() : 0};
    }
    return readDisplayForm(text);
}

QString DateHintText(const QString& boxText)
{
    const std::optional<EventDate> date = EventDate::fromBoxText(boxText);
    return date ? date->hintText() : NotADateHint();
}

QString NotADateHint()
{
    return QStringLiteral("not a date: type e.g. 15 Jun 1850, Jun 1850 or 1850");
}

namespace {

// A start-date key: the year in eight digits, the month and the day in two, an absent part 0.
constexpr qsizetype kKeyYearDigits = 8;
constexpr qsizetype kKeySize = kKeyYearDigits + 4;
// After every date's key: an empty start date, or a text that is no date.
constexpr char16_t kNoDateKey[] = u"999999999999";
static_assert(std::size(kNoDateKey) == kKeySize + 1);

bool hasKey(const StoredDate& date)
{
    return date.year >= 0 && date.year < 100'000'000 && date != StoredDate{};
}

void writeDateKey(char16_t* key, const StoredDate& date)
{
    int year = date.year;
    for (qsizetype digit = kKeyYearDigits - 1; digit >= 0; --digit, year /= 10)
        key[digit] = static_cast<char16_t>(u'0' + year % 10);
    const int monthAndDay[4] = {date.month / 10, date.month % 10, date.day / 10, date.day % 10};
    for (int i = 0; i < 4; ++i)
        key[kKeyYearDigits + i] = static_cast<char16_t>(u'0' + monthAndDay[i]);
}

QString keyOf(const std::optional<StoredDate>& date)
{
    if (!date || !hasKey(*date))
        return QString::fromUtf16(kNoDateKey);
    char16_t key[kKeySize];
    writeDateKey(key, *date);
    return QString::fromUtf16(key, kKeySize);
}

// Whether stored numbers name the date their display text reads as, so that the key can be
// made from the numbers: a year below 1 is shown, and so read, as no year.
std::optional<StoredDate> readsAsStoredDate(int year, int month, int day)
{
    const StoredDate date{std::max(year, 0), month, day};
    if (month == 0 ? day != 0
                   : (month < 1 || month > 12 || day < 0 || day > daysInMonth(date.year, month)))
        return std::nullopt;
    return date;
}

} // namespace

QString SortKeyOfStoredDate(int year, int month, int day)
{
    return SortKeyCharsOfStoredDate(year, month, day).view().toString();
}

DateChars SortKeyCharsOfStoredDate(int year, int month, int day)
{
    const std::optional<StoredDate> date = readsAsStoredDate(year, month, day);
    if (!date)
        return DateChars(MakeSortKey(DisplayDateChars(year, month, day).view()));
    if (!hasKey(*date))
        return DateChars(QStringView(kNoDateKey));
    DateChars key;
    writeDateKey(key.chars_, *date);
    key.size_ = kKeySize;
    return key;
}

// Dates order as dates: by year, then month, then day, a part left out coming before every
// part given (1850, Jun 1850, 1 Jun 1850); a date without a year before every year. Texts that
// are no date come last.
QString MakeSortKey(QStringView startDateText)
{
    return keyOf(ReadDateText(startDateText));
}
