/*
 * Reads dates and numbers as the user types them, in the default QLocale of the moment.
 * readDateParts trims the text and splits it into tokens. Exactly three all-digit tokens go to
 * readNumericDate, which uses the day, month and year order of the locale's short date format.
 * Text with a word goes to readNamedMonthDate, which looks the word up in a function-static table
 * of month names, rebuilt whenever the default locale differs from the one it holds. Every
 * candidate passes makeDate, which wants a year of 100 to 9999 and a day that exists.
 */
#include "locale_reading.h"

#include <QDateTime>
#include <QLocale>
#include <QVarLengthArray>

namespace LocaleReading {
namespace {

// Bounds checked by makeDate: a two-digit year as in "5/3/24" gives year 24 and is refused, not
// widened to a century.
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

enum class NumericOrder
{
    DayMonthYear,
    MonthDayYear,
    YearMonthDay
};

// The month names of one locale, folded for comparison; built once per locale.
struct MonthNames
{
    QLocale locale;
    bool filled = false;
    // Pairs of folded name and month 1 to 12: two locales, twelve months, two formats and two
    // kinds make 96 entries, with repeats where forms agree.
    QVarLengthArray<std::pair<QString, int>, 64> names;
    NumericOrder order = NumericOrder::DayMonthYear;
};

// Also strips every trailing dot, so a table entry "janv." matches the token "janv" that the
// tokenizer leaves after splitting at '.'.
QString foldedMonthName(const QString& name)
{
    QString folded = name.toCaseFolded();
    while (folded.endsWith(u'.'))
        folded.chop(1);
    return folded;
}

// Takes the first 'd', 'M' and 'y' of the short format: "M/d/yy" puts month at 0 before day at 2,
// so MonthDayYear; "yyyy-MM-dd" gives YearMonthDay; "dd.MM.yy" and a format without 'M' give
// DayMonthYear.
NumericOrder numericOrderOf(const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const auto day = format.indexOf(u'd');
    const auto month = format.indexOf(u'M');
    const auto year = format.indexOf(u'y');
    if (year >= 0 && year < month && year < day)
        return NumericOrder::YearMonthDay;
    return month >= 0 && day > month ? NumericOrder::MonthDayYear : NumericOrder::DayMonthYear;
}

const MonthNames& monthNamesOf(const QLocale& locale)
{
    static MonthNames cache;
    if (cache.filled && cache.locale == locale)
        return cache;
    cache = {};
    cache.locale = locale;
    cache.filled = true;
    cache.order = numericOrderOf(locale);
    // The locale's names are appended first, so where a word names different months in the two
    // languages, the locale's month wins in monthFromName's first-match scan.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const QLocale& source : {locale, english}) {
        for (int month = 1; month <= 12; ++month) {
            for (const auto format : {QLocale::LongFormat, QLocale::ShortFormat}) {
                cache.names.append({foldedMonthName(source.monthName(month, format)), month});
                cache.names.append(
                    {foldedMonthName(source.standaloneMonthName(month, format)), month});
            }
        }
    }
    return cache;
}

int monthFromName(QStringView word, const MonthNames& months)
{
    // Letter case folds one character to one, so only names of the word's length can match.
    for (const auto& [name, month] : months.names) {
        if (name.size() == word.size() && !name.isEmpty() &&
            word.compare(name, Qt::CaseInsensitive) == 0)
            return month;
    }
    return 0;
}

struct Token
{
    QStringView text;
    bool isNumber = false;
};

bool isDateSeparator(QChar c)
{
    return c.isSpace() || c == u',' || c == u'/' || c == u'-' || c == u'.';
}

// Splits at blanks, commas, '/', '-' and '.', keeping a month word's own trailing dot out.
QVarLengthArray<Token, 8> tokenize(QStringView text)
{
    QVarLengthArray<Token, 8> tokens;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && isDateSeparator(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && !isDateSeparator(text[i]))
            ++i;
        if (i > start) {
            const QStringView part = text.sliced(start, i - start);
            bool allDigits = true;
            for (const QChar c : part)
                allDigits = allDigits && c.isDigit() && c.unicode() < 0x80;
            tokens.append({part, allDigits});
        }
    }
    return tokens;
}

int numberValue(QStringView digits)
{
    // More than five digits cannot be a day, a month or a year here.
    if (digits.size() > 5)
        return -1;
    return digits.toInt();
}

std::optional<DateReading> makeDate(int year, int month, int day, bool dayGiven = true)
{
    if (year < kMinYear || year > kMaxYear)
        return std::nullopt;
    const QDate date(year, month, day);
    return date.isValid() ? std::optional<DateReading>(DateReading{date, dayGiven}) : std::nullopt;
}

