#include "store_edit_panel.h"

#include "date_text.h"
#include "spaces.h"

namespace {

// The date's numbers are read here, once, so that saving reads no date text.
void setDate(HistoryEvent& event, HistoryEvent::Field dateField, QStringView text)
{
    if (const auto numbers = ReadDateText(text))
        event.setDate(dateField, text, *numbers);
    else
        event.setText(dateField, text);
}

} // namespace

HistoryEvent StoredEvent(HistoryEvent event, const EditPanelTexts& texts)
{
    // A file keeps no outer blanks: the list shows each text as a save and a load give it back.
    const auto trimmed = [](const QString& text) { return withoutOuterSpaces(QStringView(text)); };
    event.setText(HistoryEvent::Title, trimmed(texts.title));
    event.setText(HistoryEvent::SortKey, MakeSortKey(texts.startDate));
    setDate(event, HistoryEvent::StartDate, trimmed(texts.startDate));
    setDate(event, HistoryEvent::EndDate, trimmed(texts.endDate));
    event.setText(HistoryEvent::Place, trimmed(texts.place));
    event.setText(HistoryEvent::Notes, trimmed(texts.notes));
    event.setText(HistoryEvent::Source, trimmed(texts.source));
    event.setText(HistoryEvent::SubTag, trimmed(texts.subTag));
    return event;
}

std::vector<HistoryEvent> StoredEvents(const std::vector<EditPanelTexts>& texts)
{
    std::vector<HistoryEvent> events;
    events.reserve(texts.size());
    for (const EditPanelTexts& eventTexts : texts)
        events.push_back(StoredEvent({}, eventTexts));
    return events;
}
