// Where the program's small dialogs open: their outer frame centred on the main window's.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The top-left corner of a dialog's frame of this outer size, centred on the main window's frame.
QPoint centredPosition(const QRect& mainWindowFrame, QSize dialogFrame);
// Moves the dialog there. Until the window manager has framed the dialog, its frame is taken
// to be as wide as the main window's.
void centreOnMainWindow(QWidget& dialog, const QWidget& mainWindow);
