#include "store_edit_panel.h"

#include "spaces.h"

HistoryEvent StoredEvent(HistoryEvent event, const EventEntry& entry)
{
    // A file keeps no outer blanks: the list shows each text as a save and a load give it back.
    const auto trimmed = [](const QString& text) { return withoutOuterSpaces(QStringView(text)); };
    event.setTexts({trimmed(entry.title), trimmed(entry.place), trimmed(entry.notes),
                    trimmed(entry.source), trimmed(entry.subTag)});
    event.setDate(HistoryEvent::StartDate, entry.start);
    event.setDate(HistoryEvent::EndDate, entry.end);
    return event;
}

std::vector<HistoryEvent> StoredEvents(const std::vector<EventEntry>& entries)
{
    std::vector<HistoryEvent> events;
    events.reserve(entries.size());
    for (const EventEntry& entry : entries)
        events.push_back(StoredEvent({}, entry));
    return events;
}
