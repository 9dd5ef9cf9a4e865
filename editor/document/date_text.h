// Dates as the list shows them ("15 Jun 1850", "Jun 1850", "1850") and as numbers, and the
// hidden key that orders the list by start date.
#pragma once

#include <QString>
#include <optional>

// 1 to 12 for "Jan" to "Dec" in any letter case, else 0.
int MonthNumber(QStringView monthText);
// "Jan" to "Dec" for 1 to 12, "" for 0, "???" otherwise.
QString MonthAbbrev(int month);
// The display text of a date read from a file, trimmed.
QString DisplayDateText(int year, int month, int day);

// A date's display text or sort key, made on the stack: loading makes three for every event.
class DateChars
{
public:
    QStringView view() const { return QStringView(chars_, size_); }

private:
    friend DateChars DisplayDateChars(int year, int month, int day);
    friend DateChars SortKeyCharsOfStoredDate(int year, int month, int day);
    DateChars() = default;
    explicit DateChars(QStringView text);

    char16_t chars_[40];
    qsizetype size_ = 0;
};
// DisplayDateText and SortKeyOfStoredDate without a string of their own.
DateChars DisplayDateChars(int year, int month, int day);
DateChars SortKeyCharsOfStoredDate(int year, int month, int day);

// A date as the file stores it: a year, a month (0 when absent) and a day (0 when absent);
// all three 0 for the empty date.
struct StoredDate
{
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const StoredDate&) const = default;
};

// The one reading of a date text, for Accept and for saving: the numbers the text is stored
// as, or nothing when it cannot be stored exactly as it reads. Taken are the dates of the
// locale's date reading (a day, a month and a year of 100 to 9999, or a month and a year), and
// every display form: "15 Jun 44", "Jun 44", "44", "15 Jun", "Jun" and the empty text. A sign,
// a fraction or a year of 0 cannot be stored as the year they name and is refused.
std::optional<StoredDate> ReadDateText(QStringView text);
// The display text of stored numbers, as loading shows them.
QString DisplayDateText(const StoredDate& date);
// The line under a date box that tells what its text will be stored as: "stored as 15 Jun 1850",
// "stored as June 1850 (no day)", "stored as the year 1850", NotADateHint() for a text that is no
// date, or "" for the empty date. The box's text is read once, into an EventDate.
QString DateHintText(const QString& boxText);
// The advice under a date box whose text is no date.
QString NotADateHint();
// The start-date key, whose text order is the order of the dates: the date the text is stored
// as, year (eight digits), month and day (two each), an absent part as 0; after every date, the
// key of the empty text and of a text that is no date.
QString MakeSortKey(QStringView startDateText);
// MakeSortKey of DisplayDateText(year, month, day), made from the numbers where they name a
// date, which spares reading the text back when a file is loaded.
QString SortKeyOfStoredDate(int year, int month, int day);
