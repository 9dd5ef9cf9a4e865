/*
 * Draws the timeline into a QPainter and finds which mark lies under a point. TimelineStyle works
 * out every size and colour once from a font and a palette. For each visible row, laneMarks joins
 * the lane's events that would be drawn too close together into one mark. addMark then sorts that
 * mark's rectangles and label into Batches, and paint draws each batch with one call per colour in
 * a fixed order. hitTest and markRect use the same row and mark geometry, so what they find
 * matches what was drawn, and both respect the note strip that noteStripHeight reserves under the
 * lanes.
 */
#include "timeline_painter.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Blends two colours channel by channel, with otherShare as the weight of the second. For example,
// red 0 mixed with red 255 at 0.6 gives lround(153) = 153. The result is built from three channels
// only, so it is opaque.
QColor mixed(const QColor& one, const QColor& other, double otherShare)
{
    const auto mix = [otherShare](int a, int b) {
        return static_cast<int>(std::lround(a * (1 - otherShare) + b * otherShare));
    };
    return QColor(mix(one.red(), other.red()), mix(one.green(), other.green()),
                  mix(one.blue(), other.blue()));
}

// Fixes the font to the pixel size it actually resolves to, with a floor of 6, so that every
// height derived from it is in whole pixels.
QFont atPixelSize(const QFont& font)
{
    QFont sized = font;
    sized.setPixelSize(std::max(QFontInfo(font).pixelSize(), 6));
    return sized;
}

QFont bolded(QFont font)
{
    font.setBold(true);
    return font;
}

// Labels are left out where there is no room for a letter and the ellipsis.
double leastLabelRoom(const QFontMetricsF& metrics)
{
    return metrics.horizontalAdvance(QStringLiteral("W\u2026"));
}

} // namespace

// All heights follow the text height. For a text height of 14, lanes are 22, marks 16, the axis 26
// and the note strip 20. The tick spacings are the widths of the widest labels at each scale plus
// 16 of padding.
TimelineStyle::TimelineStyle(const QFont& baseFont, const QPalette& palette)
    : font(atPixelSize(baseFont)), boldFont(bolded(font)), metrics(font), boldMetrics(boldFont),
      leastRoom(leastLabelRoom(metrics)), leastBoldRoom(leastLabelRoom(boldMetrics))
{
    textHeight = std::ceil(metrics.height());
    ascent = std::ceil(metrics.ascent());
    laneHeight = textHeight + 8;
    markHeight = textHeight + 2;
    axisHeight = textHeight + 12;
    noteHeight = textHeight + 6;
    const auto room = [this](const QString& widest) {
        return metrics.horizontalAdvance(widest) + 16;
    };
    tickSpacing = AxisSpacing(room(QStringLiteral("28 Sep 8888")), room(QStringLiteral("Sep 8888")),
                              room(QStringLiteral("88888")));

    background = palette.color(QPalette::Base);
    laneStripe = mixed(background, palette.color(QPalette::AlternateBase), 0.6);
    axisBackground = palette.color(QPalette::Window);
    text = palette.color(QPalette::Text);
    axisLine = mixed(text, background, 0.35);
    gridLine = mixed(text, background, 0.88);
    const QColor highlight = palette.color(QPalette::Highlight);
    markFill = mixed(highlight, background, 0.45);
    uncertainFill = mixed(highlight, background, 0.82);
    // rgb() drops the alpha channel, so the border is opaque even when the palette's highlight
    // colour is not.
    markBorder = QColor(highlight.darker(140).rgb());
    clusterFill = mixed(text, background, 0.62);
    selectedFill = highlight;
    selectedBorder = text;
    reversedBorder = QColor(200, 30, 30);
}

// With allLanes set, every lane is a row and row n is lane n. Otherwise frame.lanes lists the lane
// shown in each row.
std::size_t TimelineFrame::rowCount(const TimelineIndex& index) const
{
    return allLanes ? index.laneCount() : lanes.size();
}

