#include "event_editing.h"

#include "document_state.h"
#include "document_view.h"
#include "edit_panel.h"
#include "event_list_model.h"
#include "locale_reading.h"
#include "platform_services.h"
#include "store_edit_panel.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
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

// Empty, or exactly one blank; two blanks are not blank.
bool isBlank(const QString& text)
{
    return text.isEmpty() || text == u" ";
}

} // namespace

EventEditing::EventEditing(DocumentState& state, EventListModel& list, EditPanel& panel,
                           QAbstractItemView& listView, DocumentView& view,
                           PlatformServices& platform, std::function<QString()> selectorText,
                           QObject* parent)
    : QObject(parent), state_(state), list_(list), panel_(panel), listView_(listView), view_(view),
      platform_(platform), selectorText_(std::move(selectorText))
{
    connect(&list_, &EventListModel::layoutChanged, this, &EventEditing::followEditedRow);
    connect(&list_, &EventListModel::rowsRemoved, this, &EventEditing::followEditedRow);
    connect(&list_, &EventListModel::modelReset, this, &EventEditing::listReplaced);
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
    setSelectedIndex(-1);
    ClearEditFields();
}

int EventEditing::selectedRow() const
{
    const QModelIndexList selected = listView_.selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.constFirst().row() + 1;
}

void EventEditing::selectRow(int position)
{
    if (!list_.isValidPosition(position))
        return;
    const QModelIndex row = listView_.model()->index(position - 1, 0);
    listView_.selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
}

void EventEditing::ClearEditFields()
{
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
                      list_.subItem(index, 3), list_.subItem(index, 4), list_.subItem(index, 5)});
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
    const EditPanelTexts texts = panel_.texts();
    if (isBlank(texts.title) || (isBlank(texts.startDate) && isBlank(texts.endDate))) {
        refuse(emptyEventMessage());
        return false;
    }
    for (QLineEdit* date : {panel_.StartDateEd, panel_.EndDateEd}) {
        if (!IsValidDateText(date->text())) {
            refuse(invalidDateMessage());
            date->setFocus();
            return false;
        }
    }
    SetEditMode(EditModeChanging);
    panel_.Accept->setText(kAcceptChanges);
    StoreEditPanel(list_, state_, texts);
    state_.FileChanged = true;
    ClearEditFields();
    state_.DetailsSaved = true;
    // The panel is empty now: whatever is typed next is a new event.
    setSelectedIndex(-1);
    return true;
}

bool EventEditing::IsValidDateText(const QString& text)
{
    return LocaleReading::readDate(text) || LocaleReading::readNumber(text) || isBlank(text);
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
    if (panel_.isLocked() || selectedRow() == -1 || (key != Qt::Key_Down && key != Qt::Key_Up))
        return false;
    // Moving to the next event would replace an unaccepted edit: it is settled first.
    if (!settlePendingEdit())
        return true;
    const int current = selectedRow();
    if (key == Qt::Key_Down && current < list_.count())
        setSelectedIndex(current + 1);
    else if (key == Qt::Key_Up && current > 1)
        setSelectedIndex(current - 1);
    else
        return false;
    LoadEditFields(state_.SelectedIndex);
    return false;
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
    setSelectedIndex(-1);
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
    const int position = state_.SelectedIndex;
    setSelectedIndex(-1);
    list_.removeRowAt(position);
    panel_.clear();
    state_.FileChanged = true;
    SetEditMode(EditModeIdle);
}