// A numeric date uses one kind of separator, no blanks, and exactly three numbers.
std::optional<DateReading>
readNumericDate(QStringView text, const QVarLengthArray<Token, 8>& tokens, NumericOrder order)
{
    QChar separator;
    // The whole text is scanned, not just the tokens: a blank, a comma or a second kind of
    // separator, as in "5/3-2024", refuses the date.
    for (const QChar c : text) {
        if (c.isDigit())
            continue;
        if (!(c == u'/' || c == u'-' || c == u'.') || (!separator.isNull() && c != separator))
            return std::nullopt;
        separator = c;
    }
    const int a = numberValue(tokens[0].text);
    const int b = numberValue(tokens[1].text);
    const int c = numberValue(tokens[2].text);
    // A four-digit first number with '-' is ISO whatever the locale: "2024-03-05" is 5 March 2024
    // even where months come first. With '/' the locale order holds.
    if (tokens[0].text.size() == 4 && separator == u'-')
        return makeDate(a, b, c);
    switch (order) {
    case NumericOrder::YearMonthDay:
        return makeDate(a, b, c);
    case NumericOrder::MonthDayYear:
        return makeDate(c, a, b);
    case NumericOrder::DayMonthYear:
        break;
    }
    return makeDate(c, b, a);
}

std::optional<DateReading> readNamedMonthDate(const QVarLengthArray<Token, 8>& tokens,
                                              const MonthNames& months)
{
    int month = 0;
    QVarLengthArray<int, 2> numbers;
    // At most one month word and two numbers are taken; any word that is not a month name refuses
    // the whole text.
    for (const Token& token : tokens) {
        if (token.isNumber) {
            if (numbers.size() == 2)
                return std::nullopt;
            numbers.append(numberValue(token.text));
        } else {
            if (month != 0)
                return std::nullopt;
            month = monthFromName(token.text, months);
            if (month == 0)
                return std::nullopt;
        }
    }
    if (month == 0 || numbers.isEmpty())
        return std::nullopt;
    // "March 2020" gives 1 March 2020 with dayGiven false; "12 March" tries year 12 and is
    // refused.
    if (numbers.size() == 1)
        return makeDate(numbers[0], month, 1, false);
    // Day before year in the usual forms; a year first ("1850 Jan 12") is taken as well.
    if (auto date = makeDate(numbers[1], month, numbers[0]))
        return date;
    // "1850 Jan 12" first tries year 12, which fails the range, and lands here as 12 January 1850.
    return makeDate(numbers[0], month, numbers[1]);
}

} // namespace

std::optional<QDate> readDate(QStringView text)
{
    const auto reading = readDateParts(text);
    return reading ? std::optional<QDate>(reading->date) : std::nullopt;
}

std::optional<DateReading> readDateParts(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const auto tokens = tokenize(text);
    bool allNumbers = true;
    for (const Token& token : tokens)
        allNumbers = allNumbers && token.isNumber;
    // A default-constructed QLocale is the current default, so QLocale::setDefault changes both
    // the month names and the numeric order.
    const QLocale locale;
    const MonthNames& months = monthNamesOf(locale);
    // A bare "2020", "3/2020", or separators alone (no tokens at all) are all numbers but not
    // three tokens, and are no date.
    if (allNumbers)
        return tokens.size() == 3 ? readNumericDate(text, tokens, months.order) : std::nullopt;
    return readNamedMonthDate(tokens, months);
}

std::optional<double> readNumber(QStringView text)
{
    text = text.trimmed();
    const QLocale locale;
    const QString decimalPoint = locale.decimalPoint();
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const auto countDigits = [&text](qsizetype from) {
        qsizetype end = from;
        while (end < text.size() && text[end].unicode() >= u'0' && text[end].unicode() <= u'9')
            ++end;
        return end - from;
    };
    const qsizetype integerDigits = countDigits(i);
    if (integerDigits == 0)
        return std::nullopt;
    i += integerDigits;
    QString plain = text.first(i).toString();
    if (i < text.size()) {
        // After the integer part only the locale's decimal point may follow, so group separators
        // as in "1,000" in English are refused, as are trailing letters.
        if (!text.sliced(i).startsWith(decimalPoint))
            return std::nullopt;
        i += decimalPoint.size();
        const qsizetype fractionDigits = countDigits(i);
        // The fraction must have digits and reach the end: "3." and "3.5x" are refused.
        if (fractionDigits == 0 || i + fractionDigits != text.size())
            return std::nullopt;
        plain += u'.' + text.sliced(i).toString();
    }
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString longDateToday()
{
    return QLocale().toString(QDate::currentDate(), QLocale::LongFormat);
}

QString momentText(const QDateTime& when)
{
    const QLocale locale;
    if (when.date() == QDate::currentDate())
        return locale.toString(when.time(), QLocale::ShortFormat);
    return locale.toString(when, QLocale::ShortFormat);
}

} // namespace LocaleReading
