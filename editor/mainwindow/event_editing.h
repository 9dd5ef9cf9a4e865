// The edit panel's commands: showing an event for changing, settling an unaccepted edit,
// accepting, adding, deleting, cancelling, and undoing and redoing the list's changes.
//
// The panel always shows the event of the list's current row, or none when there is no current
// row. Whatever moves the current row (keys, type-ahead, a click, a chart's mark) goes through
// the list's EventSelectionModel, which asks this class first: an unaccepted edit is settled as
// it is for a click, and when the user keeps it the current row stays on the panel's event.
#pragma once

#include "pending_edit.h"
#include "platform_services.h"
#include "store_edit_panel.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <optional>

class DocumentView;
class EditPanel;
class EventListModel;
class EventSelectionModel;
class ListUndo;
class PlatformServices;
class QAbstractItemView;
struct DocumentState;

class EventEditing : public QObject, public PendingEdit
{
    Q_OBJECT

public:
    // `listView` shows `list`, or the part of it a filter leaves, through `selection`; every
    // change of the list goes through `steps`.
    EventEditing(DocumentState& state, EventListModel& list, ListUndo& steps, EditPanel& panel,
                 QAbstractItemView& listView, EventSelectionModel& selection, DocumentView& view,
                 PlatformServices& platform, QObject* parent = nullptr);

    // Empties the panel, which then shows no event: the list has no current row.
    void ClearEditFields();
    void SetEditMode(int mode);
    void LoadEditFields(int index);

    // PendingEdit
    bool isLocked() const override;
    bool PendingEditPrompt() override;
    void forgetEvent() override { ClearEditFields(); }
    EditPanelTexts panelTexts() const override;
    void focusPanel() override;

    // True when the event was stored.
    bool Accept_Click();
    static bool IsValidDateText(const QString& text);

    // Moves to the next (step 1) or previous (-1) event the list shows, round from its end to
    // its start, as a click on its row would.
    void stepThroughList(int step);
    // Settles an unaccepted edit before a view looks for a row to move to (type-ahead), so that
    // no edit is stored while it holds rows of the list as they were; false when the user keeps
    // the edit and the view must not move.
    bool settleBeforeTheListMoves();
    // The rows the list shows were chosen anew: the panel's event stays current where it is
    // shown; where it is left out, the list has moved away from it.
    void followFilter();
    void cExit_Click();
    void mnuAddHistEvent_Click();
    void mnuDelHistEvent_Click();
    void mnuUndo_Click();
    void mnuRedo_Click();

    // The list was emptied or filled anew: the panel shows no stored event any more.
    void listReplaced();

signals:
    // The event at this list position was just stored or brought back, and must stay in view
    // although a search would leave it out.
    void keepInView(int position);

private:
    // An edit not accepted yet, kept through an undo or redo: the entry it makes, the texts it
    // was made over, and the row of the event it changes (none when it adds one).
    struct TypedEdit
    {
        EventEntry entry;
        EditPanelTexts shown;
        QPersistentModelIndex row;
    };

    MessageAnswer askAboutPendingEdit();
    bool settlePendingEdit();
    void dropPendingEdit();
    std::optional<EventEntry> panelEntry();
    void storeEntry(int position, const EventEntry& entry);
    std::optional<TypedEdit> typedEdit();
    void storeTypedEdit(const TypedEdit& typed);
    bool mayShow(const QModelIndex& viewRow);
    void showCurrentEvent(const QModelIndex& viewRow);
    void editShownRow(const QModelIndex& viewRow);
    void showStoredEvent(int position);
    void showPanelEventInList();
    bool panelEventIsShown() const;
    void setSelectedIndex(int position);
    void followEditedRow();
    void refuse(const QString& message);
    bool takePlainLetters(EditPanelTexts& texts);
    void takeListStep(bool forward);

    DocumentState& state_;
    EventListModel& list_;
    ListUndo& steps_;
    EditPanel& panel_;
    QAbstractItemView& listView_;
    EventSelectionModel& selection_;
    DocumentView& view_;
    PlatformServices& platform_;
    // The row the panel was loaded from, followed through every reordering of the list.
    QPersistentModelIndex editedRow_;
    // The row whose unaccepted edit the user chose to keep when a search left it out.
    QPersistentModelIndex editKeptInView_;
    // Set while a step changes the list: the rows the views move their current row to on the
    // way are not shown; the step shows its own event when it is done.
    bool changingList_ = false;
};
