#include "store_edit_panel.h"

#include "date_text.h"
#include "document_state.h"
#include "event_list_model.h"
#include "history_event.h"
#include "spaces.h"

#include <QPersistentModelIndex>

int StoreEditPanel(EventListModel& list, DocumentState& state, const EditPanelTexts& texts)
{
    state.DetailsSaved = true;
    // A file keeps no outer blanks: the list shows each text as a save and a load give it back.
    const auto trimmed = [](const QString& text) {
        return withoutOuterSpaces(QStringView(text)).toString();
    };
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
