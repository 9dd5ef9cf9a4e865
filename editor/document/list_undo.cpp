#include "list_undo.h"

#include "store_edit_panel.h"

#include <QUndoCommand>
#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace {

using RowId = EventListModel::RowId;

// Whether two orders of the rows are the same but for where the row `moved` stands in them.
bool sameOrderBesides(const std::vector<RowId>& one, const std::vector<RowId>& other, RowId moved)
{
    auto a = one.begin();
    auto b = other.begin();
    for (;;) {
        a = std::find_if(a, one.end(), [moved](RowId id) { return id != moved; });
        b = std::find_if(b, other.end(), [moved](RowId id) { return id != moved; });
        if (a == one.end() || b == other.end())
            return a == one.end() && b == other.end();
        if (*a++ != *b++)
            return false;
    }
}

// One step of the list. What it does runs marked as a step's, so that only the re-sorts made by
// something else count as the user's.
class ListStep : public QUndoCommand
{
public:
    ListStep(ListStepContext& context, const QString& text) : QUndoCommand(text), context_(context)
    {}

    void redo() final
    {
        run([this] { return apply(); });
    }
    void undo() final
    {
        const bool exact = context_.resorts == resortsWhenRun_;
        run([this, exact] { return takeBack(exact); });
    }
    // The row the step left changed or put back; kNoRow when it left none.
    RowId shownRow() const { return shownRow_; }

protected:
    EventListModel& list() const { return context_.list; }
    virtual RowId apply() = 0;
    // `exact`: the list is as the step left it, so that its order before can come back too.
    virtual RowId takeBack(bool exact) = 0;

private:
    template <typename Action> void run(Action action)
    {
        context_.stepRunning = true;
        shownRow_ = action();
        context_.stepRunning = false;
        resortsWhenRun_ = context_.resorts;
    }

    ListStepContext& context_;
    quint64 resortsWhenRun_ = 0;
    RowId shownRow_ = EventListModel::kNoRow;
};

// The list's order before a step that sorts it. The whole order is kept only when the sort
// moved rows other than the step's own, as the first sort of a list in its file's order does;
// otherwise the own row's place is enough.
class OrderBefore
{
public:
    // Changes the row `own` (adds or replaces it) and sorts the list, as Accept does.
    template <typename Change> void changeAndSort(EventListModel& list, RowId own, Change change)
    {
        order_ = list.rowOrder();
        sorted_ = list.isSorted();
        ownPosition_ = list.positionOfRow(own);
        change();
        list.switchSortingOn();
        if (sameOrderBesides(order_, list.rowOrder(), own))
            order_ = {};
    }

    // Puts the list back in its order before the step, the own row back in or out of it.
    void restore(EventListModel& list, RowId own) const
    {
        if (!order_.empty())
            list.restoreRowOrder(order_);
        else if (ownPosition_ != -1)
            list.moveEvent(list.positionOfRow(own), ownPosition_);
        if (!sorted_)
            list.switchSortingOff();
    }

private:
    std::vector<RowId> order_;
    bool sorted_ = false;
    int ownPosition_ = -1;
};

class AddStep final : public ListStep
{
public:
    AddStep(ListStepContext& context, HistoryEvent event)
        : ListStep(context, QStringLiteral("Add Event")), event_(std::move(event)),
          id_(context.list.newRowIds(1).front())
    {}

private:
    RowId apply() override
    {
        orderBefore_.changeAndSort(
            list(), id_, [this] { list().insertEvents(list().count() + 1, {event_}, {id_}); });
        return id_;
    }
    RowId takeBack(bool exact) override
    {
        list().removeRowAt(list().positionOfRow(id_));
        if (exact)
            orderBefore_.restore(list(), id_);
        return EventListModel::kNoRow;
    }

    const HistoryEvent event_;
    const RowId id_;
    OrderBefore orderBefore_;
};

class ChangeStep final : public ListStep
{
public:
    ChangeStep(ListStepContext& context, int position, HistoryEvent changed)
        : ListStep(context, QStringLiteral("Change Event")), id_(context.list.rowId(position)),
          before_(context.list.eventAt(position)), after_(std::move(changed))
    {}

private:
    RowId apply() override
    {
        orderBefore_.changeAndSort(
            list(), id_, [this] { list().replaceEvent(list().positionOfRow(id_), after_); });
        return id_;
    }
    RowId takeBack(bool exact) override
    {
        list().replaceEvent(list().positionOfRow(id_), before_);
        if (exact)
            orderBefore_.restore(list(), id_);
        else if (list().isSorted())
            list().switchSortingOn();
        return id_;
    }

