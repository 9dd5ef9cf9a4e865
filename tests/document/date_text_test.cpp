/*
 * Tests the date texts of a document: month abbreviations, reading a typed text into stored year,
 * month and day numbers under several locales, the display text, the hint shown beside a date
 * field, and sort keys. Round trips tie these together. ReadDateText must take back whatever
 * DisplayDateText makes, and SortKeyOfStoredDate must equal MakeSortKey of the display text. Each
 * locale-dependent case runs inside a ScopedLocale that holds for its own scope.
 */
#include "date_text.h"
#include "qt_printers.h"
#include "scoped_locale.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Only exactly three letters count, in any case. Longer names, shorter ones, padded ones, the
// empty text and non-English names all give 0.
TEST(MonthNumber, KnowsTheThreeLetterAbbreviationsInAnyCase)
{
    const std::pair<QString, int> cases[] = {
        {u"Jan"_s, 1}, {u"jun"_s, 6}, {u"JUN"_s, 6}, {u"Jun"_s, 6},  {u"dEC"_s, 12}, {u"June"_s, 0},
        {u"Ju"_s, 0},  {u"Ju "_s, 0}, {u""_s, 0},    {u" Jun"_s, 0}, {u"Dez"_s, 0},
    };
    for (const auto& [text, month] : cases)
        EXPECT_EQ(MonthNumber(text), month) << text.toStdString();
}

TEST(MonthAbbrev, GivesTheAbbreviationTheEmptyTextOrQuestionMarks)
{
    const std::pair<int, QString> cases[] = {
        {1, u"Jan"_s}, {6, u"Jun"_s}, {12, u"Dec"_s}, {0, u""_s}, {13, u"???"_s}, {-1, u"???"_s},
    };
    for (const auto& [month, text] : cases)
        EXPECT_EQ(MonthAbbrev(month), text) << month;
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(MonthNumber(MonthAbbrev(month)), month);
}

struct ReadCase
{
    const char* locale;
    QString text;
    std::optional<StoredDate> stored; // nothing: refused
};

// Every text that reads as a date is stored as exactly that date; texts that name something the
// file cannot keep as it reads are refused.
TEST(ReadDateText, GivesTheNumbersATextIsStoredAsOrRefusesIt)
{
    // Some pairs show where the rules cut. "15 Mar" is kept with year 0, but a written "Jun 0" is
    // refused. "29 Feb" with no year is kept, but "29 Feb 1850" is refused because 1850 is no leap
    // year. "6/15/1850" is read month first under en_US, while en_GB reads "15/6/1850" day first.
    const ReadCase cases[] = {
        {"en_US", u"15 Jun 1850"_s, StoredDate{1850, 6, 15}},
        {"en_US", u"15 june 1850"_s, StoredDate{1850, 6, 15}},
        {"en_US", u"Jun 1850"_s, StoredDate{1850, 6, 0}},
        {"en_US", u"1850"_s, StoredDate{1850, 0, 0}},
        {"en_US", u"  1850 "_s, StoredDate{1850, 0, 0}},
        {"en_US", u""_s, StoredDate{}},
        {"en_US", u"   "_s, StoredDate{}},
        // The year first, and separators of every kind.
        {"en_US", u"1850 Jan"_s, StoredDate{1850, 1, 0}},
        {"en_US", u"1850 Jun 15"_s, StoredDate{1850, 6, 15}},
        {"en_US", u"1850-Jun"_s, StoredDate{1850, 6, 0}},
        {"en_US", u"15.June 1850"_s, StoredDate{1850, 6, 15}},
        {"en_US", u"15-June 1850"_s, StoredDate{1850, 6, 15}},
        {"en_US", u"15/Jun 1850"_s, StoredDate{1850, 6, 15}},
        {"en_US", u"6/15/1850"_s, StoredDate{1850, 6, 15}},
        {"en_US", u"1850-06-15"_s, StoredDate{1850, 6, 15}},
        {"en_GB", u"15/6/1850"_s, StoredDate{1850, 6, 15}},
        {"de_DE", u"15. Juni 1850"_s, StoredDate{1850, 6, 15}},
        {"de_DE", u"1. August 1850"_s, StoredDate{1850, 8, 1}},
        {"de_DE", u"Dezember 1850"_s, StoredDate{1850, 12, 0}},
        {"de_DE", u"15.6.1850"_s, StoredDate{1850, 6, 15}},
        {"sv_SE", u"15 juni 1850"_s, StoredDate{1850, 6, 15}},
        {"fr_FR", u"15 juin 1850"_s, StoredDate{1850, 6, 15}},
        // The forms loading shows for years below 100, year 0 and beyond 9999.
        {"en_US", u"15 Mar 44"_s, StoredDate{44, 3, 15}},
        {"en_US", u"Mar 44"_s, StoredDate{44, 3, 0}},
        {"en_US", u"44"_s, StoredDate{44, 0, 0}},
        {"en_US", u"15 Mar"_s, StoredDate{0, 3, 15}},
        {"en_US", u"29 Feb"_s, StoredDate{0, 2, 29}},
        {"en_US", u"Mar"_s, StoredDate{0, 3, 0}},
        {"en_US", u"1 Jan 12000"_s, StoredDate{12000, 1, 1}},
        {"de_DE", u"15 Mar 44"_s, StoredDate{44, 3, 15}},
        // Refused: signs, fractions, year 0, impossible days, other words.
        {"en_US", u"-44"_s, std::nullopt},
        {"en_US", u"-5"_s, std::nullopt},
        {"en_US", u"+1850"_s, std::nullopt},
        {"en_US", u"1.5"_s, std::nullopt},
        {"en_US", u"1850.5"_s, std::nullopt},
        {"en_US", u"1850.0"_s, std::nullopt},
        {"de_DE", u"1850,0"_s, std::nullopt},
        {"en_US", u"0"_s, std::nullopt},
        {"en_US", u"Jun 0"_s, std::nullopt},
        {"en_US", u"31 Feb 1850"_s, std::nullopt},
        {"en_US", u"29 Feb 1850"_s, std::nullopt},
        {"en_US", u"32 Jan"_s, std::nullopt},
        {"en_US", u"0 Jan 1850"_s, std::nullopt},
        {"en_US", u"15 1850"_s, std::nullopt},
        {"en_US", u"abc"_s, std::nullopt},
        {"en_US", u"about 1850"_s, std::nullopt},
        {"en_US", u"1850 AD"_s, std::nullopt},
        {"en_US", u"1850-1860"_s, std::nullopt},
        {"en_US", u"Jun Jul 1850"_s, std::nullopt},
        {"en_US", u"1850 15 Jun 3"_s, std::nullopt},
        {"en_US", u"99999999999"_s, std::nullopt},
        {"en_US", u"1 Jan 9999999"_s, std::nullopt},
    };
    for (const auto& [locale, text, stored] : cases) {
        // Each case reads under its own locale for this one pass of the loop.
        const ScopedLocale scoped(QString::fromLatin1(locale));
        SCOPED_TRACE(std::string(locale) + " \"" + text.toStdString() + '"');
        const auto read = ReadDateText(text);
        // An assertion rather than an expectation, so the test stops before *stored could be read
        // from an empty optional.
        ASSERT_EQ(read.has_value(), stored.has_value());
        if (read) {
            EXPECT_EQ(*read, *stored);
        }
    }
}

