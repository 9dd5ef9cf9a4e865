// The drawing itself, pixel by pixel, on a small list: each mark stands over exactly the days its
// dates name (a year-only date over its whole year, lighter; an exact day solid), nothing is
// drawn where no mark is, overlapping events go to separate lanes, a title is cut where the next
// mark begins, and events too close to tell apart are drawn as one.
#include "document_fixture.h"
#include "timeline_painter.h"
#include "timeline_tracker.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QPalette plainPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, Qt::white);
    palette.setColor(QPalette::Window, QColor(220, 220, 220));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0, 0, 255));
    return palette;
}

QFont testFont()
{
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(12);
    return font;
}

// Ten pixels a year from 1 January 1840.
constexpr double kPixelsPerYear = 10;

double xOf(int year, int month = 1, int day = 1)
{
    const double daysPerPixel =
        (dayNumberOf(1940, 1, 1) - dayNumberOf(1840, 1, 1)) / (100 * kPixelsPerYear);
    return (dayNumberOf(year, month, day) - dayNumberOf(1840, 1, 1)) / daysPerPixel;
}

class TimelineRenderingTest : public testing::Test
{
protected:
    void open(const std::vector<TypedEvent>& events)
    {
        std::vector<HistoryEvent> rows;
        for (const TypedEvent& texts : events)
            rows.push_back(eventFrom(texts));
        list.appendEvents(std::move(rows));
    }

    TimelineFrame frameOf(QSize size)
    {
        TimelineFrame frame;
        frame.scale = {double(dayNumberOf(1840, 1, 1)),
                       (dayNumberOf(1940, 1, 1) - dayNumberOf(1840, 1, 1)) /
                           (100 * kPixelsPerYear)};
        frame.size = size;
        return frame;
    }

    QImage render(QSize size = QSize(800, 160))
    {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        TimelinePainter(tracker.index(), list, style).paint(painter, frameOf(size));
        return image;
    }

    // The rows of the marks of a lane.
    std::pair<int, int> markRowsOf(int lane) const
    {
        const double top =
            style.axisHeight + lane * style.laneHeight + (style.laneHeight - style.markHeight) / 2;
        return {static_cast<int>(std::ceil(top)), static_cast<int>(top + style.markHeight) - 1};
    }

    QColor at(const QImage& image, double x, int y) const
    {
        return image.pixelColor(static_cast<int>(x), y);
    }

    EventListModel list;
    TimelineTracker tracker{list, list};
    TimelineStyle style{testFont(), plainPalette()};
};

TEST_F(TimelineRenderingTest, MarksCoverTheirDaysAndNothingElseIsDrawn)
{
    // Untitled, so that only the marks are drawn.
    open({{u""_s, u"1850"_s},            // lane 0: the year 1850, uncertain
          {u""_s, u"15 Jun 1860"_s},     // lane 0: one day, at least six pixels
          {u""_s, u"Mar 1866"_s},        // lane 0: a month, uncertain
          {u""_s, u"1870"_s, u"1880"_s}, // lane 0: a bar, its end years lighter
          {u""_s, u"1875"_s},            // lane 1: overlaps the bar
          {u""_s, u"15 Jun"_s}});        // no year: not drawn, counted in the note
    const QImage image = render();
    ASSERT_EQ(tracker.index().laneCount(), 2u);

    struct Expected
    {
        double x0, x1;
        int lane;
        QColor fill;
    };
    const std::vector<Expected> marks = {
        {xOf(1850), xOf(1851), 0, style.uncertainFill},
        {xOf(1860, 6, 15), xOf(1860, 6, 15) + style.minMarkWidth, 0, style.markFill},
        {xOf(1866, 3), std::max(xOf(1866, 4), xOf(1866, 3) + style.minMarkWidth), 0,
         style.uncertainFill},
        {xOf(1870), xOf(1881), 0, style.markFill},
        {xOf(1875), xOf(1876), 1, style.uncertainFill},
    };
    for (const Expected& mark : marks) {
        const auto [top, bottom] = markRowsOf(mark.lane);
        const int middle = (top + bottom) / 2;
        EXPECT_EQ(at(image, (mark.x0 + mark.x1) / 2, middle), mark.fill)
            << "mark from " << mark.x0 << " to " << mark.x1;
        // The mark's edges: its border on its first day, nothing just outside.
        const auto borderNear = [&](double x) {
            for (int column = static_cast<int>(x) - 1; column <= static_cast<int>(x) + 1;
                 ++column) {
                if (image.pixelColor(column, middle) == style.markBorder)
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(borderNear(mark.x0));

        EXPECT_EQ(at(image, mark.x0 - 2, middle), style.background);
        EXPECT_EQ(at(image, mark.x1 + 2, middle), style.background);
    }
    // The bar's end years are lighter than its middle.
    const int barRow = (markRowsOf(0).first + markRowsOf(0).second) / 2;
    EXPECT_EQ(at(image, xOf(1870, 7), barRow), style.uncertainFill);
    EXPECT_EQ(at(image, xOf(1880, 7), barRow), style.uncertainFill);
    EXPECT_EQ(at(image, xOf(1875, 7), barRow), style.markFill);

    // Below the axis and above the note, every pixel that is not the background or a grid line
    // lies inside a mark.
    const int lanesTop = static_cast<int>(style.axisHeight);
    const int lanesBottom = static_cast<int>(image.height() - style.noteHeight);
    for (int y = lanesTop; y < lanesBottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour == style.background || colour == style.gridLine)
                continue;
            const bool inMark = std::any_of(marks.begin(), marks.end(), [&](const Expected& mark) {
                const auto [top, bottom] = markRowsOf(mark.lane);
                return x >= std::floor(mark.x0) && x <= std::ceil(mark.x1) + 1 && y >= top - 1 &&
                       y <= bottom + 1;
            });
            ASSERT_TRUE(inMark) << "drawn at " << x << ", " << y;
        }
    }
    EXPECT_EQ(tracker.index().undatedShown(), 1);
}

