/*
 * Builds the fixed-size About box from three centred labels and an OK button, each placed at an
 * absolute position given in twips and converted to pixels at the screen's logical DPI. The
 * constructor centres the box once, and showEvent centres it again after the base class has shown
 * it, when its outer size is known.
 */
#include "about_box.h"

#include "dialog_placement.h"
#include "form_layout.h"

#include <QLabel>
#include <QPushButton>

// CustomizeWindowHint leaves only the listed hints, so the title bar has a close button but no
// minimise or maximise.
Form2::Form2(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                              Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Annalex"));
    // A DPI that is zero or less is replaced by 96, so every px() below converts at a real
    // density.
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    const auto px = [dpi](double twips) { return twipsToPixels(twips, dpi); };
    setFixedSize(px(4125), px(1875));

    Label1 = new QLabel(QStringLiteral("Annalex(TM) for Tavorin(TM)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont titleFont = Label1->font();
    // The title grows by 9.75/8.25, so an 8.25-point font becomes 9.75 points and a 9-point one
    // about 10.6.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 9.75 / 8.25);
    Label1->setFont(titleFont);
    Label1->setGeometry(px(240), px(240), px(3615), px(255));

    Label2 = new QLabel(QStringLiteral("Made by Morvell"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setGeometry(px(240), px(600), px(3615), px(255));

    auto* version = new QLabel(QStringLiteral("Version " ANNALEX_VERSION), this);
    version->setObjectName(QStringLiteral("Label3"));
    version->setAlignment(Qt::AlignCenter);
    version->setGeometry(px(240), px(900), px(3615), px(255));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    // As the default button, OK takes Enter, and accept ends the modal exec() that shows the box.
    ok->setDefault(true);
    ok->setGeometry(px(1440), px(1380), px(1215), px(375));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    CentreMe();
}

void Form2::CentreMe()
{
    centreOnMainWindow(*this, *mainWindow_);
}

void Form2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The box's outer size is known once it is shown.
    CentreMe();
}
