// The About box.
#pragma once

#include <QDialog>

class QLabel;

class Form2 : public QDialog
{
    Q_OBJECT

public:
    explicit Form2(QWidget* mainWindow);

    QLabel* Label1;
    QLabel* Label2;

    // In the middle of the main window's size, as a screen position: the main window's own
    // position is not added.
    void CentreMe();
    static QPoint centredPosition(QSize mainWindow, QSize box);

private:
    QWidget* mainWindow_;
};
