/*
 * Builds the Timeline Picture dialog from two pairs of radio buttons, one for the days drawn and
 * one for the file format, and a spin box for the width. options() reads the state of these
 * widgets into a PictureOptions.
 */
#include "timeline_picture_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TimelinePictureDialog::TimelinePictureDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TimelinePictureDialog"));
    setWindowTitle(QStringLiteral("Timeline Picture"));
    // Each button is made a child of the dialog with the object name given, by which it can be
    // found.
    const auto radio = [this](const QString& text, const char* name) {
        auto* button = new QRadioButton(text, this);
        button->setObjectName(QLatin1StringView(name));
        return button;
    };
    VisiblePartOpt = radio(QStringLiteral("The &part in view"), "VisiblePartOpt");
    WholeListOpt = radio(QStringLiteral("The &whole list"), "WholeListOpt");
    SvgOpt = radio(QStringLiteral("&SVG (scales to any size)"), "SvgOpt");
    PngOpt = radio(QStringLiteral("P&NG"), "PngOpt");
    // Each pair gets its own QButtonGroup, so each pair is exclusive within itself but not with
    // the other. The first of each pair, the part in view and SVG, starts checked, as in
    // PictureOptions' defaults.
    for (const auto& [first, second] :
         {std::pair{VisiblePartOpt, WholeListOpt}, std::pair{SvgOpt, PngOpt}}) {
        auto* group = new QButtonGroup(this);
        group->addButton(first);
        group->addButton(second);
        first->setChecked(true);
    }
    WidthEd = new QSpinBox(this);
    WidthEd->setObjectName(QStringLiteral("WidthEd"));
    // Widths run from 200 to 20000 pixels in steps of 100, starting at the 1600 that
    // PictureOptions also holds.
    WidthEd->setRange(kLeastWidth, kMostWidth);
    WidthEd->setSingleStep(100);
    WidthEd->setValue(1600);
    WidthEd->setSuffix(QStringLiteral(" pixels"));
    WidthEd->setAccessibleName(QStringLiteral("Width"));

    auto* form = new QFormLayout;
    auto* days = new QVBoxLayout;
    days->addWidget(VisiblePartOpt);
    days->addWidget(WholeListOpt);
    form->addRow(QStringLiteral("Draw:"), days);
    auto* formats = new QVBoxLayout;
    formats->addWidget(SvgOpt);
    formats->addWidget(PngOpt);
    form->addRow(QStringLiteral("Format:"), formats);
    form->addRow(QStringLiteral("&Width:"), WidthEd);

    auto* buttons = new QDialogButtonBox(this);
    SaveBt = buttons->addButton(QStringLiteral("&Save..."), QDialogButtonBox::AcceptRole);
    SaveBt->setObjectName(QStringLiteral("SaveBt"));
    // Save is the default button, so Enter accepts the dialog.
    SaveBt->setDefault(true);
    CancelBt = buttons->addButton(QDialogButtonBox::Cancel);
    CancelBt->setObjectName(QStringLiteral("CancelBt"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

PictureOptions TimelinePictureDialog::options() const
{
    // The format is SVG unless PNG is checked, and the whole list is drawn only when its button is
    // checked.
    return {WholeListOpt->isChecked(),
            PngOpt->isChecked() ? PictureFormat::Png : PictureFormat::Svg, WidthEd->value()};
}
