/*
 * Checks LocaleReading's reading of dates and numbers, and its long date for today, against the
 * process locale. Each case sets that locale through a ScopedLocale for one pass of its loop. Date
 * and number cases pair a locale and a text with the expected value, or with nullopt where the
 * text must be refused. SCOPED_TRACE names both locale and text when a check fails, because the
 * same text gives different results under different locales.
 */
#include "locale_reading.h"
#include "qt_printers.h"
#include "scoped_locale.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// One row of the date table: the locale active while reading, the input text, and the date
// expected, where nullopt means readDate must refuse the text.
struct DateCase
{
    QString locale;
    QString text;
    std::optional<QDate> date;
};

// Example: "12/1/1850" is 1 December under en_US, month first, and 12 January under en_GB and
// de_DE, day first. "6/15/1850" is refused under en_GB because 15 is no month. Years below 100 or
// above 9999 are refused, and so is a bare year.
const DateCase kDateCases[] = {
    // A day, a month name and a year, in English wherever the user is.
    {u"en_US"_s, u"12 Jan 1850"_s, QDate(1850, 1, 12)},
    {u"en_US"_s, u"15 June 1850"_s, QDate(1850, 6, 15)},
    {u"en_US"_s, u"15 JUNE 1850"_s, QDate(1850, 6, 15)},
    {u"en_US"_s, u"  15 jun 1850  "_s, QDate(1850, 6, 15)},
    {u"en_US"_s, u"Jun 15, 1850"_s, QDate(1850, 6, 15)},
    {u"en_US"_s, u"1850 Jan 12"_s, QDate(1850, 1, 12)},
    {u"en_GB"_s, u"12 Jan 1850"_s, QDate(1850, 1, 12)},
    {u"de_DE"_s, u"12 Jan 1850"_s, QDate(1850, 1, 12)},
    {u"en_US"_s, u"29 Feb 1852"_s, QDate(1852, 2, 29)},
    {u"en_US"_s, u"1 Jan 100"_s, QDate(100, 1, 1)},
    {u"en_US"_s, u"31 Dec 9999"_s, QDate(9999, 12, 31)},
    // A month and a year: the first of that month.
    {u"en_US"_s, u"Jan 1850"_s, QDate(1850, 1, 1)},
    {u"de_DE"_s, u"Dezember 1850"_s, QDate(1850, 12, 1)},
    // The locale's own month names and abbreviations, with or without their dot.
    {u"de_DE"_s, u"12. Januar 1850"_s, QDate(1850, 1, 12)},
    {u"de_DE"_s, u"3 März 1850"_s, QDate(1850, 3, 3)},
    {u"de_DE"_s, u"3 MÄRZ 1850"_s, QDate(1850, 3, 3)},
    {u"de_DE"_s, u"1 Mai 1850"_s, QDate(1850, 5, 1)},
    {u"de_DE"_s, u"12. Okt. 1850"_s, QDate(1850, 10, 12)},
    {u"de_DE"_s, u"24 Dez 1850"_s, QDate(1850, 12, 24)},
    {u"en_US"_s, u"12 Dezember 1850"_s, std::nullopt},
    // Numeric dates in the locale's order of day and month.
    {u"en_US"_s, u"12/1/1850"_s, QDate(1850, 12, 1)},
    {u"en_GB"_s, u"12/1/1850"_s, QDate(1850, 1, 12)},
    {u"de_DE"_s, u"12.1.1850"_s, QDate(1850, 1, 12)},
    {u"de_DE"_s, u"12/1/1850"_s, QDate(1850, 1, 12)},
    {u"en_US"_s, u"6/15/1850"_s, QDate(1850, 6, 15)},
    {u"en_GB"_s, u"6/15/1850"_s, std::nullopt},
    {u"en_US"_s, u"12/1-1850"_s, std::nullopt},
    {u"en_US"_s, u"12 / 1 / 1850"_s, std::nullopt},
    // ISO dates in every locale.
    {u"en_US"_s, u"1850-06-15"_s, QDate(1850, 6, 15)},
    {u"en_GB"_s, u"1850-06-15"_s, QDate(1850, 6, 15)},
    {u"de_DE"_s, u"1850-06-15"_s, QDate(1850, 6, 15)},
    // Never dates: days that do not exist, years out of range, bare numbers, other words.
    {u"en_US"_s, u"32 Jan 1850"_s, std::nullopt},
    {u"en_US"_s, u"29 Feb 1850"_s, std::nullopt},
    {u"en_US"_s, u"12 Jan 99"_s, std::nullopt},
    {u"en_US"_s, u"12 Jan 10000"_s, std::nullopt},
    {u"en_US"_s, u"12 Jan 123456789012"_s, std::nullopt},
    {u"en_US"_s, u"1850"_s, std::nullopt},
    {u"en_US"_s, u" 1850 "_s, std::nullopt},
    {u"en_US"_s, u"18500615"_s, std::nullopt},
    {u"en_US"_s, u""_s, std::nullopt},
    {u"en_US"_s, u" "_s, std::nullopt},
    {u"en_US"_s, u"Jan"_s, std::nullopt},
    {u"en_US"_s, u"about 1850"_s, std::nullopt},
    {u"en_US"_s, u"1850 AD"_s, std::nullopt},
    {u"en_US"_s, u"12 Jan Feb 1850"_s, std::nullopt},
    {u"en_US"_s, u"1 2 Jan 1850"_s, std::nullopt},
    {u"en_US"_s, u"1850-1860"_s, std::nullopt},
};

