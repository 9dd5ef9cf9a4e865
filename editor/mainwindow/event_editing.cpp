#include "event_editing.h"

#include "code_page.h"
#include "date_text.h"
#include "document_state.h"
#include "document_view.h"
#include "edit_panel.h"
#include "event_checks.h"
#include "event_list_model.h"
#include "list_undo.h"
#include "list_view_rows.h"
#include "platform_services.h"
#include "store_edit_panel.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kAcceptChanges = QStringLiteral("Accept Changes");
const QString kAddEvent = QStringLiteral("Add Event");
const QString kAcceptChangesQuestion = QStringLiteral("Accept changes to details?");
const QString kSelectFile = QStringLiteral("Select File");

QString emptyEventMessage()
{
    return QStringLiteral("Empty historical events cannot be added.\r\rEvents must contain an "
                          "event and\ra start date or end date.");
}

QString invalidDateMessage()
{
    return QStringLiteral("Please enter a valid date.\rie: dd mmm yyyy");
}

} // namespace

EventEditing::EventEditing(DocumentState& state, EventListModel& list, ListUndo& steps,
                           EditPanel& panel, QAbstractItemView& listView, DocumentView& view,
                           PlatformServices& platform, std::function<QString()> selectorText,
                           QObject* parent)
    : QObject(parent), state_(state), list_(list), steps_(steps), panel_(panel),
      listView_(listView), view_(view), platform_(platform), selectorText_(std::move(selectorText))
{
    connect(&list_, &EventListModel::layoutChanged, this, &EventEditing::followEditedRow);
    connect(&list_, &EventListModel::rowsRemoved, this, &EventEditing::followEditedRow);
    // Undo puts rows back and moves them.
    connect(&list_, &EventListModel::rowsInserted, this, &EventEditing::followEditedRow);
    connect(&list_, &EventListModel::rowsMoved, this, &EventEditing::followEditedRow);
    connect(&list_, &EventListModel::modelReset, this, &EventEditing::listReplaced);
    // The panel counts as changed while its texts differ from the event shown in it.
    connect(&panel_, &EditPanel::textsEdited, this,
            [this] { state_.DetailsSaved = !panel_.differsFromShown(); });
}

void EventEditing::setSelectedIndex(int position)
{
    state_.SelectedIndex = position;
    editedRow_ = list_.isValidPosition(position)
                     ? QPersistentModelIndex(list_.index(position - 1, 0))
                     : QPersistentModelIndex();
}

// The panel keeps naming the event it was loaded from, wherever the list moves it.
void EventEditing::followEditedRow()
{
    if (state_.SelectedIndex != -1)
        state_.SelectedIndex = editedRow_.isValid() ? editedRow_.row() + 1 : -1;
}

// An event of the list that was replaced must not stay in the panel, where Accept would add
// it to the new list.
void EventEditing::listReplaced()
{
    ClearEditFields();
}