    const RowId id_;
    const HistoryEvent before_;
    const HistoryEvent after_;
    OrderBefore orderBefore_;
};

class DeleteStep final : public ListStep
{
public:
    DeleteStep(ListStepContext& context, int position)
        : ListStep(context, QStringLiteral("Delete Event")), id_(context.list.rowId(position)),
          event_(context.list.eventAt(position))
    {}

private:
    RowId apply() override
    {
        positionBefore_ = list().positionOfRow(id_);
        list().removeRowAt(positionBefore_);
        return EventListModel::kNoRow;
    }
    RowId takeBack(bool exact) override
    {
        list().insertEvents(std::min(positionBefore_, list().count() + 1), {event_}, {id_});
        if (!exact && list().isSorted())
            list().switchSortingOn();
        return id_;
    }

    const RowId id_;
    const HistoryEvent event_;
    int positionBefore_ = -1;
};

class ImportStep final : public ListStep
{
public:
    ImportStep(ListStepContext& context, std::vector<HistoryEvent> events)
        : ListStep(context, QStringLiteral("Import Events")), events_(std::move(events)),
          ids_(context.list.newRowIds(events_.size()))
    {}

private:
    // The events join the list and are sorted in with it, as added events are.
    RowId apply() override
    {
        orderBefore_ = list().rowOrder();
        sortedBefore_ = list().isSorted();
        list().insertEvents(list().count() + 1, events_, ids_);
        list().switchSortingOn();
        return EventListModel::kNoRow;
    }
    // The events are gathered at the end of the list and taken out as a block; the rest goes
    // back to its order before when nothing else has re-sorted the list since.
    RowId takeBack(bool exact) override
    {
        const std::unordered_set<RowId> imported(ids_.begin(), ids_.end());
        std::vector<RowId> importedLast;
        importedLast.reserve(list().rowOrder().size());
        std::ranges::copy_if(list().rowOrder(), std::back_inserter(importedLast),
                             [&imported](RowId id) { return !imported.contains(id); });
        importedLast.insert(importedLast.end(), ids_.begin(), ids_.end());
        list().restoreRowOrder(importedLast);
        const int count = static_cast<int>(ids_.size());
        list().removeEvents(list().count() - count + 1, count);
        if (exact) {
            list().restoreRowOrder(orderBefore_);
            if (!sortedBefore_)
                list().switchSortingOff();
        }
        return EventListModel::kNoRow;
    }

    const std::vector<HistoryEvent> events_;
    const std::vector<RowId> ids_;
    std::vector<RowId> orderBefore_;
    bool sortedBefore_ = false;
};

} // namespace

ListUndo::ListUndo(EventListModel& list, QObject* parent) : QObject(parent), context_{list}
{
    // A list filled anew (a new, opened or reloaded file) has no steps to take back, and holds
    // nothing unsaved of the list before it, whose order alone may have differed from its file.
    connect(&list, &EventListModel::modelReset, this, [this] {
        stack_.clear();
        if (observer_)
            observer_->cleanChanged();
    });
    connect(&list, &EventListModel::layoutChanged, this, [this] {
        if (context_.stepRunning)
            return;
        ++context_.resorts;
        if (observer_ && !takingStep_) {
            ListStepRecord resort;
            resort.kind = ListStepRecord::Kind::Resort;
            resort.sorting = sorting();
            observer_->stepTaken(resort);
        }
    });
    connect(&stack_, &QUndoStack::cleanChanged, this, [this] {
        if (observer_ && !takingStep_)
            observer_->cleanChanged();
    });
}

// The stack empties itself as it goes and tells of it; its listeners may be gone already.
ListUndo::~ListUndo()
{
    stack_.blockSignals(true);
}

ListSorting ListUndo::sorting() const
{
    const EventListModel& list = context_.list;
    return {list.sortColumn(), list.sortOrder(), list.isSorted()};
}

// `step` changes the list and returns the position it leaves shown, which is returned.
template <typename Step> int ListUndo::takeStep(ListStepRecord record, Step step)
{
    record.sorting = sorting();
    if (observer_)
        observer_->stepStarting();
    takingStep_ = true;
    record.shownPosition = step();
    takingStep_ = false;
    if (observer_)
        observer_->stepTaken(record);
    return record.shownPosition;
}

