// Taking back a change of a full list: 65,535 events of everyday texts, sorted by title.
//
// "list_undo_delete" times the undo of a Delete of the middle event: the event put back where it
// was. Its redo (the Delete made again) is reported as redo_ms.
// "list_undo_delete_after_resort" times the same undo after the user re-sorted the list by
// another column since the Delete: the event is then put back at its place in that order, which
// sorts the list again.
#include "bench_support.h"
#include "event_list_model.h"
#include "list_undo.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

std::vector<HistoryEvent> everydayEvents()
{
    std::mt19937 random(1850);
    const auto prose = [&random](std::size_t length) {
        return QString::fromStdString(proseOfLength(length, random() % 1000));
    };
    std::vector<HistoryEvent> events;
    events.reserve(kEventCount);
    for (int32_t index = 0; index < kEventCount; ++index) {
        const QString year = QString::number(1000 + random() % 1000);
        const QString title = prose(kRealistic.title), place = prose(kRealistic.place),
                      notes = prose(kRealistic.notes), source = prose(kRealistic.source);
        events.emplace_back(HistoryEvent::Texts{title, place, notes, source, {}},
                            *EventDate::fromText(year));
    }
    return events;
}

// A full list, sorted by title as after the first Accept, with its middle event deleted.
struct DeletedInFullList
{
    EventListModel list;
    ListUndo steps{list};

    DeletedInFullList()
    {
        list.appendEvents(everydayEvents());
        list.sortBy(0, Qt::AscendingOrder);
        steps.deleteEvent(kEventCount / 2);
    }
};

double millisecondsOf(auto work)
{
    const Clock::time_point start = Clock::now();
    work();
    return secondsSince(start) * 1000;
}

void undoDelete(benchmark::State& state)
{
    DeletedInFullList full;
    double redoMilliseconds = 0;
    for (auto _ : state) {
        int shown = -1;
        state.SetIterationTime(millisecondsOf([&] { shown = full.steps.undo(); }) / 1000);
        if (shown != kEventCount / 2) {
            state.SkipWithError("the event did not come back where it was");
            return;
        }
        redoMilliseconds += millisecondsOf([&] { full.steps.redo(); });
    }
    state.counters["redo_ms"] = benchmark::Counter(redoMilliseconds / state.iterations());
}

void undoDeleteAfterResort(benchmark::State& state)
{
    DeletedInFullList full;
    bool byPlace = true;
    for (auto _ : state) {
        full.list.sortBy(byPlace ? 3 : 0, Qt::AscendingOrder);
        byPlace = !byPlace;
        int shown = -1;
        state.SetIterationTime(millisecondsOf([&] { shown = full.steps.undo(); }) / 1000);
        if (shown == -1) {
            state.SkipWithError("the event did not come back");
            return;
        }
        full.steps.redo();
    }
}

} // namespace

void registerListUndoBenchmarks()
{
    struct Benchmark
    {
        const char* name;
        void (*run)(benchmark::State&);
    };
    constexpr double kMinSeconds = 2.0;
    for (const Benchmark& bench :
         {Benchmark{"list_undo_delete", undoDelete},
          Benchmark{"list_undo_delete_after_resort", undoDeleteAfterResort}}) {
        benchmark::RegisterBenchmark(bench.name, bench.run)
            ->UseManualTime()
            ->MinTime(kMinSeconds)
            ->Unit(benchmark::kMillisecond);
    }
}
