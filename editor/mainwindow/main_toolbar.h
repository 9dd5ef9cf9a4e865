// The main window's toolbar: its buttons in order, the Undo and Redo buttons following the menu
// entries, and the found-files selector that stands on it after the buttons.
#pragma once

#include <functional>

class QAction;
class QComboBox;
class QString;
class QToolBar;

// Adds the buttons, each named by its key; a press calls `click` with the key. Returns the last
// button or separator, after which the selector stands.
QAction* loadToolbarButtons(QToolBar& toolbar, const std::function<void(const QString&)>& click);
// A button follows its menu entry: enabled with it, and named after the step it takes.
void followMenuEntry(QToolBar& toolbar, QAction& button, QAction& entry);
// The editable selector of found history files, on the toolbar.
QComboBox* createFileSelector(QToolBar& toolbar);
// Places the selector after `last`, the last button or separator, at its design size or taller
// for a large font; the toolbar grows to hold it beside the buttons.
void placeFileSelector(QToolBar& toolbar, QComboBox& selector, QAction* last, double dpi);
// The selector ends where the list ends, `listEnd` in the toolbar's coordinates.
void fitFileSelector(QToolBar& toolbar, QComboBox& selector, int listEnd, double dpi);
