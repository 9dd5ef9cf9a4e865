/*
 * Maps the list's headings, 1 to 6, to model sort columns and keeps the heading triangles in step
 * with the sort. A click picks a direction and hands over to sortBy, which moves the triangle from
 * hClick_ to the new heading and then sorts the model. sortedHeading reads the model's state back.
 * Nothing sorts while the edit panel is locked.
 */
#include "column_sorting.h"

#include "edit_panel.h"
#include "event_list_model.h"
#include "heading_images_model.h"
#include "images.h"

ColumnSorting::ColumnSorting(EventListModel& list, HeadingImagesModel& headings,
                             const EditPanel& panel)
    : list_(list), headings_(headings), panel_(panel)
{}

int ColumnSorting::sortColumnOfHeading(int heading)
{
    switch (heading) {
    case 1:
        return 0; // the title
    case 2:
        return 8; // the hidden key, which orders dates as dates
    case 4:
        return 3;
    case 5:
        return 4;
    case 6:
        return 5;
    default:
        return -1;
    }
}

void ColumnSorting::ListView1_ColumnClick(int heading)
{
    if (panel_.isLocked() || sortColumnOfHeading(heading) == -1)
        return;
    // A new heading sorts ascending; the heading with the triangle turns the order around.
    Qt::SortOrder order = list_.sortOrder();
    // Example: after a descending sort, a click on another heading flips to ascending, and a click
    // on the triangled heading flips descending to ascending too.
    if (headings_.headingImage(heading) != Images::NoImage || order == Qt::DescendingOrder)
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortBy(heading, order);
}

void ColumnSorting::sortBy(int heading, Qt::SortOrder order)
{
    const int column = sortColumnOfHeading(heading);
    if (panel_.isLocked() || column == -1)
        return;
    // The old triangle is cleared first, so re-sorting the same heading just replaces its image.
    headings_.setHeadingImage(hClick_, Images::NoImage);
    headings_.setHeadingImage(heading,
                              order == Qt::AscendingOrder ? Images::Ascending : Images::Descending);
    list_.sortBy(column, order);
    hClick_ = heading;
}

int ColumnSorting::sortedHeading() const
{
    if (!list_.isSorted())
        return 0;
    // Gives 0 for a column no heading sets; heading 3 never matches.
    for (int heading = 1; heading <= 6; ++heading) {
        if (sortColumnOfHeading(heading) == list_.sortColumn())
            return heading;
    }
    return 0;
}
