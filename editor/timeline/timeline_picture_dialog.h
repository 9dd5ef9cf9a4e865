// "Timeline Picture": which days to draw (the part in view or the whole list), as SVG or PNG,
// and how wide; Save asks where.
#pragma once

#include "timeline_picture.h"

#include <QDialog>

class QRadioButton;
class QSpinBox;
class QPushButton;

struct PictureOptions
{
    bool wholeList = false;
    PictureFormat format = PictureFormat::Svg;
    int width = 1600;
};

class TimelinePictureDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TimelinePictureDialog(QWidget* parent = nullptr);

    PictureOptions options() const;

    QRadioButton* VisiblePartOpt;
    QRadioButton* WholeListOpt;
    QRadioButton* SvgOpt;
    QRadioButton* PngOpt;
    QSpinBox* WidthEd;
    QPushButton* SaveBt;
    QPushButton* CancelBt;

    static constexpr int kLeastWidth = 200;
    static constexpr int kMostWidth = 20'000;
};
