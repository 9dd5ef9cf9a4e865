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

// An event as Accept or an import stores it: the panel's texts, and the dates read once from the
// texts of its date boxes (startDate and endDate). The dates are stored, not those texts.
struct EventEntry : EditPanelTexts
{
    EventDate start{};
    EventDate end{};
    bool operator==(const EventEntry&) const = default;
};

// `event` with the entry's texts and dates: every text loses its outer spaces, as a file keeps
// none. What its file held beside the texts stays with it, and so does each date its file stored
// while the entry's date names the same parts.
HistoryEvent StoredEvent(HistoryEvent event, const EventEntry& entry);
// New events made of each of the entries, as StoredEvent makes one.
std::vector<HistoryEvent> StoredEvents(const std::vector<EventEntry>& entries);
