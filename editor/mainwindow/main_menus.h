// The main window's menus and the list's pop-up menu: each entry's object name, caption, access
// key and shortcut, in the order the menus show them. The window routes the entries, found by
// their object names, to the commands that serve them.
#pragma once

class ColumnSorting;
class EventListModel;
class QMenu;
class QMenuBar;
class QUndoStack;
class QWidget;
class TimelineCommands;

struct MainMenuParts
{
    QMenuBar& bar;
    // The list, where the Delete key deletes an event.
    QWidget& listView;
    // Undo and Redo name the step they take.
    QUndoStack& steps;
    // The timeline's own entries: showing, exporting and printing it.
    const TimelineCommands& timeline;
    // The Sort By entries sort as the headings do, and show how the list is sorted.
    ColumnSorting& sorting;
    const EventListModel& list;
};

void createMainMenus(const MainMenuParts& parts);
QMenu* createPopUpMenu(QWidget* parent);
