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

    // Centred on the main window.
    void CentreMe();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* mainWindow_;
};
