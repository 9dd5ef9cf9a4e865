/*
 * Centres a dialog's framed outer size on the main window's frame, taking the dialog's frame
 * margins from its native window or, while these are null, from the main window's.
 */
#include "dialog_placement.h"

#include <QWidget>
#include <QWindow>

QPoint centredPosition(const QRect& mainWindowFrame, QSize dialogFrame)
{
    // A main frame 800 by 600 at (0,0) and a dialog frame 400 by 300 give (200,150).
    return mainWindowFrame.topLeft() +
           QPoint((mainWindowFrame.width() - dialogFrame.width()) / 2,
                  (mainWindowFrame.height() - dialogFrame.height()) / 2);
}

namespace {

QMargins frameMargins(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

} // namespace

void centreOnMainWindow(QWidget& dialog, const QWidget& mainWindow)
{
    QMargins frame = frameMargins(dialog);
    if (frame.isNull())
        frame = frameMargins(mainWindow);
    // move() places a window by its frame.
    dialog.move(centredPosition(mainWindow.frameGeometry(), dialog.size().grownBy(frame)));
}
