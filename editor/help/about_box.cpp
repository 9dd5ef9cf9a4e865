#include "about_box.h"

#include "form_layout.h"

#include <QLabel>
#include <QPushButton>

Form2::Form2(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint),
      mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Annalex"));
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    const auto px = [dpi](double twips) { return twipsToPixels(twips, dpi); };
    setFixedSize(px(4125), px(1575));

    Label1 = new QLabel(QStringLiteral("Annalex(TM) for Tavorin(TM)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont titleFont = Label1->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 9.75 / 8.25);
    Label1->setFont(titleFont);
    Label1->setGeometry(px(240), px(240), px(3615), px(255));

    Label2 = new QLabel(QStringLiteral("Made by Morvell"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setGeometry(px(240), px(600), px(3615), px(255));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    ok->setGeometry(px(1440), px(1080), px(1215), px(375));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    CentreMe();
}

QPoint Form2::centredPosition(QSize mainWindow, QSize box)
{
    return {mainWindow.width() / 2 - box.width() / 2, mainWindow.height() / 2 - box.height() / 2};
}

void Form2::CentreMe()
{
    move(centredPosition(mainWindow_->frameGeometry().size(), frameGeometry().size()));
}
