// Writes the edit panel's texts into the list: a new event, or the one being edited.
#pragma once

#include <QString>
#include <vector>

class EventListModel;
struct DocumentState;

struct EditPanelTexts
{
    QString title;
    QString startDate;
    QString endDate;
    QString place;
    QString notes;
    QString source;
    QString subTag{};
    bool operator==(const EditPanelTexts&) const = default;
};

// Every text loses its outer spaces, as a file keeps none. The list is sorted again
// afterwards. Returns the position the event has after sorting.
int StoreEditPanel(EventListModel& list, DocumentState& state, const EditPanelTexts& texts);
// Adds new events, each stored as StoreEditPanel stores one, in one step: the file counts as
// changed and the list is sorted again. Nothing changes for an empty batch.
void StoreNewEvents(EventListModel& list, DocumentState& state,
                    const std::vector<EditPanelTexts>& events);