TEST(ReadDate, ReadsTheDatesOfTheLocaleAndRefusesTheRest)
{
    for (const auto& [locale, text, date] : kDateCases) {
        // Both locale and text go into the trace, since a text alone does not tell which row
        // failed.
        SCOPED_TRACE(locale.toStdString() + " \"" + text.toStdString() + '"');
        // Destroyed at the end of each pass, so the next row starts from its own locale and not
        // from the one before.
        const ScopedLocale scoped(locale);
        EXPECT_EQ(LocaleReading::readDate(text), date);
    }
}

TEST(ReadDate, FollowsAChangeOfLocaleBetweenCalls)
{
    // Going from en_US to en_GB and back to en_US shows that readDate takes the locale at each
    // call and does not keep the first one it saw.
    const std::pair<QString, QDate> sequence[] = {
        {u"en_US"_s, QDate(1850, 12, 1)},
        {u"en_GB"_s, QDate(1850, 1, 12)},
        {u"en_US"_s, QDate(1850, 12, 1)},
    };
    for (const auto& [locale, date] : sequence) {
        const ScopedLocale scoped(locale);
        EXPECT_EQ(LocaleReading::readDate(u"12/1/1850"), date) << locale.toStdString();
    }
    // A German month name after the numeric sequence checks that month names follow the current
    // locale too, not only the order of day and month.
    const ScopedLocale german(u"de_DE"_s);
    EXPECT_EQ(LocaleReading::readDate(u"1 Mai 1850"), QDate(1850, 5, 1));
}

// One row of the number table: the locale, the text, and the value expected, or nullopt for a
// refusal.
struct NumberCase
{
    QString locale;
    QString text;
    std::optional<double> number;
};

// "1,5" is 1.5 only under de_DE. Under en_US the comma is no decimal mark and is not taken as a
// group mark either, so "1,850" is refused. An exponent, a lone or doubled sign, a decimal mark
// with no digit on one side, and non-ASCII digits are all refused.
const NumberCase kNumberCases[] = {
    {u"en_US"_s, u"1850"_s, 1850},
    {u"en_US"_s, u" 1850 "_s, 1850},
    {u"en_US"_s, u"-5"_s, -5},
    {u"en_US"_s, u"+5"_s, 5},
    {u"en_US"_s, u"1.5"_s, 1.5},
    {u"en_US"_s, u"0"_s, 0},
    {u"en_US"_s, u"99999999999"_s, 99999999999.0},
    {u"en_GB"_s, u"1.5"_s, 1.5},
    {u"de_DE"_s, u"1,5"_s, 1.5},
    {u"de_DE"_s, u" -1850 "_s, -1850},
    // The other locale's decimal mark, group marks and incomplete numbers are not read.
    {u"en_US"_s, u"1,5"_s, std::nullopt},
    {u"de_DE"_s, u"1.5"_s, std::nullopt},
    {u"en_US"_s, u"1,850"_s, std::nullopt},
    {u"en_US"_s, u""_s, std::nullopt},
    {u"en_US"_s, u" "_s, std::nullopt},
    {u"en_US"_s, u"-"_s, std::nullopt},
    {u"en_US"_s, u"1."_s, std::nullopt},
    {u"en_US"_s, u".5"_s, std::nullopt},
    {u"en_US"_s, u"--5"_s, std::nullopt},
    {u"en_US"_s, u"1e5"_s, std::nullopt},
    {u"en_US"_s, u"1850 AD"_s, std::nullopt},
    {u"en_US"_s, u"12 Jan 1850"_s, std::nullopt},
    {u"en_US"_s, u"١٨٥٠"_s, std::nullopt},
};

TEST(ReadNumber, ReadsSignedDecimalsInTheLocalesNotation)
{
    for (const auto& [locale, text, number] : kNumberCases) {
        SCOPED_TRACE(locale.toStdString() + " \"" + text.toStdString() + '"');
        const ScopedLocale scoped(locale);
        EXPECT_EQ(LocaleReading::readNumber(text), number);
    }
}

TEST(LongDateToday, IsTodayInTheLocalesLongFormat)
{
    // Two locales with different month names, so the check fails if the text comes out in one
    // fixed locale.
    for (const QString& name : {u"en_US"_s, u"de_DE"_s}) {
        const ScopedLocale scoped(name);
        const QDate today = QDate::currentDate();
        const QString text = LocaleReading::longDateToday();
        // The expected month name comes from a QLocale built from the name, not from the process
        // locale. Only containment is checked, since the order of the long format differs by
        // locale.
        EXPECT_TRUE(text.contains(QLocale(name).monthName(today.month()))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::number(today.year()))) << text.toStdString();
    }
}

} // namespace
