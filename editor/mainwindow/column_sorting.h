// Sorting the list by a click on a column heading, with a triangle on the heading that sorted.
#pragma once

#include <Qt>

class EditPanel;
class EventListModel;
class HeadingImagesModel;

class ColumnSorting
{
public:
    ColumnSorting(EventListModel& list, HeadingImagesModel& headings, const EditPanel& panel);

    // heading counts from 1, as the list's headings do.
    void ListView1_ColumnClick(int heading);
    // Sorts the list by the column of a heading in a direction, the triangle on that heading;
    // a heading that does not sort does nothing.
    void sortBy(int heading, Qt::SortOrder order);
    // The heading whose column the list is sorted by, or 0 while it is not sorted.
    int sortedHeading() const;
    // The heading that carries the triangle, or 0.
    int hClick() const { return hClick_; }

    // The sort column a heading sets, or -1 for a heading that does not sort.
    static int sortColumnOfHeading(int heading);

private:
    EventListModel& list_;
    HeadingImagesModel& headings_;
    const EditPanel& panel_;
    int hClick_ = 0;
};
