// The edit panel's commands: showing an event for changing, settling an unaccepted edit,
// accepting, adding, deleting, cancelling, and undoing and redoing the list's changes.
#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <functional>

class DocumentView;
class EditPanel;
class EventListModel;
class ListUndo;
class PlatformServices;
class QAbstractItemView;
struct EditPanelTexts;
struct DocumentState;

class EventEditing : public QObject
{
    Q_OBJECT

public:
    // `listView` shows `list`, or the part of it a filter leaves; every change of the list goes
    // through `steps`; `selectorText` gives the found-files selector's text.
    EventEditing(DocumentState& state, EventListModel& list, ListUndo& steps, EditPanel& panel,
                 QAbstractItemView& listView, DocumentView& view, PlatformServices& platform,
                 std::function<QString()> selectorText, QObject* parent = nullptr);

    void ClearEditFields();
    void SetEditMode(int mode);
    void LoadEditFields(int index);
    // Unlocks the panel and settles an unaccepted edit; false when the command must stop.
    bool PendingEditPrompt();
    // True when the event was stored.
    bool Accept_Click();
    static bool IsValidDateText(const QString& text);

    void ListView1_Click();
    // Runs before the list moves its selection; true when the key must not reach the list.
    bool ListView1_KeyDown(int key);
    // Loads the next (step 1) or previous (-1) event the list shows, round from its end to its
    // start, as a click on its row would, settling an unaccepted edit first.
    void stepThroughList(int step);
    // Selects the event in the panel in the list, when the list shows it.
    void selectPanelEvent();
    void cExit_Click();
    void mnuAddHistEvent_Click();
    void mnuDelHistEvent_Click();
    void mnuUndo_Click();
    void mnuRedo_Click();

    // The list was emptied or filled anew: the panel shows no stored event any more.
    void listReplaced();

signals:
    // An accepted edit stored the event now at this position.
    void eventStored(int position);

private:
    bool settlePendingEdit();
    void setSelectedIndex(int position);
    void selectRow(int position);
    int selectedRow() const;
    int selectedViewRow() const;
    void followEditedRow();
    void refuse(const QString& message);
    bool takePlainLetters(EditPanelTexts& texts);
    void takeListStep(bool forward);
    void showAfterStep(int position);

    DocumentState& state_;
    EventListModel& list_;
    ListUndo& steps_;
    EditPanel& panel_;
    QAbstractItemView& listView_;
    DocumentView& view_;
    PlatformServices& platform_;
    std::function<QString()> selectorText_;
    // The row the panel was loaded from, followed through every reordering of the list.
    QPersistentModelIndex editedRow_;
};
