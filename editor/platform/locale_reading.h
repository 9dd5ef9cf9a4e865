// Reading dates and numbers the way the user writes them, in the locale of the moment
// (QLocale(), which tests fix with QLocale::setDefault).
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace LocaleReading {

// A day, a month name or abbreviation (the locale's or English, any case) and a year of 100 to
// 9999 in either order; a month name and a year (the first of that month); a numeric date in
// the locale's day and month order with '/', '-' or '.'; ISO yyyy-mm-dd. The day must exist in
// its month. A bare number and the empty text are never dates.
std::optional<QDate> readDate(QStringView text);

// The same reading, telling whether the text gave a day (a month and a year alone read as the
// first of the month).
struct DateReading
{
    QDate date;
    bool dayGiven = true;
};
std::optional<DateReading> readDateParts(QStringView text);

// Decimal digits with an optional sign and an optional decimal part in the locale's notation,
// blanks around allowed.
std::optional<double> readNumber(QStringView text);

// Today in the locale's long date format.
QString longDateToday();

// A moment of the past: its time alone when it was today, else its date and time, in the
// locale's short forms.
QString momentText(const QDateTime& when);

} // namespace LocaleReading
