#include "event_editing.h"

#include "code_page.h"
#include "document_state.h"
#include "document_view.h"
#include "edit_panel.h"
#include "event_checks.h"
#include "event_list_model.h"
#include "event_selection_model.h"
#include "list_undo.h"
#include "list_view_rows.h"
#include "platform_services.h"
#include "store_edit_panel.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

namespace {

const QString kAcceptChanges = QStringLiteral("&Accept Changes");
const QString kAddEvent = QStringLiteral("&Add Event");
const QString kAcceptChangesQuestion = QStringLiteral("Accept changes to details?");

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
                           EditPanel& panel, QAbstractItemView& listView,
                           EventSelectionModel& selection, DocumentView& view,
                           PlatformServices& platform, QObject* parent)
    : QObject(parent), state_(state), list_(list), steps_(steps), panel_(panel),
      listView_(listView), selection_(selection), view_(view), platform_(platform)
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
    selection_.mayMoveTo = [this](const QModelIndex& next) { return mayShow(next); };
    connect(&selection_, &EventSelectionModel::currentMoved, this, &EventEditing::showCurrentEvent);
    // A click on the event shown, or Enter on it, goes on to typing in it.
    connect(&listView_, &QAbstractItemView::pressed, this, &EventEditing::editShownRow);
    connect(&listView_, &QAbstractItemView::activated, this, &EventEditing::editShownRow);
}

