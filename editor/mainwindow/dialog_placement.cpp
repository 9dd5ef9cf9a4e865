/*
 * Centres by halving each outer size separately, so 800×600 and 200×100 give (300, 250).
 */
#include "dialog_placement.h"

#include <QWidget>

QPoint centredPosition(QSize mainWindow, QSize dialog)
{
    return {mainWindow.width() / 2 - dialog.width() / 2,
            mainWindow.height() / 2 - dialog.height() / 2};
}

void centreOnMainWindowSize(QWidget& dialog, const QWidget& mainWindow)
{
    dialog.move(centredPosition(mainWindow.frameGeometry().size(), dialog.frameGeometry().size()));
}
