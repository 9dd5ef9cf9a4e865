// The changes of the event list as the undo stack takes them, told to whoever keeps a record of
// them (the recovery journal), and what makes them again from that record. The undo stack
// implements the player; command folders reach it through this interface.
#pragma once

#include "history_event.h"

#include <Qt>
#include <optional>
#include <vector>

// How the list is sorted: the column and direction its next sort uses, and whether it follows
// them.
struct ListSorting
{
    int column = 0;
    Qt::SortOrder order = Qt::AscendingOrder;
    bool sorted = false;
    bool operator==(const ListSorting&) const = default;
};

struct ListStepRecord
{
    enum class Kind
    {
        // An event stored by Accept: added, or changed.
        Accept,
        Delete,
        Import,
        Undo,
        Redo,
        // The rows sorted by something other than a step (a heading click).
        Resort
    };
    Kind kind = Kind::Accept;
    // The list's sorting before the step; after it for a re-sort.
    ListSorting sorting;
    // Accept: the position changed, -1 when an event was added; Delete: the position deleted.
    int position = -1;
    // Accept: the one event stored; Import: the events added.
    std::vector<HistoryEvent> events;
    // The event at `position` before a change or a deletion, by which a replay checks that it
    // changes the same event.
    std::optional<HistoryEvent> before;
    // Accept, Undo and Redo: the position of the event the step left shown, -1 for none; a
    // replay that ends elsewhere has gone astray.
    int shownPosition = -1;
};

class ListStepObserver
{
public:
    virtual ~ListStepObserver() = default;
    // A step is about to change the list.
    virtual void stepStarting() = 0;
    // A step changed the list (a re-sort comes without stepStarting).
    virtual void stepTaken(const ListStepRecord& step) = 0;
    // The undo stack's step that stands for the file moved other than by a step, or the list was
    // filled anew: it was saved, loaded, its changes discarded or recovered.
    virtual void cleanChanged() = 0;
};

class ListStepPlayer
{
public:
    virtual ~ListStepPlayer() = default;
    virtual void setObserver(ListStepObserver* observer) = 0;
    // Makes a recorded step again as the user's own was made: undoable, and told to the
    // observer. False when the list is not as the step found or left it: the replay went astray
    // and must stop.
    virtual bool replay(const ListStepRecord& step) = 0;
    // The list holds changes that its file does not, though no step made them.
    virtual void markUnsaved() = 0;
};
