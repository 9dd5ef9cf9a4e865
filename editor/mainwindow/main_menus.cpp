/*
 * Builds the menu bar's File, Edit, View, Report and Help menus and the list's pop-up menu, and
 * gives every entry an object name, so that other code can find it by that name. Some actions
 * belong elsewhere (the timeline's export, print and show actions, and the undo stack's undo and
 * redo) and are only placed in the menus here. The Sort By entries are the only ones given
 * handlers in this file: they drive ColumnSorting, and their check marks are refreshed from the
 * list each time the menu opens.
 */
#include "main_menus.h"

#include "column_sorting.h"
#include "event_list_model.h"
#include "timeline_commands.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

namespace {

// The object name set here is what entryNamed and other code use to look the entry up.
QAction* addMenuEntry(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1StringView(name));
    return action;
}

QAction* entryNamed(const QMenu& menu, const QString& name)
{
    // Searches the menu's children recursively, so it also finds the sort entries, whose parent is
    // an action group that is itself a child of the menu.
    return menu.findChild<QAction*>(name);
}

void createFileMenu(const MainMenuParts& parts)
{
    QMenu* file = parts.bar.addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addMenuEntry(file, "mnuNew", QStringLiteral("&New"))->setShortcut(QKeySequence::New);
    addMenuEntry(file, "mnuOpen", QStringLiteral("&Open..."))->setShortcut(QKeySequence::Open);
    addMenuEntry(file, "mnuScan", QStringLiteral("Scan for &History Files"));
    addMenuEntry(file, "mnuScanFolder", QStringLiteral("Scan &Folder for History Files..."));
    addMenuEntry(file, "mnuFoundFiles", QStringLiteral("Found History Fi&les"));
    file->addSeparator();
    addMenuEntry(file, "mnuSave", QStringLiteral("&Save"))->setShortcut(QKeySequence::Save);
    addMenuEntry(file, "mnuSaveAs", QStringLiteral("Save As..."))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    QMenu* importFrom = file->addMenu(QStringLiteral("&Import"));
    importFrom->setObjectName(QStringLiteral("mnuImport"));
    addMenuEntry(importFrom, "mnuImportCsv", QStringLiteral("CSV..."));
    QMenu* exportTo = file->addMenu(QStringLiteral("E&xport"));
    exportTo->setObjectName(QStringLiteral("mnuExport"));
    addMenuEntry(exportTo, "mnuExportCsv", QStringLiteral("CSV..."));
    // Export and Print also hold the timeline's own actions, which are added here, not created
    // here.
    exportTo->addAction(parts.timeline.exportAction());
    file->addSeparator();
    addMenuEntry(file, "mnuPrint", QStringLiteral("Print..."));
    file->addAction(parts.timeline.printAction());
    file->addSeparator();
    // Author starts disabled.
    addMenuEntry(file, "mnuAuthor", QStringLiteral("Author"))->setEnabled(false);
    file->addSeparator();
    // Four recent-file entries, captioned File 1 to File 4 but named mnuPreviousFiles0 to
    // mnuPreviousFiles3: the names count from 0 and the captions from 1.
    for (int entry = 0; entry < 4; ++entry) {
        QAction* recent = file->addAction(QStringLiteral("File %1").arg(entry + 1));
        recent->setObjectName(QStringLiteral("mnuPreviousFiles%1").arg(entry));
    }
    file->addSeparator();
    addMenuEntry(file, "mnuExit", QStringLiteral("&Exit"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

// "Undo <step>" and "Redo <step>" name the step they take. Typing in a box has its own undo,
// which those keys reach while the box has something to undo (see EditPanel).
void createUndoEntries(QMenu* edit, QUndoStack& steps)
{
    // The stack's own actions enable themselves, and take on the step's text, as the stack
    // changes.
    QAction* undo = steps.createUndoAction(edit, QStringLiteral("&Undo"));
    undo->setObjectName(QStringLiteral("mnuUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = steps.createRedoAction(edit, QStringLiteral("&Redo"));
    redo->setObjectName(QStringLiteral("mnuRedo"));
    // Redo answers both Ctrl+Shift+Z and Ctrl+Y.
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The entries run the commands of the edit panel, which settle an unaccepted edit first,
    // instead of stepping the stack straight away.
    for (QAction* entry : {undo, redo}) {
        // Only the connections from triggered to the stack are cut; the stack's signals that set
        // the action's text and enabled state still reach it.
        QObject::disconnect(entry, &QAction::triggered, &steps, nullptr);
        // createUndoAction only parents the action to the menu; the action appears only once it
        // has been added.
        edit->addAction(entry);
    }
    edit->addSeparator();
}

void createEditMenu(const MainMenuParts& parts)
{
    QMenu* edit = parts.bar.addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    createUndoEntries(edit, parts.steps);
    // Both Insert and Ctrl+Shift+N add an event.
    addMenuEntry(edit, "mnuAddHistEvent", QStringLiteral("&Add Historical Event"))
        ->setShortcuts(
            {QKeySequence(Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)});
    QAction* deleteEvent =
        addMenuEntry(edit, "mnuDelHistEvent", QStringLiteral("&Delete Historical Event"));
    // The Delete key deletes an event only in the list; in a box it deletes text.
    deleteEvent->setShortcut(QKeySequence::Delete);
    // A widget shortcut fires only while a widget holding the action has focus, so the action is
    // also added to the list view.
    deleteEvent->setShortcutContext(Qt::WidgetShortcut);
    parts.listView.addAction(deleteEvent);
    edit->addSeparator();
    addMenuEntry(edit, "mnuFind", QStringLiteral("&Find..."))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    addMenuEntry(edit, "mnuFindNext", QStringLiteral("Find &Next"))
        ->setShortcut(QKeySequence(Qt::Key_F3));
    addMenuEntry(edit, "mnuFindPrevious", QStringLiteral("Find &Previous"))
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
}

void showSortChoices(const QMenu& sortBy, const ColumnSorting& sorting, const EventListModel& list)
{
    const int sorted = sorting.sortedHeading();
    // Heading 3 has no sort entry, so it never shows checked.
    for (int heading : {1, 2, 4, 5, 6})
        entryNamed(sortBy, QStringLiteral("mnuSortBy%1").arg(heading))
            ->setChecked(heading == sorted);
    // With nothing sorted (heading 0), neither direction shows checked, whatever order the list
    // reports.
    entryNamed(sortBy, QStringLiteral("mnuSortAscending"))
        ->setChecked(sorted != 0 && list.sortOrder() == Qt::AscendingOrder);
    entryNamed(sortBy, QStringLiteral("mnuSortDescending"))
        ->setChecked(sorted != 0 && list.sortOrder() == Qt::DescendingOrder);
}

// The list sorted from the keyboard as the headings sort it: by the columns that sort, in either
// direction. The entries show the column and the direction the list is sorted by.
void createSortMenu(QMenu* view, const MainMenuParts& parts)
{
    // The handlers below keep references to the sorting and the list, so both must outlive the
    // menu.
    ColumnSorting& sorting = parts.sorting;
    const EventListModel& list = parts.list;
    QMenu* sortBy = view->addMenu(QStringLiteral("Sort &By"));
    sortBy->setObjectName(QStringLiteral("mnuSortBy"));
    auto* columns = new QActionGroup(sortBy);
    // ExclusiveOptional still allows at most one checked entry, but lets every entry be unchecked,
    // as when the list is unsorted.
    columns->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const std::pair<int, const char*> headings[] = {
        {1, "&Event"}, {2, "&Start Date"}, {4, "&Place"}, {5, "&Notes"}, {6, "So&urce"}};
    for (const auto& [heading, caption] : headings) {
        QAction* entry = columns->addAction(QLatin1StringView(caption));
        entry->setObjectName(QStringLiteral("mnuSortBy%1").arg(heading));
        entry->setCheckable(true);
        sortBy->addAction(entry);
        // Choosing a column keeps the list's current direction.
        QObject::connect(entry, &QAction::triggered, sortBy,
                         [&sorting, &list, heading] { sorting.sortBy(heading, list.sortOrder()); });
    }
    sortBy->addSeparator();
    auto* directions = new QActionGroup(sortBy);
    directions->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const std::pair<Qt::SortOrder, const char*> orders[] = {
        {Qt::AscendingOrder, "mnuSortAscending"}, {Qt::DescendingOrder, "mnuSortDescending"}};
    for (const auto& [order, name] : orders) {
        QAction* entry =
            directions->addAction(order == Qt::AscendingOrder ? QStringLiteral("&Ascending")
                                                              : QStringLiteral("&Descending"));
        entry->setObjectName(QLatin1StringView(name));
        entry->setCheckable(true);
        sortBy->addAction(entry);
        QObject::connect(entry, &QAction::triggered, sortBy, [&sorting, order] {
            const int sorted = sorting.sortedHeading();
            // Choosing a direction while nothing is sorted sorts by heading 1, the Event column,
            // in that direction.
            sorting.sortBy(sorted == 0 ? 1 : sorted, order);
        });
    }
    // The check marks are set afresh each time the menu opens, so they also show sorts made from
    // the column headings.
    QObject::connect(sortBy, &QMenu::aboutToShow, sortBy,
                     [sortBy, &sorting, &list] { showSortChoices(*sortBy, sorting, list); });
}

// Two names do not match their captions: the captions decide what the entries do.
void createViewAndReportMenus(const MainMenuParts& parts)
{
    QMenu* view = parts.bar.addMenu(QStringLiteral("Vie&w"));
    view->setObjectName(QStringLiteral("mnuView"));
    view->addAction(parts.timeline.showAction());
    view->addSeparator();
    createSortMenu(view, parts);

    QMenu* report = parts.bar.addMenu(QStringLiteral("&Report"));
    report->setObjectName(QStringLiteral("mnuReport"));
    addMenuEntry(report, "mnuDetailed", QStringLiteral("&Simple..."));
    addMenuEntry(report, "mnuViewPrint", QStringLiteral("&Detailed..."));
    report->addSeparator();
    addMenuEntry(report, "mnuPrintSelectedEvent", QStringLiteral("&Print Selected Event"));
}

void createHelpMenu(const MainMenuParts& parts)
{
    QMenu* help = parts.bar.addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    addMenuEntry(help, "mnuHelpContents", QStringLiteral("Contents"))
        ->setShortcut(QKeySequence::HelpContents);
    addMenuEntry(help, "mnuVisitWeb", QStringLiteral("Visit Morvell's Web Site"));
    help->addSeparator();
    addMenuEntry(help, "mnuAbout", QStringLiteral("About Annalex"));
}

} // namespace

void createMainMenus(const MainMenuParts& parts)
{
    createFileMenu(parts);
    createEditMenu(parts);
    createViewAndReportMenus(parts);
    createHelpMenu(parts);
}

QMenu* createPopUpMenu(QWidget* parent)
{
    // The parent owns the menu; the caller gets the pointer so that it can show the menu.
    auto* popUp = new QMenu(QStringLiteral("PopUp"), parent);
    popUp->setObjectName(QStringLiteral("ppUP"));
    const QString captions[] = {QStringLiteral("&Add Historical Event"),
                                QStringLiteral("&Delete Historical Event"),
                                QStringLiteral("&Print"), QString(), QStringLiteral("&Cancel")};
    for (int index = 0; index < 5; ++index) {
        QAction* entry =
            captions[index].isEmpty() ? popUp->addSeparator() : popUp->addAction(captions[index]);
        entry->setObjectName(QStringLiteral("ppU%1").arg(index));
    }
    return popUp;
}
