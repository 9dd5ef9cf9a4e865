// The timeline's axis: the unit its ticks step by, chosen from the days in view and the room
// for labels (days, months, years, decades, centuries, millennia and beyond), and the ticks with
// their labels.
#pragma once

#include "timeline_dates.h"

#include <QString>
#include <vector>

struct AxisUnit
{
    enum Kind : quint8
    {
        Days,
        Months,
        Years
    };
    Kind kind = Years;
    int count = 1;

    // The fewest days between two ticks of the unit.
    double shortestStep() const;
    bool operator==(const AxisUnit&) const = default;
};

// The least room between two ticks, in pixels, for each kind of unit: its labels' width and a
// gap.
struct AxisSpacing
{
    double days = 100;
    double months = 100;
    double years = 100;

    AxisSpacing() = default;
    explicit AxisSpacing(double all) : days(all), months(all), years(all) {}
    AxisSpacing(double days, double months, double years) : days(days), months(months), years(years)
    {}
    double of(AxisUnit::Kind kind) const;
};

struct AxisTick
{
    DayNumber day = 0;
    QString label;
    bool operator==(const AxisTick&) const = default;
};

struct AxisTicks
{
    AxisUnit unit;
    std::vector<AxisTick> ticks;
};

// The finest unit whose ticks stand at least their spacing apart at this scale.
AxisUnit axisUnitFor(double daysPerPixel, const AxisSpacing& spacing);
// The ticks from `firstDay` to `lastDay` shown over `width` pixels. Ticks of the first month and
// the first day of a month, and the first tick in view, name the year (and month) they fall in:
// "Jan 1850", "Apr", ...; "1 Jun 1850", "11", "21". Years before 1 have no ticks.
AxisTicks axisTicks(double firstDay, double lastDay, double width, const AxisSpacing& spacing);