// The view may leave events out (the find bar's filter): its rows are mapped to list positions.
int EventEditing::selectedViewRow() const
{
    const QModelIndexList selected = listView_.selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

int EventEditing::selectedRow() const
{
    const QModelIndexList selected = listView_.selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : positionOfViewRow(selected.constFirst());
}

void EventEditing::selectRow(int position)
{
    const QModelIndex row = viewRowOfPosition(*listView_.model(), list_, position);
    if (!row.isValid())
        return;
    listView_.selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
}

void EventEditing::selectPanelEvent()
{
    selectRow(state_.SelectedIndex);
}

// An empty panel shows no stored event: whatever is typed into it next is a new event.
void EventEditing::ClearEditFields()
{
    setSelectedIndex(-1);
    panel_.clear();
    SetEditMode(EditModeIdle);
}

void EventEditing::SetEditMode(int mode)
{
    state_.EditMode = mode;
    if (mode == EditModeAdding)
        view_.setStatusText(QStringLiteral("Adding Event"));
    else if (mode == EditModeChanging)
        view_.setStatusText(QStringLiteral("Changing Event"));
    else if (mode == EditModeIdle)
        view_.setStatusText({});
}

void EventEditing::LoadEditFields(int index)
{
    if (!list_.isValidPosition(index))
        return;
    panel_.showEvent({list_.subItem(index, 0), list_.subItem(index, 1), list_.subItem(index, 2),
                      list_.subItem(index, 3), list_.subItem(index, 4), list_.subItem(index, 5),
                      list_.subItem(index, 6)});
    SetEditMode(EditModeChanging);
    panel_.Accept->setText(kAcceptChanges);
}

// Yes stores the edit, No drops it, Cancel keeps it. An edit that Accept refuses is kept as
// Cancel would keep it, so a Yes never loses the typing.
bool EventEditing::settlePendingEdit()
{
    if (state_.DetailsSaved)
        return true;
    switch (platform_.showMessage(kAcceptChangesQuestion, MessageButtons::YesNoCancel,
                                  MessageAnswer::Yes)) {
    case MessageAnswer::Yes:
        if (!Accept_Click()) {
            state_.DetailsSaved = false;
            return false;
        }
        break;
    case MessageAnswer::No:
        state_.DetailsSaved = true;
        ClearEditFields();
        break;
    default:
        state_.DetailsSaved = false;
        return false;
    }
    state_.DetailsSaved = true;
    return true;
}

bool EventEditing::PendingEditPrompt()
{
    panel_.EnableTextBox();
    return settlePendingEdit();
}

void EventEditing::refuse(const QString& message)
{
    platform_.showMessage(message);
}

bool EventEditing::Accept_Click()
{
    if (panel_.isLocked())
        return false;
    EditPanelTexts texts = panel_.texts();
    if (!HasTitleAndDate(texts)) {
        refuse(emptyEventMessage());
        return false;
    }
    std::optional<StoredDate> dates[2];
    QLineEdit* const dateBoxes[2] = {panel_.StartDateEd, panel_.EndDateEd};
    for (int i = 0; i < 2; ++i) {
        dates[i] = StorableDate(dateBoxes[i]->text());
        if (!dates[i]) {
            refuse(invalidDateMessage());
            dateBoxes[i]->setFocus();
            return false;
        }
    }
    if (!takePlainLetters(texts))
        return false;
    // The list shows each date as the file will keep it.
    texts.startDate = DisplayDateText(*dates[0]);
    texts.endDate = DisplayDateText(*dates[1]);
    panel_.showStoredDate(panel_.StartDateEd, texts.startDate);
    panel_.showStoredDate(panel_.EndDateEd, texts.endDate);
    SetEditMode(EditModeChanging);
    panel_.Accept->setText(kAcceptChanges);
    const int stored = steps_.acceptEdit(state_.SelectedIndex, texts);
    state_.FileChanged = true;
    if (stored != -1)
        emit eventStored(stored);
    ClearEditFields();
    state_.DetailsSaved = true;
    return true;
}

// Letters a file cannot hold give way to their plain letters, so that the list shows what a
// save keeps. Characters without any are refused by name, and the edit stays in the panel.
bool EventEditing::takePlainLetters(EditPanelTexts& texts)
{
    std::vector<BoxCharacters> withoutPlainForm;
    for (const EditPanel::KeptText& kept : panel_.keptTexts()) {
        CodePage::PlainText plain = CodePage::plainLetters(texts.*kept.text);
        if (!plain.withoutPlainForm.isEmpty())
            withoutPlainForm.push_back({captionWords(*kept.caption), plain.withoutPlainForm});
        texts.*kept.text = std::move(plain.text);
    }
    if (withoutPlainForm.empty())
        return true;
    refuse(describeCharacters(withoutPlainForm) +
           QStringLiteral(" cannot be stored in a history file, and no plain letters stand for "
                          "them.\rPlease replace them."));
    return false;
}

bool EventEditing::IsValidDateText(const QString& text)
{
    return StorableDate(text).has_value();
}

void EventEditing::ListView1_Click()
{
    if (panel_.isLocked())
        return;
    panel_.EnableTextBox();
    if (!settlePendingEdit()) {
        selectRow(state_.SelectedIndex);
        return;
    }
    state_.DetailsSaved = true;
    const int clicked = selectedRow();
    if (clicked == -1)
        return;
    setSelectedIndex(clicked);
    LoadEditFields(clicked);
    panel_.TitleEd->setFocus();
}

bool EventEditing::ListView1_KeyDown(int key)
{
    if (panel_.isLocked() || selectedViewRow() == -1)
        return false;
    const int rowsShown = listView_.model()->rowCount();
    const bool down = key == Qt::Key_Down && selectedViewRow() + 1 < rowsShown;
    const bool up = key == Qt::Key_Up && selectedViewRow() > 0;
    // At either end of the list the key does nothing at all.
    if (!down && !up)
        return false;
    // Moving to the next event would replace an unaccepted edit: it is settled first.
    if (!settlePendingEdit())
        return true;
    // Settling may have re-sorted the list: the neighbour is taken from where the list is now.
    const int current = selectedViewRow();
    if (current == -1)
        return false;
    const int neighbour =
        positionOfViewRow(listView_.model()->index(down ? current + 1 : current - 1, 0));
    if (!list_.isValidPosition(neighbour))
        return false;
    setSelectedIndex(neighbour);
    LoadEditFields(neighbour);
    return false;
}

void EventEditing::stepThroughList(int step)
{
    if (panel_.isLocked())
        return;
    panel_.EnableTextBox();
    if (!settlePendingEdit())
        return;
    const int rowsShown = listView_.model()->rowCount();
    if (rowsShown == 0)
        return;
    // Settling may have re-sorted the list: the step is taken from where the list is now.
    const int current = selectedViewRow();
    const int next = current == -1 ? (step > 0 ? 0 : rowsShown - 1)
                                   : (current + step % rowsShown + rowsShown) % rowsShown;
    const QModelIndex row = listView_.model()->index(next, 0);
    listView_.selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    listView_.scrollTo(row);
    setSelectedIndex(positionOfViewRow(row));
    LoadEditFields(state_.SelectedIndex);
}

void EventEditing::cExit_Click()
{
    if (panel_.isLocked() || selectorText_() == kSelectFile)
        return;
    state_.DetailsSaved = true;
    if (state_.SelectedIndex == -1) {
        ClearEditFields();
        return;
    }
    selectRow(state_.SelectedIndex);
    LoadEditFields(state_.SelectedIndex);
}

void EventEditing::mnuAddHistEvent_Click()
{
    if (panel_.isLocked())
        return;
    state_.FileChanged = true;
    if (!PendingEditPrompt())
        return;
    state_.DetailsSaved = true;
    ClearEditFields();
    SetEditMode(EditModeAdding);
    panel_.Accept->setText(kAddEvent);
    panel_.TitleEd->setFocus();
}

void EventEditing::mnuDelHistEvent_Click()
{
    if (panel_.isLocked() || state_.EditMode == EditModeIdle || state_.SelectedIndex == -1 ||
        list_.count() == 0)
        return;
    if (platform_.showMessage(QStringLiteral("Delete this event?"), MessageButtons::OkCancel,
                              MessageAnswer::Ok) != MessageAnswer::Ok)
        return;
    // Typing in the panel goes with the event it was made to: nothing is left to ask about.
    const int position = state_.SelectedIndex;
    ClearEditFields();
    steps_.deleteEvent(position);
    state_.DetailsSaved = true;
    state_.FileChanged = true;
}

void EventEditing::mnuUndo_Click()
{
    takeListStep(false);
}

void EventEditing::mnuRedo_Click()
{
    takeListStep(true);
}

// An unaccepted edit is settled first, as before every command on the list. A Yes stores it as
// the newest step and the command ends there: what the user just kept is not taken back at once.
void EventEditing::takeListStep(bool forward)
{
    const QUndoStack& stack = steps_.stack();
    if (panel_.isLocked() || !(forward ? stack.canRedo() : stack.canUndo()))
        return;
    const int stepsTaken = stack.index();
    if (!PendingEditPrompt() || stack.index() != stepsTaken)
        return;
    showAfterStep(forward ? steps_.redo() : steps_.undo());
}

// The event a step changed or put back is selected and shown for changing; after a step that
// took one away the panel is empty, as after Delete.
void EventEditing::showAfterStep(int position)
{
    state_.DetailsSaved = true;
    if (!list_.isValidPosition(position)) {
        listView_.selectionModel()->clearSelection();
        ClearEditFields();
        return;
    }
    selectRow(position);
    listView_.scrollTo(listView_.currentIndex());
    setSelectedIndex(position);
    LoadEditFields(position);
}