void EventEditing::setSelectedIndex(int position)
{
    editKeptInView_ = QPersistentModelIndex();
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

// Asked before the list's current row moves: to the panel's own event it always may; to
// another, or to none, once an unaccepted edit is settled.
bool EventEditing::mayShow(const QModelIndex& viewRow)
{
    if (changingList_ || positionOfViewRow(viewRow) == state_.SelectedIndex)
        return true;
    return !panel_.isLocked() && settlePendingEdit();
}

// The current row has moved: the panel shows its event, or none.
void EventEditing::showCurrentEvent(const QModelIndex& viewRow)
{
    const int position = positionOfViewRow(viewRow);
    if (changingList_ || position == state_.SelectedIndex)
        return;
    state_.DetailsSaved = true;
    if (!list_.isValidPosition(position)) {
        ClearEditFields();
        return;
    }
    setSelectedIndex(position);
    LoadEditFields(position);
}

void EventEditing::editShownRow(const QModelIndex& viewRow)
{
    if (state_.SelectedIndex != -1 && positionOfViewRow(viewRow) == state_.SelectedIndex)
        panel_.TitleEd->setFocus();
}

// The event the panel shows, current in the list and scrolled into view.
void EventEditing::showPanelEventInList()
{
    const QModelIndex row = viewRowOfPosition(*listView_.model(), list_, state_.SelectedIndex);
    if (!row.isValid())
        return;
    listView_.setCurrentIndex(row);
    listView_.scrollTo(row);
}

bool EventEditing::panelEventIsShown() const
{
    return viewRowOfPosition(*listView_.model(), list_, state_.SelectedIndex).isValid();
}

// An event just stored or brought back is shown for changing, and stays in view.
void EventEditing::showStoredEvent(int position)
{
    state_.DetailsSaved = true;
    if (!list_.isValidPosition(position)) {
        ClearEditFields();
        return;
    }
    emit keepInView(position);
    setSelectedIndex(position);
    LoadEditFields(position);
    showPanelEventInList();
}

void EventEditing::ClearEditFields()
{
    setSelectedIndex(-1);
    panel_.clear();
    SetEditMode(EditModeIdle);
    // Through the view, which then no longer makes its first row current when it takes the
    // focus: a row becomes current only when it is chosen.
    listView_.setCurrentIndex({});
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

MessageAnswer EventEditing::askAboutPendingEdit()
{
    return platform_.showMessage(kAcceptChangesQuestion, MessageButtons::YesNoCancel,
                                 MessageAnswer::Yes);
}

void EventEditing::dropPendingEdit()
{
    state_.DetailsSaved = true;
    ClearEditFields();
}

// Yes stores the edit, No drops it, Cancel keeps it. An edit that Accept refuses is kept as
// Cancel would keep it, so a Yes never loses the typing.
bool EventEditing::settlePendingEdit()
{
    if (state_.DetailsSaved)
        return true;
    switch (askAboutPendingEdit()) {
    case MessageAnswer::Yes:
        if (!Accept_Click()) {
            state_.DetailsSaved = false;
            return false;
        }
        break;
    case MessageAnswer::No:
        dropPendingEdit();
        break;
    default:
        state_.DetailsSaved = false;
        return false;
    }
    state_.DetailsSaved = true;
    return true;
}

bool EventEditing::isLocked() const
{
    return panel_.isLocked();
}

EditPanelTexts EventEditing::panelTexts() const
{
    return panel_.texts();
}

void EventEditing::focusPanel()
{
    panel_.TitleEd->setFocus();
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
    const std::optional<EventEntry> entry = panelEntry();
    if (!entry)
        return false;
    storeEntry(state_.SelectedIndex, *entry);
    return true;
}

// The panel's event as Accept stores it, each date read here, once; nothing when it is refused,
// the user told why.
std::optional<EventEntry> EventEditing::panelEntry()
{
    EventEntry entry{panel_.texts()};
    if (!HasTitleAndDate(entry)) {
        refuse(emptyEventMessage());
        return std::nullopt;
    }
    const std::pair<QLineEdit*, EventDate EventEntry::*> dateBoxes[] = {
        {panel_.StartDateEd, &EventEntry::start}, {panel_.EndDateEd, &EventEntry::end}};
    for (const auto& [box, date] : dateBoxes) {
        const std::optional<EventDate> read = EventDate::fromBoxText(box->text());
        if (!read) {
            refuse(invalidDateMessage());
            box->setFocus();
            return std::nullopt;
        }
        entry.*date = *read;
    }
    if (!takePlainLetters(entry))
        return std::nullopt;
    return entry;
}

void EventEditing::storeEntry(int position, const EventEntry& entry)
{
    int stored = -1;
    {
        const QScopedValueRollback changing(changingList_, true);
        stored = steps_.acceptEdit(position, entry);
    }
    showStoredEvent(stored);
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
    return EventDate::fromBoxText(text).has_value();
}

void EventEditing::stepThroughList(int step)
{
    if (panel_.isLocked())
        return;
    const int rowsShown = listView_.model()->rowCount();
    if (rowsShown == 0)
        return;
    const QModelIndex current = listView_.currentIndex();
    const int next = !current.isValid()
                         ? (step > 0 ? 0 : rowsShown - 1)
                         : (current.row() + step % rowsShown + rowsShown) % rowsShown;
    selection_.setCurrentIndex(listView_.model()->index(next, 0),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    listView_.scrollTo(listView_.currentIndex());
}

bool EventEditing::settleBeforeTheListMoves()
{
    return panel_.isLocked() || settlePendingEdit();
}

void EventEditing::followFilter()
{
    if (panel_.isLocked() || state_.SelectedIndex == -1)
        return;
    if (!panelEventIsShown()) {
        // The list has moved away from the event in the panel. An edit the user keeps keeps
        // its event in view, as a click elsewhere keeps it current; the searches that follow
        // do not ask about it again.
        const bool keptBefore = !state_.DetailsSaved && editKeptInView_ == editedRow_;
        if (keptBefore || !settlePendingEdit()) {
            editKeptInView_ = editedRow_;
            emit keepInView(state_.SelectedIndex);
        } else if (!panelEventIsShown()) {
            ClearEditFields();
            return;
        }
    }
    showPanelEventInList();
}

void EventEditing::cExit_Click()
{
    if (panel_.isLocked())
        return;
    if (!state_.DetailsSaved &&
        platform_.showMessage(QStringLiteral("Discard changes to details?"), MessageButtons::YesNo,
                              MessageAnswer::No) != MessageAnswer::Yes)
        return;
    state_.DetailsSaved = true;
    if (state_.SelectedIndex == -1) {
        ClearEditFields();
        return;
    }
    editKeptInView_ = QPersistentModelIndex();
    LoadEditFields(state_.SelectedIndex);
    showPanelEventInList();
}

void EventEditing::mnuAddHistEvent_Click()
{
    if (panel_.isLocked() || !PendingEditPrompt())
        return;
    state_.DetailsSaved = true;
    ClearEditFields();
    SetEditMode(EditModeAdding);
    panel_.Accept->setText(kAddEvent);
    panel_.TitleEd->setFocus();
}

namespace {

// "Battle of Hastings, 14 Oct 1066": what a deletion takes away.
QString eventInWords(const EventListModel& list, int position)
{
    const QString startDate = list.subItem(position, 1);
    return startDate.isEmpty() ? list.title(position)
                               : list.title(position) + QStringLiteral(", ") + startDate;
}

} // namespace

void EventEditing::mnuDelHistEvent_Click()
{
    if (panel_.isLocked() || state_.EditMode == EditModeIdle || state_.SelectedIndex == -1 ||
        list_.count() == 0)
        return;
    const int position = state_.SelectedIndex;
    if (platform_.showMessage(QStringLiteral("Delete this event?\r") +
                                  eventInWords(list_, position),
                              MessageButtons::OkCancel, MessageAnswer::Ok) != MessageAnswer::Ok)
        return;
    // Typing in the panel goes with the event it was made to: nothing is left to ask about.
    state_.DetailsSaved = true;
    ClearEditFields();
    const QScopedValueRollback changing(changingList_, true);
    steps_.deleteEvent(position);
}

void EventEditing::mnuUndo_Click()
{
    takeListStep(false);
}

void EventEditing::mnuRedo_Click()
{
    takeListStep(true);
}

// An unaccepted edit is settled first, as before every command on the list: Cancel calls the
// step off, No drops the edit. Yes keeps it without standing in the way: the step asked for is
// taken, then what was typed is stored over the event as the step left it (as a new event when
// the step took it away), as the newest step. The event a step changed or put back is then shown
// for changing; after a step that took one away the panel is empty, as after Delete.
void EventEditing::takeListStep(bool forward)
{
    const QUndoStack& stack = steps_.stack();
    if (panel_.isLocked() || !(forward ? stack.canRedo() : stack.canUndo()))
        return;
    panel_.EnableTextBox();
    std::optional<TypedEdit> typed;
    if (!state_.DetailsSaved) {
        switch (askAboutPendingEdit()) {
        case MessageAnswer::Yes:
            typed = typedEdit();
            if (!typed)
                return;
            break;
        case MessageAnswer::No:
            dropPendingEdit();
            break;
        default:
            return;
        }
    }
    int shown = -1;
    {
        const QScopedValueRollback changing(changingList_, true);
        shown = forward ? steps_.redo() : steps_.undo();
    }
    if (typed)
        storeTypedEdit(*typed);
    else
        showStoredEvent(shown);
}

// What the user typed in the panel, read as Accept reads it; nothing when Accept would refuse
// it, the typing then kept in the panel.
std::optional<EventEditing::TypedEdit> EventEditing::typedEdit()
{
    std::optional<EventEntry> entry = panelEntry();
    if (!entry)
        return std::nullopt;
    return TypedEdit{*std::move(entry), panel_.shownTexts(), editedRow_};
}

// Each text the user changed laid over the event as the list holds it now; the others, dates
// included, as they stand.
void EventEditing::storeTypedEdit(const TypedEdit& typed)
{
    if (!typed.row.isValid()) {
        storeEntry(-1, typed.entry);
        return;
    }
    const int position = typed.row.row() + 1;
    const HistoryEvent& event = list_.eventAt(position);
    EventEntry merged{{list_.subItem(position, 0), list_.subItem(position, 1),
                       list_.subItem(position, 2), list_.subItem(position, 3),
                       list_.subItem(position, 4), list_.subItem(position, 5),
                       list_.subItem(position, 6)},
                      event.date(HistoryEvent::StartDate),
                      event.date(HistoryEvent::EndDate)};
    for (QString EditPanelTexts::*text :
         {&EditPanelTexts::title, &EditPanelTexts::place, &EditPanelTexts::notes,
          &EditPanelTexts::source, &EditPanelTexts::subTag}) {
        if (typed.entry.*text != typed.shown.*text)
            merged.*text = typed.entry.*text;
    }
    if (typed.entry.startDate != typed.shown.startDate)
        merged.start = typed.entry.start;
    if (typed.entry.endDate != typed.shown.endDate)
        merged.end = typed.entry.end;
    storeEntry(position, merged);
}