// Years run from 0 past 9999 up to 5000000, and months from 0 to 12. A month of 0 with a day is
// skipped, since exists is false and the day is not 0. A month with day 0 is kept.
TEST(ReadDateText, TakesBackEveryDisplayTextOfStoredNumbers)
{
    for (const char* locale : {"C", "en_US", "de_DE"}) {
        const ScopedLocale scoped(QString::fromLatin1(locale));
        for (const int year : {0, 1, 44, 99, 100, 1850, 9999, 10000, 5000000}) {
            for (int month = 0; month <= 12; ++month) {
                for (const int day : {0, 1, 15, 28, 29, 31}) {
                    // Year 0 is a leap year in the file's calendar.
                    const bool exists = month != 0 && day != 0 &&
                                        QDate(year == 0 ? 2000 : year, month, day).isValid();
                    if (day != 0 && !exists)
                        continue; // a stored date has a day only within its month
                    const StoredDate date{year, month, day};
                    const auto read = ReadDateText(DisplayDateText(date));
                    ASSERT_TRUE(read.has_value()) << DisplayDateText(date).toStdString();
                    EXPECT_EQ(*read, date) << locale << ' ' << DisplayDateText(date).toStdString();
                }
            }
        }
    }
}

TEST(DisplayDateText, LeavesOutAbsentParts)
{
    EXPECT_EQ(DisplayDateText(1850, 6, 15), u"15 Jun 1850"_s);
    EXPECT_EQ(DisplayDateText(1850, 6, 0), u"Jun 1850"_s);
    EXPECT_EQ(DisplayDateText(1850, 0, 0), u"1850"_s);
    EXPECT_EQ(DisplayDateText(0, 6, 15), u"15 Jun"_s);
    // A negative year is left out, as year 0 is, so -44 and 0 both give "15 Mar".
    EXPECT_EQ(DisplayDateText(-44, 3, 15), u"15 Mar"_s);
    EXPECT_EQ(DisplayDateText(0, 0, 0), u""_s);
}

