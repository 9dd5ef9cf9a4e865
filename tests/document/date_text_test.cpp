#include "date_text.h"
#include "qt_printers.h"
#include "scoped_locale.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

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

TEST(IsLetter, IsTrueForPlainLettersOnly)
{
    for (const QChar c : u"azAZmQ"_s)
        EXPECT_TRUE(IsLetter(c)) << int{c.unicode()};
    // The neighbours of the letter ranges, digits, blanks and accented letters.
    for (const QChar c : u"@[`{09 .-/éÉßäÄ€"_s)
        EXPECT_FALSE(IsLetter(c)) << int{c.unicode()};
}

struct SplitCase
{
    QString text;
    DateTextParts parts;
};

TEST(SplitDateText, ReadsYearMonthAndDayFromTheEnd)
{
    const SplitCase cases[] = {
        {u"15 Jun 1850"_s, {1850, u"Jun"_s, 15}},
        {u"15 June 1850"_s, {1850, u"Jun"_s, 15}},
        {u"15 jun 1850"_s, {1850, u"jun"_s, 15}},
        {u"Jun 1850"_s, {1850, u"Jun"_s, 0}},
        {u"1850"_s, {1850, u""_s, 0}},
        {u"15 Jun"_s, {0, u"Jun"_s, 15}},
        {u"6/15/1850"_s, {1850, u""_s, 0}},
        {u"1850 AD"_s, {0, u"AD"_s, 1850}},
        {u"1850-1860"_s, {1860, u""_s, 0}},
        {u"about 15 Jun 1850"_s, {1850, u"Jun"_s, 15}},
        // A run of letters shorter than three takes the characters after it.
        {u"15 Ju 1850"_s, {1850, u"Ju "_s, 15}},
        {u"15 Ju"_s, {0, u"Ju"_s, 15}},
        // Trailing blanks are not removed first: the year's place is empty.
        {u"1850 "_s, {0, u""_s, 1850}},
        {u""_s, {0, u""_s, 0}},
        {u"   "_s, {0, u""_s, 0}},
        {u"15Jun1850"_s, {1850, u"Jun"_s, 15}},
        {u"2147483647"_s, {2147483647, u""_s, 0}},
    };
    for (const auto& [text, parts] : cases) {
        SCOPED_TRACE('"' + text.toStdString() + '"');
        const auto split = SplitDateText(text);
        ASSERT_TRUE(split.has_value());
        EXPECT_EQ(split->year, parts.year);
        EXPECT_EQ(split->monthText, parts.monthText);
        EXPECT_EQ(split->day, parts.day);
    }
}

TEST(SplitDateText, RefusesNumbersBeyond32Bits)
{
    for (const QString& text :
         {u"2147483648"_s, u"15 Jun 99999999999"_s, u"99999999999 Jun 1850"_s})
        EXPECT_FALSE(SplitDateText(text).has_value()) << text.toStdString();
}

TEST(JoinDateText, LeavesOutAbsentParts)
{
    const std::tuple<int, QString, int, QString> cases[] = {
        {1850, u"Jun"_s, 15, u"15 Jun 1850"_s},
        {1850, u""_s, 0, u"1850"_s},
        {1850, u"Jun"_s, 0, u"Jun 1850"_s},
        {0, u"Jun"_s, 15, u"15 Jun"_s},
        {1850, u""_s, 15, u"15  1850"_s},
        {0, u""_s, 0, u""_s},
        {-5, u""_s, -1, u""_s},
    };
    for (const auto& [year, month, day, text] : cases) {
        EXPECT_EQ(JoinDateText(year, month, day).trimmed(), text)
            << year << ' ' << month.toStdString() << ' ' << day;
    }
}

TEST(DisplayDateText, IsTheTrimmedTextOfTheNumbers)
{
    EXPECT_EQ(DisplayDateText(1850, 6, 15), u"15 Jun 1850"_s);
    EXPECT_EQ(DisplayDateText(1850, 6, 0), u"Jun 1850"_s);
    EXPECT_EQ(DisplayDateText(1850, 0, 0), u"1850"_s);
    EXPECT_EQ(DisplayDateText(0, 0, 0), u""_s);
    // What the display text splits into gives the same numbers back.
    const auto parts = SplitDateText(DisplayDateText(1066, 10, 14));
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(std::tuple(parts->year, MonthNumber(parts->monthText), parts->day),
              std::tuple(1066, 10, 14));
}

TEST(MakeSortKey, GivesDatesAsYyyymmddAndNumbersScaledAndPadded)
{
    const std::pair<QString, QString> cases[] = {
        {u"15 Jun 1850"_s, u"18500615"_s},
        {u"12 Jan 1850"_s, u"18500112"_s},
        {u"Jan 1850"_s, u"18500101"_s},
        {u"6/15/1850"_s, u"18500615"_s},
        {u"1850-06-15"_s, u"18500615"_s},
        {u"1 Jan 100"_s, u"01000101"_s},
        {u"1850"_s, u"18500000"_s},
        {u" 1850 "_s, u"18500000"_s},
        {u"1000"_s, u"10000000"_s},
        {u"9998"_s, u"99980000"_s},
        {u"9999"_s, u"00009999"_s},
        {u"850"_s, u"00000850"_s},
        {u"99"_s, u"00000099"_s},
        {u"98"_s, u"98000000"_s},
        {u"0"_s, u"00000000"_s},
        {u"-5"_s, u"-05000000"_s},
        {u"-2147"_s, u"-2147000000"_s},
        {u"-2148"_s, u"00003000"_s},
        {u"-5000"_s, u"00003000"_s},
        {u"123456789"_s, u"123456789"_s},
        {u""_s, u"30000000"_s},
        {u" "_s, u"30000000"_s},
        {u"about 1850"_s, u"30000000"_s},
        {u"32 Jan 1850"_s, u"30000000"_s},
        {u"99999999999"_s, u"30000000"_s},
    };
    for (const auto& [text, key] : cases)
        EXPECT_EQ(MakeSortKey(text), key) << '"' << text.toStdString() << '"';
}

TEST(MakeSortKey, ReadsDatesAndNumbersInTheUsersLocale)
{
    const std::tuple<QString, QString, QString> cases[] = {
        {u"en_GB"_s, u"12/1/1850"_s, u"18500112"_s},
        {u"en_US"_s, u"12/1/1850"_s, u"18501201"_s},
        {u"de_DE"_s, u"12. Dezember 1850"_s, u"18501212"_s},
        {u"de_DE"_s, u"1.5.1850"_s, u"18500501"_s},
        {u"de_DE"_s, u"98,4"_s, u"98000000"_s},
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
    for (const int year : {-5, 0, 50, 99, 100, 999, 1000, 1850, 2000, 9998, 9999, 10000, 123456}) {
        for (int month = 0; month <= 12; ++month) {
            for (const int day : {0, 1, 15, 28, 29, 30, 31}) {
                if (month == 0 && day != 0)
                    continue; // a stored date never has a day without its month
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
