// CSV import of a full list: 65,535 rows of everyday texts (11.8 MB), the file's bytes already in
// memory. "csv_import" times reading them into events checked as Accept checks them and adding
// those to an empty list as one undoable step, sorting included; "csv_export" times writing the
// same list out as CSV. Both report their CPU milliseconds (cpu_ms), which the table of targets
// lists.
#include "bench_support.h"
#include "date_text.h"
#include "event_list_model.h"
#include "events_csv.h"
#include "list_undo.h"

#include <random>
#include <stdexcept>

namespace {

QString prose(std::size_t nominal, std::mt19937& random)
{
    const std::size_t length = nominal - nominal / 4 + random() % (nominal / 2 + 1);
    return QString::fromStdString(proseOfLength(length, random() % 1000)).trimmed();
}

// Events with notes of several lines, which the file must quote, and random dates.
std::vector<HistoryEvent> everydayEvents()
{
    std::mt19937 random(1);
    std::vector<HistoryEvent> events;
    events.reserve(kEventCount);
    for (int32_t index = 0; index < kEventCount; ++index) {
        const int year = 1000 + static_cast<int>(random() % 1021);
        const QString start =
            DisplayDateText(year, 1 + static_cast<int>(random() % 12), 1 + random() % 28);
        const QString notes = prose(kRealistic.notes / 2, random) + QStringLiteral("\r\n") +
                              prose(kRealistic.notes / 2, random);
        // Made in the order of the columns, as the random texts have always been.
        const QString title = prose(kRealistic.title, random);
        const QString place = prose(kRealistic.place, random);
        const QString source = prose(kRealistic.source, random);
        const QString subTag = prose(kRealistic.subTag, random);
        events.emplace_back(HistoryEvent::Texts{title, place, notes, source, subTag},
                            *EventDate::fromText(start),
                            *EventDate::fromText(DisplayDateText(year + 1, 0, 0)));
    }
    return events;
}

// Times each round of `work`, reporting its CPU milliseconds under `key` to the table of targets.
template <typename Work> void timeRounds(benchmark::State& state, const char* key, Work work)
{
    double cpu = 0;
    for (auto _ : state) {
        const Moment start = Moment::now();
        work();
        const Elapsed elapsed = Moment::now() - start;
        state.SetIterationTime(elapsed.wall);
        cpu += elapsed.cpu;
        noteTargetRatio(key, elapsed.cpu * 1e3);
    }
    state.counters["cpu_ms"] = perIteration(cpu);
    state.counters["events_per_second"] =
        benchmark::Counter(kEventCount, benchmark::Counter::kIsIterationInvariantRate);
}

void importCsv(benchmark::State& state)
{
    const QByteArray csv = EventsToCsv(everydayEvents());
    timeRounds(state, "csv_import_cpu_ms", [&csv] {
        EventListModel list;
        ListUndo steps(list);
        steps.importEvents(EventsFromCsv(csv).events);
        if (list.count() != kEventCount)
            throw std::runtime_error("the CSV import lost rows");
    });
    state.counters["bytes"] = static_cast<double>(csv.size());
}

void exportCsv(benchmark::State& state)
{
    const std::vector<HistoryEvent> events = everydayEvents();
    timeRounds(state, "csv_export_cpu_ms",
               [&events] { benchmark::DoNotOptimize(EventsToCsv(events)); });
}

} // namespace

void registerCsvBenchmarks()
{
    benchmark::RegisterBenchmark("csv_import", importCsv)
        ->UseManualTime()
        ->MinTime(2.0)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("csv_export", exportCsv)
        ->UseManualTime()
        ->MinTime(2.0)
        ->Unit(benchmark::kMillisecond);
}
