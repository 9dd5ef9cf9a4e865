// Where the main window stands: remembered in the settings when it closes, restored when it
// opens again while that place still meets a screen, and kept inside the free area of its screen.
#pragma once

class PlatformServices;
class QWidget;

void saveWindowGeometry(const QWidget& window, PlatformServices& platform);
// False when nothing was remembered, or the remembered place is on no screen now.
bool restoreWindowGeometry(QWidget& window, PlatformServices& platform);
// Keeps the whole window, frame included, inside the free area of its screen.
void fitIntoScreen(QWidget& window);
