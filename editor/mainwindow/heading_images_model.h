// The event list as the window shows it: the rows the find bar's filter lets through, each one
// line high (a text of several lines shows its first line and an ellipsis, and the whole text as
// its tooltip), with an image on at most one column heading. One model rather than a proxy over the
// filter, as the view goes through every row of its model after each sort.
#pragma once

#include "event_filter_model.h"

class HeadingImagesModel : public EventFilterModel
{
    Q_OBJECT

public:
    using EventFilterModel::EventFilterModel;

    // Heading indexes count from 1; image 0 means none.
    int headingImage(int heading) const;
    void setHeadingImage(int heading, int image);

    // The six columns the list shows; the events' other texts (the start date's sort key among
    // them) stay in the event list, out of the view and of assistive technology alike.
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    int imageHeading_ = 0;
    int image_ = 0;
};