std::uint32_t TimelineFrame::laneOfRow(std::size_t row) const
{
    return allLanes ? static_cast<std::uint32_t>(row) : lanes[row];
}

// Rectangles are grouped by how they are drawn, so that paint can draw each group with a single
// drawRects call. Labels carry whether they are bold, because the selected event's label is bold.
struct TimelinePainter::Batches
{
    struct Label
    {
        QPointF at;
        QString text;
        bool bold = false;
    };
    std::vector<QRectF> solid, uncertain, cluster, selected, outline, reversed, selectedOutline;
    std::vector<Label> labels;
};

TimelinePainter::TimelinePainter(const TimelineIndex& index, const EventListModel& list,
                                 const TimelineStyle& style)
    : index_(index), list_(list), style_(style)
{}

// Rows sit below the axis and move up as laneScroll grows. For example, with an axis of 26, lanes
// of 22 and a scroll of 30, row 3 has its top at 26 + 66 - 30 = 62.
double TimelinePainter::rowTop(const TimelineFrame& frame, std::size_t row) const
{
    return style_.axisHeight + static_cast<double>(row) * style_.laneHeight - frame.laneScroll;
}

std::vector<LaneMark> TimelinePainter::laneMarks(std::uint32_t lane, const TimelineScale& scale,
                                                 double width) const
{
    std::vector<LaneMark> marks;
    const auto events = index_.lane(lane);
    const auto firstAt = [&](std::size_t from, double day) {
        return static_cast<std::size_t>(
            std::partition_point(events.begin() + from, events.end(),
                                 [&](auto at) { return index_.entry(at).first < day; }) -
            events.begin());
    };
    // The search starts at the first event ending on or after the day at x = -minMarkWidth. An
    // event that ends just left of the view can still reach into it once it is widened to the
    // minimum width.
    std::size_t at = index_.firstEndingFrom(lane, std::floor(scale.day(-style_.minMarkWidth)));
    while (at < events.size()) {
        const TimelineIndex::Entry& entry = index_.entry(events[at]);
        LaneMark mark;
        mark.firstAt = at;
        mark.x0 = scale.x(entry.first);
        if (mark.x0 >= width)
            break;
        double daysEnd = scale.x(entry.last + 1.0);
        mark.x1 = std::max(daysEnd, mark.x0 + style_.minMarkWidth);
        std::size_t next = at + 1;
        // A mark widened beyond its days keeps a gap from the next one; the events that would
        // come closer are drawn with it, which may widen it further. The events of a lane never
        // share a day, so a mark as wide as its days needs no gap.
        while (mark.x1 > daysEnd) {
            // Every event from next up to the first one starting at or beyond the gap after the
            // mark is taken into the mark. Events in a lane are ordered by first day and never
            // overlap, so the last one taken also ends last. For example, at 1 px per day with
            // minMarkWidth 4 and markGap 2, an event on day 10 spans x 10 to 14. It takes in an
            // event on day 12, which widens the mark to 16. An event starting on day 20 lies
            // beyond 18, so the mark ends with a count of 2.
            const std::size_t beyond = firstAt(next, scale.day(mark.x1 + style_.markGap));
            if (beyond == next)
                break;
            const TimelineIndex::Entry& lastTaken = index_.entry(events[beyond - 1]);
            daysEnd = std::max(daysEnd, scale.x(lastTaken.last + 1.0));
            mark.x1 = std::max({mark.x1, daysEnd, scale.x(lastTaken.first) + style_.minMarkWidth});
            next = beyond;
        }
        mark.count = next - at;
        marks.push_back(mark);
        at = next;
    }
    return marks;
}

QRectF TimelinePainter::eventRect(const TimelineScale& scale, const TimelineIndex::Entry& entry,
                                  double top) const
{
    const double x0 = scale.x(entry.first);
    const double x1 = std::max(scale.x(entry.last + 1.0), x0 + style_.minMarkWidth);
    return QRectF(x0, top + (style_.laneHeight - style_.markHeight) / 2, x1 - x0,
                  style_.markHeight);
}