int ListUndo::acceptEdit(int position, const EventEntry& entry)
{
    const EventListModel& list = context_.list;
    if (position == -1)
        return acceptEvent(position, StoredEvent({}, entry));
    if (!list.isValidPosition(position))
        return -1;
    HistoryEvent changed = StoredEvent(list.eventAt(position), entry);
    if (changed.sameContentAs(list.eventAt(position)))
        return position; // nothing to store, nor to sort
    return acceptEvent(position, std::move(changed));
}

int ListUndo::acceptEvent(int position, HistoryEvent event)
{
    ListStepRecord record;
    record.kind = ListStepRecord::Kind::Accept;
    record.position = position;
    if (position != -1)
        record.before = context_.list.eventAt(position);
    record.events = {event};
    return takeStep(std::move(record), [&] {
        if (position == -1)
            stack_.push(new AddStep(context_, std::move(event)));
        else
            stack_.push(new ChangeStep(context_, position, std::move(event)));
        return shownPosition(stack_.index() - 1);
    });
}

void ListUndo::deleteEvent(int position)
{
    if (!context_.list.isValidPosition(position))
        return;
    ListStepRecord record;
    record.kind = ListStepRecord::Kind::Delete;
    record.position = position;
    record.before = context_.list.eventAt(position);
    takeStep(std::move(record), [&] {
        stack_.push(new DeleteStep(context_, position));
        return -1;
    });
}

void ListUndo::importEvents(std::vector<HistoryEvent> events)
{
    if (events.empty())
        return;
    ListStepRecord record;
    record.kind = ListStepRecord::Kind::Import;
    record.events = events;
    takeStep(std::move(record), [&] {
        stack_.push(new ImportStep(context_, std::move(events)));
        return -1;
    });
}

int ListUndo::undo()
{
    if (!stack_.canUndo())
        return -1;
    ListStepRecord record;
    record.kind = ListStepRecord::Kind::Undo;
    return takeStep(std::move(record), [this] {
        stack_.undo();
        return shownPosition(stack_.index());
    });
}

int ListUndo::redo()
{
    if (!stack_.canRedo())
        return -1;
    ListStepRecord record;
    record.kind = ListStepRecord::Kind::Redo;
    return takeStep(std::move(record), [this] {
        stack_.redo();
        return shownPosition(stack_.index() - 1);
    });
}

int ListUndo::shownPosition(int step) const
{
    const auto* taken = static_cast<const ListStep*>(stack_.command(step));
    return context_.list.positionOfRow(taken->shownRow());
}

// The list sorted as the step found it. Sorting a list of fewer than two rows moves nothing and
// tells nothing, so a step may find the list sorted where no re-sort was recorded.
void ListUndo::sortAs(const ListSorting& wanted)
{
    EventListModel& list = context_.list;
    if (wanted.sorted) {
        if (sorting() != wanted)
            list.sortBy(wanted.column, wanted.order);
        return;
    }
    list.switchSortingOff();
    list.setSortColumn(wanted.column);
    list.setSortOrder(wanted.order);
}

// The event a change or a deletion found at its position.
bool ListUndo::findsItsEvent(const ListStepRecord& step) const
{
    const EventListModel& list = context_.list;
    if (step.position == -1)
        return !step.before;
    return list.isValidPosition(step.position) && step.before &&
           list.eventAt(step.position).sameContentAs(*step.before);
}

bool ListUndo::replay(const ListStepRecord& step)
{
    using Kind = ListStepRecord::Kind;
    if (step.kind == Kind::Resort) {
        if (step.sorting.sorted)
            context_.list.sortBy(step.sorting.column, step.sorting.order);
        else
            sortAs(step.sorting);
        return true;
    }
    sortAs(step.sorting);
    switch (step.kind) {
    case Kind::Accept:
        return step.events.size() == 1 && findsItsEvent(step) &&
               acceptEvent(step.position, step.events.front()) == step.shownPosition;
    case Kind::Delete:
        if (step.position == -1 || !findsItsEvent(step))
            return false;
        deleteEvent(step.position);
        return true;
    case Kind::Import:
        if (step.events.empty())
            return false;
        importEvents(step.events);
        return true;
    case Kind::Undo:
        return stack_.canUndo() && undo() == step.shownPosition;
    case Kind::Redo:
        return stack_.canRedo() && redo() == step.shownPosition;
    case Kind::Resort:
        break;
    }
    return false;
}
