// The timeline drawn for a picture file or for paper: a stretch of days across a given width,
// with only the lanes that hold events in those days, top to bottom, in dark ink on white
// whatever the colours of the desktop.
#pragma once

#include "platform_services.h"
#include "timeline_painter.h"

#include <QString>

class EventListModel;

class TimelinePicture
{
public:
    TimelinePicture(const TimelineIndex& index, const EventListModel& list, const QFont& font,
                    double firstDay, double lastDay);

    std::size_t rowCount() const { return lanes_.size(); }
    const TimelineStyle& style() const { return style_; }
    // The height of the axis, `rows` lanes and the note of events without dates.
    double heightOf(std::size_t rows) const;
    // Paints the rows from `firstRow` on, as many as `rows`, at the painter's origin.
    void paint(QPainter& painter, double width, std::size_t firstRow, std::size_t rows) const;

private:
    const TimelineIndex& index_;
    const EventListModel& list_;
    TimelineStyle style_;
    double firstDay_;
    double lastDay_;
    std::vector<std::uint32_t> lanes_;
};

// What writing a picture file came to.
struct PictureWritten
{
    QString error;        // why the file could not be written, or empty
    std::size_t rows = 0; // the lanes drawn, which a very tall picture leaves some out of
};

enum class PictureFormat
{
    Svg,
    Png
};

// Writes the picture, `width` pixels wide and as tall as its lanes (up to a limit), in place of
// any file of that name only once it is written whole.
PictureWritten writeTimelinePicture(const TimelinePicture& picture, PictureFormat format, int width,
                                    const QString& path);

// The picture spread over pages: the days across each page's width, the lanes down as many
// pages as they need, each page headed by a line and the axis.
class TimelinePages : public PrintablePages
{
public:
    TimelinePages(const TimelinePicture& picture, QString heading);

    int pageCount(const QSizeF& page) const override;
    void paintPage(QPainter& painter, int page, const QSizeF& pageSize) const override;

private:
    std::size_t rowsPerPage(const QSizeF& page) const;
    double headingHeight() const;

    const TimelinePicture& picture_;
    QString heading_;
};
