// Reads one input as the text of a date box, as Accept and a CSV import read it, and checks that
// a date it is stored as shows as a text that reads back as the same date, with the sort key that
// date's numbers give.
//
// A first byte of 0 to 3 picks the locale the text is read in; any other first byte is text, read
// in English as the United States writes it.
#include "broken_promise.h"
#include "date_text.h"
#include "event_date.h"

#include <QLocale>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const std::array<QLocale, 4>& locales()
{
    static const std::array<QLocale, 4> all = {QLocale(QLocale::English, QLocale::UnitedStates),
                                               QLocale(QLocale::English, QLocale::UnitedKingdom),
                                               QLocale(QLocale::German, QLocale::Germany),
                                               QLocale(QLocale::French, QLocale::France)};
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::size_t start = 0;
    std::size_t locale = 0;
    if (size > 0 && data[0] < locales().size()) {
        locale = data[0];
        start = 1;
    }
    if (QLocale() != locales()[locale])
        QLocale::setDefault(locales()[locale]);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + start,
                                           static_cast<qsizetype>(size - start));
    const std::optional<EventDate> date = EventDate::fromBoxText(text);
    require(DateHintText(text).isEmpty() == (date && date->isEmpty()), "a hint for every date");
    MakeSortKey(text);
    if (!date)
        return 0;
    require(date->year() >= 0 && date->month() >= 0 && date->month() <= 12, "a month of the year");
    require(date->day() >= 0 && date->day() <= 31 && (date->day() == 0 || date->month() != 0),
            "a day of a month");
    const QString shown = date->displayText();
    require(ReadDateText(shown) == date->numbers(), "the display text reads as the date");
    require(EventDate::fromBoxText(shown) == date, "the display text is stored as the date");
    require(MakeSortKey(shown) == date->sortKey(), "the sort key of the date's numbers");
    return 0;
}