TEST(DateHintText, NamesTheStoredDateAndWhatItLacksOrAdvisesOnAText)
{
    const QString notADate = u"not a date: type e.g. 15 Jun 1850, Jun 1850 or 1850"_s;
    const ScopedLocale locale(u"de_DE"_s);
    // Under de_DE the German month names are read, but the hint names months in English. One blank
    // gives an empty hint, while two blanks give the not-a-date advice.
    const std::pair<QString, QString> cases[] = {
        {u"15 Jun 1850"_s, u"stored as 15 Jun 1850"_s},
        {u"15. Juni 1850"_s, u"stored as 15 Jun 1850"_s},
        {u"Jun 1850"_s, u"stored as June 1850 (no day)"_s},
        {u"1850"_s, u"stored as the year 1850"_s},
        {u"44"_s, u"stored as the year 44"_s},
        // A year of one or two digits is named as a year, not left to be read as 1950.
        {u"15 Jun 50"_s, u"stored as 15 Jun in the year 50"_s},
        {u"15 Jun 5"_s, u"stored as 15 Jun in the year 5"_s},
        {u"Jun 50"_s, u"stored as June in the year 50 (no day)"_s},
        {u"15 Jun 100"_s, u"stored as 15 Jun 100"_s},
        {u"Jun 100"_s, u"stored as June 100 (no day)"_s},
        {u"15 Mar"_s, u"stored as 15 March (no year)"_s},
        {u"mar"_s, u"stored as March (no day or year)"_s},
        {u""_s, u""_s},
        {u" "_s, u""_s},
        {u"  "_s, notADate},
        {u"15 J"_s, notADate},
        {u"31 Feb 1850"_s, notADate},
        {u"-44"_s, notADate},
        {u"0"_s, notADate},
    };
    for (const auto& [text, hint] : cases)
        EXPECT_EQ(DateHintText(text), hint) << '"' << text.toStdString() << '"';
}

// The key is the date a text is stored as, year, month and day, an absent part 0, so that its
// text order is date order; what is no date comes after every date.
TEST(MakeSortKey, GivesTheStoredDateAsYearMonthAndDay)
{
    // The key is six digits of year, two of month and two of day. For example, "15 Jun 1850" gives
    // 001850, 06 and 15, which makes "000018500615", and 12345 gives 012345. Twelve nines follow
    // every real key.
    const QString noDate = u"999999999999"_s;
    const std::pair<QString, QString> cases[] = {
        {u"15 Jun 1850"_s, u"000018500615"_s},
        {u"12 Jan 1850"_s, u"000018500112"_s},
        {u"Jan 1850"_s, u"000018500100"_s},
        {u"6/15/1850"_s, u"000018500615"_s},
        {u"1850-06-15"_s, u"000018500615"_s},
        {u"1 Jan 100"_s, u"000001000101"_s},
        {u"1850"_s, u"000018500000"_s},
        {u" 1850 "_s, u"000018500000"_s},
        {u"9999"_s, u"000099990000"_s},
        {u"850"_s, u"000008500000"_s},
        {u"99"_s, u"000000990000"_s},
        {u"15 Jun 50"_s, u"000000500615"_s},
        {u"1"_s, u"000000010000"_s},
        {u"12345"_s, u"000123450000"_s},
        {u"1 Jan 12345"_s, u"000123450101"_s},
        {u"15 Mar"_s, u"000000000315"_s},
        {u"Mar"_s, u"000000000300"_s},
        {u""_s, noDate},
        {u" "_s, noDate},
        {u"0"_s, noDate},
        {u"-5"_s, noDate},
        {u"1.5"_s, noDate},
        {u"about 1850"_s, noDate},
        {u"32 Jan 1850"_s, noDate},
        {u"99999999999"_s, noDate},
    };
    for (const auto& [text, key] : cases)
        EXPECT_EQ(MakeSortKey(text), key) << '"' << text.toStdString() << '"';
}

TEST(MakeSortKey, ReadsDatesInTheUsersLocale)
{
    // The same "12/1/1850" is 12 Jan under en_GB and 1 Dec under en_US. "98,4" is a decimal number
    // under de_DE and so is no date.
    const std::tuple<QString, QString, QString> cases[] = {
        {u"en_GB"_s, u"12/1/1850"_s, u"000018500112"_s},
        {u"en_US"_s, u"12/1/1850"_s, u"000018501201"_s},
        {u"de_DE"_s, u"12. Dezember 1850"_s, u"000018501212"_s},
        {u"de_DE"_s, u"1.5.1850"_s, u"000018500501"_s},
        {u"de_DE"_s, u"98,4"_s, u"999999999999"_s},
    };
    for (const auto& [locale, text, key] : cases) {
        const ScopedLocale scoped(locale);
        EXPECT_EQ(MakeSortKey(text), key) << locale.toStdString() << " " << text.toStdString();
    }
}

} // namespace

namespace {

// Loading makes the key from the stored numbers: it must be the key of the text it shows.
TEST(SortKeyOfStoredDateTest, IsTheKeyOfTheDisplayText)
{
    // Year -5 shows no year in its display text, so its key must equal that of a date without a
    // year.
    for (const int year : {-5, 0, 50, 99, 100, 999, 1000, 1850, 2000, 9998, 9999, 10000, 123456}) {
        for (int month = 0; month <= 12; ++month) {
            for (const int day : {0, 1, 15, 28, 29, 30, 31}) {
                if (month == 0 && day != 0)
                    continue; // a stored date never has a day without its month
                // Days past the end of their month are skipped. QDate has no year 0, so for year 0
                // only dates without a day are compared.
                if (month != 0 && day != 0 && !QDate(year, month, day).isValid())
                    continue;
                EXPECT_EQ(SortKeyOfStoredDate(year, month, day),
                          MakeSortKey(DisplayDateText(year, month, day)))
                    << year << "-" << month << "-" << day;
            }
        }
    }
}

} // namespace
