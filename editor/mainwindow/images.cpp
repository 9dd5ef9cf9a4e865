/*
 * Draws the toolbar and heading icons at run time. toolbarImage takes the desktop theme's icon for
 * an entry where there is one, and otherwise falls back to the style's standard icon or to a shape
 * painted here; headingImage gives the two sort triangles, which are never themed. Each painted
 * shape goes through drawn, which hands the painter a clear, antialiased 16-pixel square. An index
 * with no case gives an empty icon.
 */
#include "images.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace Images {
namespace {

constexpr int kSize = 16;

template <typename Paint> QIcon drawn(Paint paint)
{
    QPixmap pixmap(kSize, kSize);
    // A new pixmap's contents are undefined, so it is cleared first; the area around each shape
    // then stays see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return QIcon(pixmap);
}

QIcon triangle(bool pointingUp)
{
    return drawn([pointingUp](QPainter& painter) {
        QPainterPath path;
        // Pointing up, the apex is at y 4 and the base at y 12; pointing down swaps them, so both
        // triangles fill the same band of the square.
        const double top = pointingUp ? 4 : 12;
        const double base = pointingUp ? 12 : 4;
        path.moveTo(8, top);
        path.lineTo(13, base);
        path.lineTo(3, base);
        path.closeSubpath();
        painter.fillPath(path, QColor(64, 64, 64));
    });
}

QIcon sign(bool plus)
{
    return drawn([plus](QPainter& painter) {
        painter.setPen(QPen(QColor(0, 110, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
        // Plus is green and minus red; the bars are 10 pixels long and cross at the centre (8, 8).
        if (!plus)
            painter.setPen(QPen(QColor(170, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(3, 8), QPointF(13, 8));
        if (plus)
            painter.drawLine(QPointF(8, 3), QPointF(8, 13));
    });
}

QIcon printer()
{
    return drawn([](QPainter& painter) {
        painter.setPen(QPen(QColor(60, 60, 60), 1));
        painter.setBrush(Qt::white);
        // The half-pixel coordinates put the one-pixel outlines on pixel centres, so they stay
        // sharp under antialiasing.
        painter.drawRect(QRectF(4.5, 1.5, 7, 5));
        painter.setBrush(QColor(150, 150, 150));
        painter.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(4.5, 10.5, 7, 4));
    });
}

QIcon questionMark()
{
    return drawn([](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 100, 180));
        painter.drawEllipse(QRectF(1, 1, 14, 14));
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(11);
        painter.setFont(font);
        // A bold white mark, 11 pixels high, centred on a blue disc.
        painter.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
    });
}

// An arrow that turns back to the left; mirrored, one that turns on to the right.
QIcon turningArrow(bool back)
{
    return drawn([back](QPainter& painter) {
        // The forward arrow is the back arrow mirrored about the square's centre line: translating
        // by 16 and then scaling x by -1 maps x to 16 - x, so the head's point at x 1 lands at x
        // 15.
        if (!back) {
            painter.translate(kSize, 0);
            painter.scale(-1, 1);
        }
        const QColor colour(40, 100, 180);
        QPainterPath bend;
        bend.moveTo(13.5, 13);
        bend.cubicTo(13.5, 7, 10, 6, 5, 6);
        painter.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(bend);
        QPainterPath head;
        head.moveTo(1, 6);
        head.lineTo(6.5, 1.5);
        head.lineTo(6.5, 10.5);
        head.closeSubpath();
        painter.fillPath(head, colour);
    });
}

QIcon themed(const char* name, QStyle::StandardPixmap fallback)
{
    // The theme's icon of that name, or the current style's standard pixmap when the theme has
    // none.
    return QIcon::fromTheme(QLatin1StringView(name), QApplication::style()->standardIcon(fallback));
}

} // namespace

QIcon toolbarImage(int index)
{
    switch (index) {
    case NewFile:
        return themed("document-new", QStyle::SP_FileIcon);
    case OpenFile:
        return themed("document-open", QStyle::SP_DialogOpenButton);
    case SaveFile:
        return themed("document-save", QStyle::SP_DialogSaveButton);
    case Print:
        // Print, Help, Add, Delete, Undo and Redo fall back to the shapes drawn above rather than
        // to a style icon.
        return QIcon::fromTheme(QStringLiteral("document-print"), printer());
    case Help:
        return QIcon::fromTheme(QStringLiteral("help-contents"), questionMark());
    case Add:
        return QIcon::fromTheme(QStringLiteral("list-add"), sign(true));
    case Delete:
        return QIcon::fromTheme(QStringLiteral("list-remove"), sign(false));
    case Stop:
        return themed("process-stop", QStyle::SP_BrowserStop);
    case Undo:
        return QIcon::fromTheme(QStringLiteral("edit-undo"), turningArrow(true));
    case Redo:
        return QIcon::fromTheme(QStringLiteral("edit-redo"), turningArrow(false));
    default:
        // Indexes with no entry, 6 to 9 among them, give a null icon.
        return {};
    }
}

QIcon headingImage(int index)
{
    switch (index) {
    case Descending:
        return triangle(false);
    case Ascending:
        return triangle(true);
    default:
        // Any index but 5 or 6 gives a null icon.
        return {};
    }
}

} // namespace Images
