// Where the program's small dialogs open: in the middle of the main window's outer size, as a
// screen position (the main window's own position is not added, so a maximised main window
// has them in the middle of the screen).
#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

QPoint centredPosition(QSize mainWindow, QSize dialog);
// Moves the dialog there; its outer size is known once it is shown.
void centreOnMainWindowSize(QWidget& dialog, const QWidget& mainWindow);
