// The event the edit panel's texts make: a new event, or the one being edited changed.
#pragma once

#include "history_event.h"

#include <QString>
#include <vector>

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

// `event` with the panel's texts: every text loses its outer spaces, as a file keeps none, and
// the sort key follows the start date. What its file held beside the texts stays with it.
HistoryEvent StoredEvent(HistoryEvent event, const EditPanelTexts& texts);
// New events made of each of the texts, as StoredEvent makes one.
std::vector<HistoryEvent> StoredEvents(const std::vector<EditPanelTexts>& texts);
