// The find bar's filter on a full list (65,535 events of everyday texts): the time from one
// typed letter to the rows the list shows, with the texts already folded as they are after the
// first keystroke. "filter_first_letter" is the first keystroke on a list just loaded, which folds
// every row's texts; "filter_erase" is the Backspace that shows the whole list again.
#include "bench_support.h"
#include "event_filter_model.h"
#include "event_list_model.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

namespace {

std::vector<HistoryEvent> everydayEvents()
{
    std::mt19937 random(15);
    std::uniform_int_distribution<std::size_t> offset(0, 200);
    std::uniform_int_distribution<int> year(1000, 2020), month(1, 12), day(1, 28);
    const auto prose = [&](std::size_t nominal) {
        std::uniform_int_distribution<std::size_t> length(nominal * 3 / 4, nominal * 5 / 4);
        return QString::fromStdString(proseOfLength(length(random), offset(random)));
    };
    std::vector<HistoryEvent> events;
    events.reserve(kEventCount);
    for (int32_t index = 0; index < kEventCount; ++index) {
        const QString title = prose(kRealistic.title), place = prose(kRealistic.place),
                      notes = prose(kRealistic.notes), source = prose(kRealistic.source);
        const QString start = DisplayDateText(year(random), month(random), day(random));
        events.emplace_back(HistoryEvent::Texts{title, place, notes, source, QString()},
                            *EventDate::fromText(start));
    }
    return events;
}

struct FilteredList
{
    FilteredList() { list.appendEvents(everydayEvents()); }

    EventListModel list;
    EventFilterModel filter{list};
};

FilteredList& filteredList()
{
    static FilteredList shared;
    return shared;
}

void typeFirstLetter(benchmark::State& state)
{
    for (auto _ : state) {
        const auto fresh = std::make_unique<FilteredList>();
        const Moment start = Moment::now();
        fresh->filter.setSearchText(QStringLiteral("e"));
        benchmark::DoNotOptimize(fresh->filter.rowCount());
        state.SetIterationTime((Moment::now() - start).wall);
    }
}

void typeLetter(benchmark::State& state, const char* letter)
{
    EventFilterModel& filter = filteredList().filter;
    filter.setSearchText(QStringLiteral("e")); // folds the texts once
    filter.setSearchText({});
    int shown = 0;
    for (auto _ : state) {
        const Moment start = Moment::now();
        filter.setSearchText(QLatin1StringView(letter));
        shown = filter.rowCount();
        state.SetIterationTime((Moment::now() - start).wall);
        filter.setSearchText({});
    }
    state.counters["rows_shown"] = shown;
}

void eraseLetter(benchmark::State& state)
{
    EventFilterModel& filter = filteredList().filter;
    for (auto _ : state) {
        filter.setSearchText(QStringLiteral("k"));
        const Moment start = Moment::now();
        filter.setSearchText({});
        benchmark::DoNotOptimize(filter.rowCount());
        state.SetIterationTime((Moment::now() - start).wall);
    }
}

} // namespace

void registerFilterBenchmarks()
{
    constexpr double kMinSeconds = 2.0;
    // Most rows hold an "e", few a "k": the filter keeps nearly all rows, or takes most away.
    for (const char* letter : {"e", "k"}) {
        benchmark::RegisterBenchmark((std::string("filter_type_letter/") + letter).c_str(),
                                     typeLetter, letter)
            ->UseManualTime()
            ->MinTime(kMinSeconds)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("filter_erase", eraseLetter)
        ->UseManualTime()
        ->MinTime(kMinSeconds)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("filter_first_letter", typeFirstLetter)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
}
