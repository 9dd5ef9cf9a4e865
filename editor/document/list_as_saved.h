// The list as its file on disk holds it: the events, in order, as they were when the list was
// last loaded or saved. What the modified marker and the question before leaving a file are
// measured against.
#pragma once

#include "history_event.h"

#include <vector>

class EventListModel;

class ListAsSaved
{
public:
    // The list has just been loaded from its file or saved to it.
    void remember(const EventListModel& list);
    // The list is about to be replaced: nothing is on disk for a new list. Frees the texts it
    // kept, so that a list loaded next can reuse their memory.
    void forget();
    // True when a save would write something else than the file holds; for a list never loaded
    // or saved, when it holds an event.
    bool differs(const EventListModel& list) const;

private:
    std::vector<HistoryEvent> events_;
};