TEST_F(TimelineRenderingTest, ATitleIsCutWhereTheNextMarkBegins)
{
    open({{u"Census of every parish of the kingdom, taken street by street"_s, u"1850"_s},
          {u"Coronation"_s, u"15 Jun 1860"_s}});
    const QImage image = render();
    const auto [top, bottom] = markRowsOf(0);
    const auto inkBetween = [&](double from, double to) {
        int ink = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = static_cast<int>(from); x < static_cast<int>(to); ++x) {
                const QColor colour = image.pixelColor(x, y);
                ink += colour.lightness() < 160 && colour != style.markBorder;
            }
        }
        return ink;
    };
    EXPECT_GT(inkBetween(xOf(1851) + style.labelGap, xOf(1856)), 20) << "the census title";
    EXPECT_EQ(inkBetween(xOf(1860, 6, 15) - style.markGap + 1, xOf(1860, 6, 15)), 0)
        << "the census title reaches the coronation";
    EXPECT_GT(inkBetween(xOf(1860, 6, 15) + style.minMarkWidth + style.labelGap, xOf(1870)), 20)
        << "the coronation title";
}

TEST_F(TimelineRenderingTest, EventsTooCloseToTellApartAreDrawnAsOne)
{
    std::vector<TypedEvent> events;
    for (int day = 1; day <= 28; ++day)
        events.push_back({u"Day %1"_s.arg(day), u"%1 Feb 1900"_s.arg(day)});
    events.push_back({u"Later"_s, u"1920"_s});
    open(events);
    const TimelinePainter painter(tracker.index(), list, style);
    const TimelineFrame frame = frameOf(QSize(800, 160));
    const auto marks = painter.laneMarks(0, frame.scale, frame.size.width());
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].count, 28u);
    EXPECT_EQ(marks[1].count, 1u);
    const double middle = style.axisHeight + style.laneHeight / 2;
    const TimelinePainter::Hit hit = painter.hitTest(frame, QPointF(xOf(1900, 2, 14), middle));
    EXPECT_FALSE(hit.event);
    EXPECT_EQ(hit.count, 28u);
    EXPECT_EQ(hit.firstDay, dayNumberOf(1900, 2, 1));
    EXPECT_EQ(hit.lastDay, dayNumberOf(1900, 2, 28));

    // Zoomed in, each day stands on its own.
    TimelineFrame near = frame;
    near.scale = {double(dayNumberOf(1900, 1, 25)), 1.0 / 20};
    EXPECT_EQ(painter.laneMarks(0, near.scale, 800).size(), 28u);
}

} // namespace
