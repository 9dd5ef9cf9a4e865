// Dates as the timeline places them: day numbers counted from 30 December 1899 in the proleptic
// Gregorian calendar, as history files count them, and the days a date covers: one day, its
// month, or its year.
#pragma once

#include "history_event.h"

#include <QtGlobal>
#include <optional>

using DayNumber = qint32;

struct CivilDate
{
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const CivilDate&) const = default;
};

// The last year the chart places: its days fit a day number with room to spare.
inline constexpr int kLastPlacedYear = 5'000'000;

DayNumber dayNumberOf(int year, int month, int day);
CivilDate civilDateOf(DayNumber day);
// The day a position on the axis falls on, kept within the years 1 to kLastPlacedYear.
DayNumber placedDayAt(double day);
int daysInMonth(int year, int month);

enum class DatePrecision : quint8
{
    Day,
    Month,
    Year
};

struct DateExtent
{
    DayNumber first = 0;
    DayNumber last = 0;
    DatePrecision precision = DatePrecision::Day;
    bool operator==(const DateExtent&) const = default;
};

// The days a date covers; nothing for a date without a year, which has no place on the axis.
std::optional<DateExtent> extentOf(const StoredDate& date);
// The period of a precision that holds a day: the day itself, its month or its year.
DateExtent periodAround(DayNumber day, DatePrecision precision);

// An event's date as the timeline reads it: the one place where the chart reads a date, so that
// it reads every date as the list and the file do.
std::optional<StoredDate> timelineDateOf(const HistoryEvent& event, HistoryEvent::Field dateField);

// What an event occupies on the chart: a bar from its start to its end, or a point where it has
// one date (or two that name the same days). `first` and `last` are the outer days covered; the
// precisions are those of the dates at either end, whose uncertain parts are drawn lighter.
struct EventSpan
{
    enum Flag : quint8
    {
        Placed = 1,
        Bar = 2,
        // The end lies wholly before the start.
        Reversed = 4,
    };
    DayNumber first = 0;
    DayNumber last = 0;
    DatePrecision firstPrecision = DatePrecision::Day;
    DatePrecision lastPrecision = DatePrecision::Day;
    quint8 flags = 0;

    bool placed() const { return flags & Placed; }
    bool operator==(const EventSpan&) const = default;
};

EventSpan spanOf(const std::optional<StoredDate>& start, const std::optional<StoredDate>& end);
EventSpan spanOf(const HistoryEvent& event);