QString TimelinePainter::titleOf(const TimelineIndex::Entry& entry) const
{
    // The entry's row counts from 0, and the list is asked at row + 1. For a position the list
    // rejects, the title is empty, and addMark then draws no label.
    if (!list_.isValidPosition(entry.row + 1))
        return {};
    return list_.eventAt(entry.row + 1).text(HistoryEvent::Title);
}

void TimelinePainter::addMark(const TimelineFrame& frame, const LaneMark& mark, std::uint32_t lane,
                              double top, Batches& batches) const
{
    const double width = frame.size.width();
    const double markTop = top + (style_.laneHeight - style_.markHeight) / 2;
    const QRectF rect(mark.x0, markTop, mark.x1 - mark.x0, style_.markHeight);
    const auto laneEvents = index_.lane(lane);
    const TimelineIndex::EntryIndex first = laneEvents[mark.firstAt];
    // A mark counts as selected only when it is the selected event alone. A cluster that contains
    // the selected event is drawn as a cluster, and paintLane draws the event over it.
    const bool selected = mark.count == 1 && frame.selected == first;

    const TimelineIndex::Entry* single = mark.count == 1 ? &index_.entry(first) : nullptr;
    if (!single) {
        batches.cluster.push_back(rect);
        batches.outline.push_back(rect);
    } else {
        const EventSpan span = single->span();
        std::vector<QRectF>& solid = selected ? batches.selected : batches.solid;
        // The uncertain part at either end: the rest of the year or month a date names.
        double solidFrom = rect.left();
        double solidTo = rect.right();
        // An imprecise first date makes the rest of the year or month it names uncertain. For
        // example, for a mark spanning x 100 to 300 whose first date is a year that ends at x 180,
        // 100 to 180 is drawn pale and 180 to 300 solid.
        if (span.firstPrecision != DatePrecision::Day)
            solidFrom = frame.scale.x(periodAround(single->first, span.firstPrecision).last + 1.0);
        if (span.lastPrecision != DatePrecision::Day)
            solidTo = frame.scale.x(periodAround(single->last, span.lastPrecision).first);
        // A mark that is not a bar and has an imprecise first date is drawn as uncertain along its
        // whole length.
        if (!(span.flags & EventSpan::Bar) && span.firstPrecision != DatePrecision::Day)
            solidFrom = solidTo = rect.right();
        // The clamps keep left <= solidFrom <= solidTo <= right, so none of the three pieces below
        // has a negative width.
        solidFrom = std::clamp(solidFrom, rect.left(), rect.right());
        solidTo = std::clamp(solidTo, solidFrom, rect.right());
        if (solidFrom > rect.left())
            batches.uncertain.emplace_back(rect.left(), markTop, solidFrom - rect.left(),
                                           style_.markHeight);
        if (solidTo > solidFrom)
            solid.emplace_back(solidFrom, markTop, solidTo - solidFrom, style_.markHeight);
        if (rect.right() > solidTo)
            batches.uncertain.emplace_back(solidTo, markTop, rect.right() - solidTo,
                                           style_.markHeight);
        (selected                             ? batches.selectedOutline
         : (span.flags & EventSpan::Reversed) ? batches.reversed
                                              : batches.outline)
            .push_back(rect);
    }

    // The label: inside a wide mark, or after it up to the next mark of the lane.
    const double roomInside =
        single ? std::min(rect.right(), width) - std::max(rect.left(), 0.0) - 2 * style_.labelGap
               : 0;
    // The room after the mark runs up to the next mark's start, less the gap. After the lane's
    // last mark, it is capped 1000 px beyond the view.
    const double nextMark =
        mark.firstAt + mark.count < laneEvents.size()
            ? frame.scale.x(index_.entry(laneEvents[mark.firstAt + mark.count]).first)
            : std::numeric_limits<double>::infinity();
    const double outsideAt = rect.right() + style_.labelGap;
    const double roomOutside = std::min(nextMark - style_.markGap, width + 1000.0) - outsideAt;
    // This check comes before any title is fetched, so marks with no room for a label cost no
    // lookup in the list. A cluster has no room inside, so its label can only go after it.
    if (std::max(roomInside, roomOutside) < (selected ? style_.leastBoldRoom : style_.leastRoom))
        return;
    QString label =
        single ? titleOf(*single)
               : QStringLiteral("%1 events").arg(QLocale().toString(qulonglong(mark.count)));
    const QFontMetricsF& metrics = selected ? style_.boldMetrics : style_.metrics;
    if (label.isEmpty())
        return;
    const double textWidth = metrics.horizontalAdvance(label);
    // The label goes inside when it fits there, or when it fits on neither side and the inside is
    // larger. For example, with 40 inside, 25 outside and text 60 wide, it goes inside, cut down
    // to 40.
    const bool inside =
        roomInside >= textWidth || (roomOutside < textWidth && roomInside > roomOutside);
    const double room = inside ? roomInside : roomOutside;
    if (textWidth > room) {
        if (!single)
            return;
        label = metrics.elidedText(label, Qt::ElideRight, room);
        // A cluster's count is dropped rather than cut short. A title cut down to the ellipsis
        // alone is dropped as well.
        if (label.size() < 2)
            return;
    }
    // An inside label starts at the visible left edge, so it stays readable when the mark is
    // scrolled partly out of view.
    const double x = inside ? std::max(rect.left(), 0.0) + style_.labelGap : outsideAt;
    const double baseline = top + (style_.laneHeight - style_.textHeight) / 2 + style_.ascent;
    batches.labels.push_back({QPointF(x, baseline), label, selected});
}

