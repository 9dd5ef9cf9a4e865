/*
 * Cuts the event filter model down to its first six columns and shows each cell's first line with
 * an ellipsis, while the tooltip keeps the whole text. It holds one heading image, whose changes
 * it announces through headerDataChanged so that the view repaints the headings.
 */
#include "heading_images_model.h"

#include "images.h"

#include <algorithm>

namespace {
constexpr int kShownColumns = 6;
} // namespace

int HeadingImagesModel::headingImage(int heading) const
{
    // Only the heading that holds the image reports it; every other heading gives 0.
    return heading == imageHeading_ ? image_ : 0;
}

void HeadingImagesModel::setHeadingImage(int heading, int image)
{
    if (heading < 1 || heading > columnCount())
        return;
    const int previous = imageHeading_;
    // Clearing a heading that has no image changes nothing and emits nothing.
    if (image == 0 && heading != imageHeading_)
        return;
    imageHeading_ = image == 0 ? 0 : heading;
    image_ = image;
    // Repaints every section from the old heading to the new one, counting from 0: moving the
    // image from heading 2 to 5 repaints sections 1 to 4, and with no previous heading, sections 0
    // to heading - 1.
    emit headerDataChanged(Qt::Horizontal, qMax(0, qMin(previous, heading) - 1),
                           qMax(previous, heading) - 1);
}

int HeadingImagesModel::columnCount(const QModelIndex& parent) const
{
    return std::min(EventFilterModel::columnCount(parent), kShownColumns);
}

QVariant HeadingImagesModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return EventFilterModel::data(index, role);
    const QString text = EventFilterModel::data(index, Qt::DisplayRole).toString();
    if (role == Qt::ToolTipRole)
        return text.isEmpty() ? QVariant() : QVariant(text);
    const auto lineEnd = std::find_if(text.begin(), text.end(), [](QChar character) {
        return character == u'\n' || character == u'\r';
    });
    if (lineEnd == text.end())
        return text;
    // "A\nB" shows as "A…".
    return QString(QStringView(text.begin(), lineEnd).toString() + QChar(0x2026));
}

QVariant HeadingImagesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DecorationRole) {
        // Sections count from 0 and headings from 1.
        const int image = headingImage(section + 1);
        return image == 0 ? QVariant() : QVariant(Images::headingImage(image));
    }
    return EventFilterModel::headerData(section, orientation, role);
}
