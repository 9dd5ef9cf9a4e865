// Dates as the list shows them ("15 Jun 1850", "Jun 1850", "1850") and as numbers, and the
// hidden key that orders the list by start date.
#pragma once

#include <QString>
#include <optional>

// 1 to 12 for "Jan" to "Dec" in any letter case, else 0.
int MonthNumber(QStringView monthText);
// "Jan" to "Dec" for 1 to 12, "" for 0, "???" otherwise.
QString MonthAbbrev(int month);
// True for the letters A to Z in either case only.
bool IsLetter(QChar c);

struct DateTextParts
{
    int year = 0;
    QString monthText;
    int day = 0;
};

// Reads a date text from its end: year digits, then a month word (its first three characters),
// then day digits; anything further left is ignored. Empty when a number in the text does not
// fit in 32 bits.
std::optional<DateTextParts> SplitDateText(QStringView text);
// The display text, before trimming: absent parts (0, or an empty month) are left out.
QString JoinDateText(int year, const QString& monthText, int day);
// The display text of a date read from a file, trimmed.
QString DisplayDateText(int year, int month, int day);
// The start-date key: yyyymmdd for a date, else a number of at least eight digits.
QString MakeSortKey(QStringView startDateText);
// MakeSortKey of DisplayDateText(year, month, day), made from the numbers where they name a
// date, which spares reading the text back when a file is loaded.
QString SortKeyOfStoredDate(int year, int month, int day);