void TimelinePainter::paintLane(QPainter& painter, const TimelineFrame& frame, std::size_t row,
                                Batches& batches) const
{
    const std::uint32_t lane = frame.laneOfRow(row);
    const double top = rowTop(frame, row);
    if (row % 2 == 1) {
        painter.fillRect(QRectF(0, top, frame.size.width(), style_.laneHeight), style_.laneStripe);
    }
    const std::vector<LaneMark> marks = laneMarks(lane, frame.scale, frame.size.width());
    for (const LaneMark& mark : marks)
        addMark(frame, mark, lane, top, batches);
    // A selected event drawn with others is drawn on its own above them.
    if (frame.selected && index_.entry(*frame.selected).lane == lane) {
        const auto events = index_.lane(lane);
        const bool alone = std::any_of(marks.begin(), marks.end(), [&](const LaneMark& mark) {
            return mark.count == 1 && events[mark.firstAt] == *frame.selected;
        });
        if (!alone) {
            const QRectF rect = eventRect(frame.scale, index_.entry(*frame.selected), top);
            batches.selected.push_back(rect);
            batches.selectedOutline.push_back(rect);
        }
    }
}

void TimelinePainter::paint(QPainter& painter, const TimelineFrame& frame) const
{
    painter.save();
    // Antialiasing is off so that rectangles and the lines at floored x positions land on whole
    // pixels and stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const double width = frame.size.width();
    const double height = frame.size.height();
    painter.fillRect(QRectF(0, 0, width, height), style_.background);

    const AxisTicks axis =
        axisTicks(frame.scale.day(0), frame.scale.day(width), width, style_.tickSpacing);
    const double lanesBottom = height - noteStripHeight();
    // The clip keeps marks and labels out of the axis band and the note strip, which are painted
    // after it is lifted.
    painter.setClipRect(
        QRectF(0, style_.axisHeight, width, std::max(lanesBottom - style_.axisHeight, 0.0)));
    Batches batches;
    const std::size_t rows = frame.rowCount(index_);
    // The first row drawn is the one the scroll offset falls in. Drawing stops at the first row
    // whose top is at or below the lane area's bottom.
    for (auto row = static_cast<std::size_t>(std::max(frame.laneScroll, 0.0) / style_.laneHeight);
         row < rows && rowTop(frame, row) < lanesBottom; ++row)
        paintLane(painter, frame, row, batches);
    // Grid lines come after the lane stripes but before the batched marks, so the marks cover
    // them.
    painter.setPen(style_.gridLine);
    for (const AxisTick& tick : axis.ticks) {
        const double x = std::floor(frame.scale.x(tick.day));
        painter.drawLine(QPointF(x, style_.axisHeight), QPointF(x, lanesBottom));
    }

    const auto fill = [&painter](const std::vector<QRectF>& rects, const QColor& colour) {
        if (rects.empty())
            return;
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRects(rects.data(), static_cast<int>(rects.size()));
    };
    const auto outline = [&painter](const std::vector<QRectF>& rects, const QColor& colour,
                                    double penWidth) {
        if (rects.empty())
            return;
        painter.setPen(QPen(colour, penWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRects(rects.data(), static_cast<int>(rects.size()));
    };
    // The order sets what lies on top. Pale uncertain parts come first and the selected fill comes
    // last among the fills, then outlines are drawn over all the fills. A pen width of 0 is Qt's
    // cosmetic one-pixel pen.
    fill(batches.uncertain, style_.uncertainFill);
    fill(batches.solid, style_.markFill);
    fill(batches.cluster, style_.clusterFill);
    fill(batches.selected, style_.selectedFill);
    outline(batches.outline, style_.markBorder, 0);
    outline(batches.reversed, style_.reversedBorder, 2);
    outline(batches.selectedOutline, style_.selectedBorder, frame.focused ? 2 : 1);
    painter.setPen(style_.text);
    // There are two passes over the labels, so the font changes only twice, whatever the number of
    // labels.
    for (const bool bold : {false, true}) {
        painter.setFont(bold ? style_.boldFont : style_.font);
        for (const Batches::Label& label : batches.labels) {
            if (label.bold == bold)
                painter.drawText(label.at, label.text);
        }
    }
    painter.setClipping(false);

    paintAxis(painter, frame, axis);
    paintNote(painter, frame);
    painter.restore();
}

void TimelinePainter::paintAxis(QPainter& painter, const TimelineFrame& frame,
                                const AxisTicks& axis) const
{
    const double width = frame.size.width();
    painter.fillRect(QRectF(0, 0, width, style_.axisHeight), style_.axisBackground);
    painter.setPen(style_.axisLine);
    painter.drawLine(QPointF(0, style_.axisHeight - 1), QPointF(width, style_.axisHeight - 1));
    painter.setFont(style_.font);
    // The text is centred in the axis band above the 6 px tick marks drawn along its bottom edge.
    const double baseline = (style_.axisHeight - 6 - style_.textHeight) / 2 + style_.ascent;
    for (const AxisTick& tick : axis.ticks) {
        const double x = std::floor(frame.scale.x(tick.day));
        painter.setPen(style_.axisLine);
        painter.drawLine(QPointF(x, style_.axisHeight - 6), QPointF(x, style_.axisHeight - 1));
        painter.setPen(style_.text);
        painter.drawText(QPointF(x + 3, baseline), tick.label);
    }
}

void TimelinePainter::paintNote(QPainter& painter, const TimelineFrame& frame) const
{
    QString note;
    if (index_.undatedShown() > 0)
        note = undatedNote(index_.undatedShown());
    const bool empty = index_.laneCount() == 0;
    if (empty && note.isEmpty())
        note = QStringLiteral("No events to show");
    if (note.isEmpty())
        return;
    painter.setFont(style_.font);
    painter.setPen(style_.text);
    const double height = frame.size.height();
    // With no lanes, the note is centred in the whole area below the axis, which is given at least
    // the note's height. This can be the undated count or the empty message.
    if (empty) {
        painter.drawText(QRectF(0, style_.axisHeight, frame.size.width(),
                                std::max(height - style_.axisHeight, style_.noteHeight)),
                         Qt::AlignCenter, note);
        return;
    }
    // A strip of its own under the lanes, so that it hides no mark.
    const QRectF strip(0, height - style_.noteHeight, frame.size.width(), style_.noteHeight);
    painter.fillRect(strip, style_.axisBackground);
    painter.drawText(strip.adjusted(style_.labelGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     note);
}

double TimelinePainter::noteStripHeight() const
{
    // Must agree with paintNote: the strip exists only when a note is shown alongside lanes. paint
    // and hitTest both treat it as outside the lane area.
    return index_.undatedShown() > 0 && index_.laneCount() > 0 ? style_.noteHeight : 0;
}

TimelinePainter::Hit TimelinePainter::hitTest(const TimelineFrame& frame, QPointF point) const
{
    Hit hit;
    if (point.y() < style_.axisHeight || point.y() >= frame.size.height() - noteStripHeight())
        return hit;
    const double offset = point.y() - style_.axisHeight + frame.laneScroll;
    // A negative laneScroll can leave a gap above the first row, and points in that gap hit
    // nothing.
    if (offset < 0)
        return hit;
    const auto row = static_cast<std::size_t>(offset / style_.laneHeight);
    if (row >= frame.rowCount(index_))
        return hit;
    const std::uint32_t lane = frame.laneOfRow(row);
    const double top = rowTop(frame, row);
    // Only x is tested, with one pixel of slack on each side, because the row already fixes the
    // lane.
    const auto near = [&point](const QRectF& rect) {
        return point.x() >= rect.left() - 1 && point.x() <= rect.right() + 1;
    };
    // The selected event is tried first with its own rectangle, as it is drawn above any cluster,
    // so a click on it finds it even inside a cluster.
    if (frame.selected && index_.entry(*frame.selected).lane == lane &&
        near(eventRect(frame.scale, index_.entry(*frame.selected), top))) {
        hit.event = frame.selected;
        hit.count = 1;
        return hit;
    }
    const auto events = index_.lane(lane);
    for (const LaneMark& mark : laneMarks(lane, frame.scale, frame.size.width())) {
        if (!near(QRectF(mark.x0, top, mark.x1 - mark.x0, style_.laneHeight)))
            continue;
        // A cluster reports its count and the days from its first event's first day to its last
        // event's last day. An event is named only for a single mark.
        hit.count = mark.count;
        hit.firstDay = index_.entry(events[mark.firstAt]).first;
        hit.lastDay = index_.entry(events[mark.firstAt + mark.count - 1]).last;
        if (mark.count == 1)
            hit.event = events[mark.firstAt];
        return hit;
    }
    return hit;
}

std::optional<QRectF> TimelinePainter::markRect(const TimelineFrame& frame,
                                                TimelineIndex::EntryIndex event) const
{
    const TimelineIndex::Entry& entry = index_.entry(event);
    // Events outside every lane have no rectangle, and neither do lanes not among the frame's
    // rows. The rectangle is the event's own, without any clustering.
    if (!entry.inLane())
        return std::nullopt;
    std::size_t row = entry.lane;
    if (!frame.allLanes) {
        const auto found = std::find(frame.lanes.begin(), frame.lanes.end(), entry.lane);
        if (found == frame.lanes.end())
            return std::nullopt;
        row = static_cast<std::size_t>(found - frame.lanes.begin());
    }
    return eventRect(frame.scale, entry, rowTop(frame, row));
}

QString undatedNote(int count)
{
    // The count is written with the current locale's digit grouping, and "event" is plural for
    // every count but 1.
    if (count == 1)
        return QStringLiteral("1 event without a date");
    return QLocale().toString(count) + QStringLiteral(" events without dates");
}
