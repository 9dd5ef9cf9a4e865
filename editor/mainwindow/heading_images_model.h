// The event list as the window shows it: the document's rows, with an image on at most one
// column heading.
#pragma once

#include <QIdentityProxyModel>

class HeadingImagesModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Heading indexes count from 1; image 0 means none.
    int headingImage(int heading) const;
    void setHeadingImage(int heading, int image);

    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    int imageHeading_ = 0;
    int image_ = 0;
};
