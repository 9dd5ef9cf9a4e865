// A click on a column heading of the real main window (loaded_window.h), until the list has
// painted its rows again in the new order.
//
// "heading_click" clicks each sortable heading in turn (title, start date, place, notes, source),
// each click sorting by a new column; one round is the five clicks. Its time is the mean per
// click; the counters give each heading's wall and CPU milliseconds per click (<heading>_ms,
// <heading>_cpu_ms), and the table of targets each heading's wall milliseconds.
#include "loaded_window.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

struct Heading
{
    const char* name;
    int heading;
};

constexpr Heading kHeadings[] = {
    {"title", 1}, {"date", 2}, {"place", 4}, {"notes", 5}, {"source", 6}};

void clickHeadings(benchmark::State& state)
{
    LoadedWindow window;
    Elapsed perHeading[std::size(kHeadings)];
    for (auto _ : state) {
        Elapsed round;
        for (std::size_t which = 0; which < std::size(kHeadings); ++which) {
            LoadedWindow::settle();
            const auto clicked = window.timeUntilListPainted([&] {
                window.clickHeading(kHeadings[which].heading);
                return true;
            });
            if (!clicked) {
                state.SkipWithError("the list did not paint after a heading click");
                return;
            }
            perHeading[which] += *clicked;
            round += *clicked;
            noteTargetRatio("heading_click_cpu_ms", clicked->cpu * 1e3);
            noteTargetRatio(std::string("heading_click_ms/") + kHeadings[which].name,
                            clicked->wall * 1e3);
        }
        state.SetIterationTime(round.wall / std::size(kHeadings));
    }
    for (std::size_t which = 0; which < std::size(kHeadings); ++which) {
        const std::string name = kHeadings[which].name;
        state.counters[name + "_ms"] = perIteration(perHeading[which].wall);
        state.counters[name + "_cpu_ms"] = perIteration(perHeading[which].cpu);
    }
}

} // namespace

void registerHeadingClickBenchmarks()
{
    benchmark::RegisterBenchmark("heading_click", clickHeadings)
        ->UseManualTime()
        ->MinTime(2.0)
        ->Unit(benchmark::kMillisecond);
}
