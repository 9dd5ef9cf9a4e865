#include "store_edit_panel.h"

#include "date_text.h"
#include "document_state.h"
#include "event_list_model.h"
#include "history_event.h"
#include "spaces.h"

#include <QPersistentModelIndex>
#include <algorithm>
#include <iterator>

namespace {

// A file keeps no outer blanks: the list shows each text as a save and a load give it back.
QString trimmed(const QString& text)
{
    return withoutOuterSpaces(QStringView(text)).toString();
}

HistoryEvent newEvent(const EditPanelTexts& texts)
{
    const QString fields[HistoryEvent::FieldCount] = {
        trimmed(texts.title),         trimmed(texts.startDate), trimmed(texts.endDate),
        trimmed(texts.place),         trimmed(texts.notes),     trimmed(texts.source),
        MakeSortKey(texts.startDate), trimmed(texts.subTag)};
    HistoryEvent::Texts views;
    std::copy(std::begin(fields), std::end(fields), views.begin());
    return HistoryEvent(views);
}

} // namespace

int StoreEditPanel(EventListModel& list, DocumentState& state, const EditPanelTexts& texts)
{
    state.DetailsSaved = true;
    int target = state.SelectedIndex;
    if (target == -1)
        target = list.addRow(trimmed(texts.title));
    else
        list.setTitle(target, trimmed(texts.title));
    // A position that no longer exists is skipped quietly; the flags are still set below.
    if (list.isValidPosition(target)) {
        list.setSubItem(target, 8, MakeSortKey(texts.startDate));
        list.setSubItem(target, 1, trimmed(texts.startDate));
        list.setSubItem(target, 2, trimmed(texts.endDate));
        list.setSubItem(target, 3, trimmed(texts.place));
        list.setSubItem(target, 4, trimmed(texts.notes));
        list.setSubItem(target, 5, trimmed(texts.source));
        list.setSubItem(target, 6, trimmed(texts.subTag));
    }
    state.FileChanged = true;
    const QPersistentModelIndex stored = list.index(target - 1, 0);
    list.switchSortingOn();
    return stored.isValid() ? stored.row() + 1 : -1;
}

void StoreNewEvents(EventListModel& list, DocumentState& state,
                    const std::vector<EditPanelTexts>& events)
{
    if (events.empty())
        return;
    std::vector<HistoryEvent> rows;
    rows.reserve(events.size());
    for (const EditPanelTexts& texts : events)
        rows.push_back(newEvent(texts));
    list.appendEvents(std::move(rows));
    state.FileChanged = true;
    list.switchSortingOn();
}
