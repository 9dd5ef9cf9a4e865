// Sorting the list by a click on a column heading, with a triangle on the heading that sorted.
#pragma once

class EditPanel;
class EventListModel;
class HeadingImagesModel;

class ColumnSorting
{
public:
    ColumnSorting(EventListModel& list, HeadingImagesModel& headings, const EditPanel& panel);

    // heading counts from 1, as the list's headings do.
    void ListView1_ColumnClick(int heading);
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
