/*
 * Draws the timeline for a picture file or for paper, in fixed dark-on-white colours.
 * TimelinePicture picks the lanes with an event among its days once, at construction. heightOf and
 * paint then work on rows of that list, and paint hands a TimelineFrame naming those lanes to a
 * TimelinePainter. writeTimelinePicture caps the rows under a set height, draws SVG or PNG into a
 * QSaveFile, and replaces the target only when drawing and saving both succeed. TimelinePages cuts
 * the same rows into pages, each with a heading line and its own axis.
 */
#include "timeline_picture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

namespace {

// The tallest picture written: taller ones keep their first lanes.
constexpr double kMostPictureHeight = 16'000;

// Only these five roles are set, and the others keep QPalette's defaults, so the picture does not
// follow the desktop's colours.
QPalette paperPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(244, 244, 244));
    palette.setColor(QPalette::Window, QColor(236, 236, 236));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(38, 110, 178));
    return palette;
}

// When QSaveFile gives no message, a general one is reported.
QString saveFailure(const QSaveFile& file)
{
    return file.errorString().isEmpty() ? QStringLiteral("the file could not be written")
                                        : file.errorString();
}

} // namespace

TimelinePicture::TimelinePicture(const TimelineIndex& index, const EventListModel& list,
                                 const QFont& font, double firstDay, double lastDay)
    : index_(index), list_(list), style_(font, paperPalette()), firstDay_(firstDay),
      lastDay_(lastDay)
{
    // A lane is kept when the event at the position firstEndingFrom gives for the floor of
    // firstDay exists and begins before lastDay, so lanes with nothing in these days leave no
    // empty rows.
    for (std::uint32_t lane = 0; lane < index.laneCount(); ++lane) {
        const auto events = index.lane(lane);
        const std::size_t at = index.firstEndingFrom(lane, std::floor(firstDay));
        if (at < events.size() && index.entry(events[at]).first < lastDay)
            lanes_.push_back(lane);
    }
}

// With no lanes at all the note gets twice its height; otherwise its strip counts only while
// undated events are shown. With an axis of 30, lanes of 24 and no undated events, 3 rows take 30
// + 72 = 102 pixels.
double TimelinePicture::heightOf(std::size_t rows) const
{
    return style_.axisHeight + static_cast<double>(rows) * style_.laneHeight +
           (lanes_.empty()              ? style_.noteHeight * 2
            : index_.undatedShown() > 0 ? style_.noteHeight
                                        : 0);
}

void TimelinePicture::paint(QPainter& painter, double width, std::size_t firstRow,
                            std::size_t rows) const
{
    TimelineFrame frame;
    // The whole stretch is spread over the width: days 0 to 3650 over 1825 pixels give 2 days per
    // pixel.
    frame.scale = {firstDay_, (lastDay_ - firstDay_) / width};
    frame.size =
        QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(heightOf(rows))));
    frame.allLanes = false;
    // Both ends are clamped to the lane count, so a first row past the end draws the axis with no
    // lanes. With 10 lanes, first row 8 and 5 rows give lanes 8 and 9.
    const std::size_t end = std::min(firstRow + rows, lanes_.size());
    frame.lanes.assign(lanes_.begin() + static_cast<std::ptrdiff_t>(std::min(firstRow, end)),
                       lanes_.begin() + static_cast<std::ptrdiff_t>(end));
    TimelinePainter(index_, list_, style_).paint(painter, frame);
}

PictureWritten writeTimelinePicture(const TimelinePicture& picture, PictureFormat format, int width,
                                    const QString& path)
{
    PictureWritten written;
    // These are the rows that fit under the limit after the axis and note. With 50 pixels for
    // those and lanes of 24, that is 664 rows. Negative room gives none, and the count never
    // exceeds the lanes.
    const double rowRoom = kMostPictureHeight - picture.heightOf(0);
    written.rows =
        std::min(picture.rowCount(),
                 static_cast<std::size_t>(std::max(rowRoom, 0.0) / picture.style().laneHeight));
    const QSize size(width, static_cast<int>(std::ceil(picture.heightOf(written.rows))));

    // The earlier file stays as it was until commit, and cancelWriting drops what was written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        written.error = saveFailure(file);
        return written;
    }
    bool drawn = true;
    if (format == PictureFormat::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(96);
        svg.setTitle(QStringLiteral("Timeline"));
        svg.setDescription(QFileInfo(path).completeBaseName());
        QPainter painter;
        drawn = painter.begin(&svg);
        if (drawn) {
            picture.paint(painter, width, 0, written.rows);
            drawn = painter.end();
        }
    } else {
        // A null image, as when memory for the size cannot be had, counts as a failed drawing.
        QImage image(size, QImage::Format_RGB32);
        drawn = !image.isNull();
        if (drawn) {
            QPainter painter(&image);
            picture.paint(painter, width, 0, written.rows);
            painter.end();
            drawn = image.save(&file, "PNG");
        }
    }
    if (!drawn) {
        file.cancelWriting();
        written.error = QStringLiteral("the picture could not be drawn");
    } else if (!file.commit()) {
        written.error = saveFailure(file);
    }
    return written;
}

TimelinePages::TimelinePages(const TimelinePicture& picture, QString heading)
    : picture_(picture), heading_(std::move(heading))
{}

double TimelinePages::headingHeight() const
{
    return picture_.style().textHeight * 2;
}

// Every page gets at least one row, even when the heading, axis and note leave no room. A page
// 1000 high with a heading of 32, heightOf(0) of 50 and lanes of 24 holds 38 rows.
std::size_t TimelinePages::rowsPerPage(const QSizeF& page) const
{
    const double room = page.height() - headingHeight() - picture_.heightOf(0);
    return std::max<std::size_t>(
        1, static_cast<std::size_t>(std::max(room, 0.0) / picture_.style().laneHeight));
}

// The page count is rounded up, with one page even when there are no lanes: 100 rows at 38 a page
// give 3 pages.
int TimelinePages::pageCount(const QSizeF& page) const
{
    const std::size_t perPage = rowsPerPage(page);
    return static_cast<int>(
        std::max<std::size_t>(1, (picture_.rowCount() + perPage - 1) / perPage));
}

void TimelinePages::paintPage(QPainter& painter, int page, const QSizeF& pageSize) const
{
    const std::size_t perPage = rowsPerPage(pageSize);
    const QString heading = QStringLiteral("%1 \u2014 page %2 of %3")
                                .arg(heading_)
                                .arg(page + 1)
                                .arg(pageCount(pageSize));
    // The heading takes the top, and the picture is painted below it through a translation; save
    // and restore hand the painter back as it came. Pages count from zero here but from one in the
    // heading.
    painter.save();
    painter.setFont(picture_.style().boldFont);
    painter.setPen(picture_.style().text);
    painter.drawText(QRectF(0, 0, pageSize.width(), headingHeight()),
                     Qt::AlignLeft | Qt::AlignVCenter, heading);
    painter.translate(0, headingHeight());
    picture_.paint(painter, pageSize.width(), static_cast<std::size_t>(page) * perPage, perPage);
    painter.restore();
}
