// The changes of the event list as steps on an undo stack, each of which can be taken back and
// made again: an accepted edit that adds or changes an event (with the re-sort it makes), a
// deletion, and a batch of events appended at once.
#pragma once

#include "event_list_model.h"
#include "list_step_record.h"

#include <QObject>
#include <QUndoStack>
#include <vector>

struct EventEntry;

// What the steps share. A step put back exactly as it was only while nothing but the steps has
// re-sorted the list since; after a re-sort of the user's own (a heading click) an event comes
// back where the present order puts it.
struct ListStepContext
{
    EventListModel& list;
    // Re-sorts of the list made by something other than a step.
    quint64 resorts = 0;
    bool stepRunning = false;
};

class ListUndo : public QObject, public ListStepPlayer
{
    Q_OBJECT

public:
    explicit ListUndo(EventListModel& list, QObject* parent = nullptr);
    ~ListUndo() override;

    // ListStepPlayer
    void setObserver(ListStepObserver* observer) override { observer_ = observer; }
    bool replay(const ListStepRecord& step) override;
    void markUnsaved() override { stack_.resetClean(); }

    QUndoStack& stack() { return stack_; }

    // Stores the panel's texts in the event at a position, or in a new event when the position
    // is -1, and sorts the list, as Accept does: one step, "Change Event" or "Add Event". Texts
    // that change nothing make no step. Returns the event's position after the sort, or -1 when
    // the position names no event.
    int acceptEdit(int position, const EventEntry& entry);
    void deleteEvent(int position);
    // Adds the events to the list and sorts it, as one step.
    void importEvents(std::vector<HistoryEvent> events);

    // Takes back or makes again the last step. Returns the position of the event the step left
    // changed or put back, or -1 when it left none (or there was no step to take).
    int undo();
    int redo();

private:
    int acceptEvent(int position, HistoryEvent event);
    int shownPosition(int step) const;
    ListSorting sorting() const;
    // Runs a step, telling the observer before and after.
    template <typename Step> int takeStep(ListStepRecord record, Step step);
    void sortAs(const ListSorting& wanted);
    bool findsItsEvent(const ListStepRecord& step) const;

    ListStepContext context_;
    QUndoStack stack_;
    ListStepObserver* observer_ = nullptr;
    // While a step runs, the observer hears of it as a step, not as a change of cleanness.
    bool takingStep_ = false;
};
