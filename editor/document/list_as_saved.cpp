/*
 * Copies the list's events when it is loaded or saved, and later compares the present list with
 * that copy, event by event.
 */
#include "list_as_saved.h"

#include "event_list_model.h"

#include <algorithm>

void ListAsSaved::remember(const EventListModel& list)
{
    events_ = list.events();
}

void ListAsSaved::forget()
{
    events_ = {};
}

bool ListAsSaved::differs(const EventListModel& list) const
{
    const std::vector<HistoryEvent>& events = list.events();
    // Lists of different lengths also differ, so after forget any event at all counts as a change.
    return !std::ranges::equal(events, events_, [](const HistoryEvent& a, const HistoryEvent& b) {
        return a.sameContentAs(b);
    });
}
