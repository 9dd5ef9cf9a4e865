// Draws the timeline: the axis, the lanes of marks with their titles, and the note of events
// without dates, onto any painter (the pane, a picture, a printed page). Only what lies in view
// is looked at: the marks of each lane in view are found by binary search.
//
// A mark is at least a few pixels wide. Where marks of a lane come closer than that at the
// scale drawn (many events far apart in days, seen from afar), they are drawn as one patterned
// mark labelled with their number ("12 events"), which a click zooms into.
#pragma once

#include "timeline_axis.h"
#include "timeline_index.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QSize>
#include <optional>
#include <vector>

class EventListModel;
class QPainter;
class QPalette;

// Sizes and colours of the drawing, from a font (taken at its pixel size, so that the drawing
// looks alike on screen, in a picture and on paper) and a palette.
struct TimelineStyle
{
    TimelineStyle(const QFont& font, const QPalette& palette);

    QFont font;
    QFont boldFont;
    QFontMetricsF metrics;
    QFontMetricsF boldMetrics;
    // The least room a label is drawn in: a letter and an ellipsis.
    double leastRoom = 0;
    double leastBoldRoom = 0;
    double textHeight = 0;
    double ascent = 0;
    double laneHeight = 0;
    double markHeight = 0;
    double axisHeight = 0;
    double noteHeight = 0;
    double minMarkWidth = 6;
    double markGap = 3;
    double labelGap = 4;
    AxisSpacing tickSpacing; // the least room between two ticks of the axis

    QColor background;
    QColor laneStripe;
    QColor axisBackground;
    QColor axisLine;
    QColor gridLine;
    QColor text;
    QColor markFill;
    QColor uncertainFill;
    QColor markBorder;
    QColor clusterFill;
    QColor selectedFill;
    QColor selectedBorder;
    QColor reversedBorder;
};

// Days to pixels: x = (day - firstDay) / daysPerPixel; day d covers x(d) to x(d + 1).
struct TimelineScale
{
    double firstDay = 0;
    double daysPerPixel = 1;

    double x(double day) const { return (day - firstDay) / daysPerPixel; }
    double day(double x) const { return firstDay + x * daysPerPixel; }
};

struct TimelineFrame
{
    TimelineScale scale;
    QSize size;
    // The lanes drawn, top to bottom; every lane in order when `allLanes`.
    bool allLanes = true;
    std::vector<std::uint32_t> lanes;
    // Pixels of lanes scrolled past under the axis.
    double laneScroll = 0;
    std::optional<TimelineIndex::EntryIndex> selected;
    bool focused = false;

    std::size_t rowCount(const TimelineIndex& index) const;
    std::uint32_t laneOfRow(std::size_t row) const;
};

// One mark of a lane as drawn: a single event, or several drawn as one.
struct LaneMark
{
    double x0 = 0;
    double x1 = 0;
    std::size_t firstAt = 0; // position in the lane
    std::size_t count = 1;
};

class TimelinePainter
{
public:
    TimelinePainter(const TimelineIndex& index, const EventListModel& list,
                    const TimelineStyle& style);

    void paint(QPainter& painter, const TimelineFrame& frame) const;

    // The marks of a lane that reach into [0, width).
    std::vector<LaneMark> laneMarks(std::uint32_t lane, const TimelineScale& scale,
                                    double width) const;

    struct Hit
    {
        std::optional<TimelineIndex::EntryIndex> event;
        // Several events drawn as one: the days they cover, and how many they are.
        DayNumber firstDay = 0;
        DayNumber lastDay = 0;
        std::size_t count = 0;
    };
    Hit hitTest(const TimelineFrame& frame, QPointF point) const;
    // Where an event's own mark is drawn, when its lane is among those in the frame.
    std::optional<QRectF> markRect(const TimelineFrame& frame,
                                   TimelineIndex::EntryIndex event) const;
    // The top of a row of lanes in the frame.
    double rowTop(const TimelineFrame& frame, std::size_t row) const;
    // The strip under the lanes that counts the events without dates, while there are any.
    double noteStripHeight() const;

private:
    struct Batches;
    void paintAxis(QPainter& painter, const TimelineFrame& frame, const AxisTicks& axis) const;
    void paintLane(QPainter& painter, const TimelineFrame& frame, std::size_t row,
                   Batches& batches) const;
    void addMark(const TimelineFrame& frame, const LaneMark& mark, std::uint32_t lane, double top,
                 Batches& batches) const;
    QRectF eventRect(const TimelineScale& scale, const TimelineIndex::Entry& entry,
                     double top) const;
    void paintNote(QPainter& painter, const TimelineFrame& frame) const;
    QString titleOf(const TimelineIndex::Entry& entry) const;

    const TimelineIndex& index_;
    const EventListModel& list_;
    const TimelineStyle& style_;
};

// "12 events without dates", "1 event without a date".
QString undatedNote(int count);
