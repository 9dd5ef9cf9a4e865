// The timeline on a full list (65,535 events between the years 1000 and 2020, of every precision,
// a third of them spans of up to sixty years):
//
// "timeline_lane_layout": packing every event into lanes afresh, from their days (the dates read
// beforehand); "timeline_index_build" also reads every date, as opening a file does.
// "timeline_relayout": one event's dates changed and its row moved in the list, as an accepted
// edit does, until the index is up to date (the list's own share of the work included).
// "timeline_frame/all" and "timeline_frame/decade": one frame painted at 1920x1080 with every event
// in view, and zoomed to one decade.
// "timeline_step": a pan or a zoom step of the pane itself, shown off screen at 1920x1080, until
// it has painted again.
// The index's memory per event is the counter "bytes_per_event".
#include "bench_support.h"
#include "date_text.h"
#include "event_list_model.h"
#include "timeline_painter.h"
#include "timeline_tracker.h"
#include "timeline_view.h"

#include <QApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <stdexcept>

namespace {

QString dateText(std::mt19937& random, int year)
{
    const int precision = static_cast<int>(random() % 3);
    const int month = precision == 2 ? 0 : 1 + static_cast<int>(random() % 12);
    const int day = precision == 0 ? 1 + static_cast<int>(random() % 28) : 0;
    return DisplayDateText(year, month, day);
}

std::vector<HistoryEvent> timelineEvents()
{
    std::mt19937 random(1066);
    std::vector<HistoryEvent> events;
    events.reserve(kEventCount);
    for (int32_t index = 0; index < kEventCount; ++index) {
        const int year = 1000 + static_cast<int>(random() % 1021);
        const QString title =
            QString::fromStdString(proseOfLength(12 + random() % 30, random() % 500));
        const QString start = dateText(random, year);
        const QString end = random() % 3 == 0
                                ? dateText(random, year + static_cast<int>(random() % 61))
                                : QString();
        events.emplace_back(HistoryEvent::Texts{title, QString(), QString(), QString(), QString()},
                            *EventDate::fromText(start), *EventDate::fromText(end));
    }
    return events;
}

struct TimelineList
{
    TimelineList() { list.appendEvents(timelineEvents()); }

    EventListModel list;
    TimelineTracker tracker{list, list};
};

TimelineList& timelineList()
{
    static TimelineList shared;
    return shared;
}

std::vector<TimelineIndex::Entry> entriesOf(const EventListModel& list)
{
    std::vector<TimelineIndex::Entry> entries;
    for (int position = 1; position <= list.count(); ++position)
        entries.push_back(TimelineIndex::Entry::of(list.rowId(position), position - 1,
                                                   spanOf(list.eventAt(position)), true));
    return entries;
}

void layOutLanes(benchmark::State& state)
{
    const std::vector<TimelineIndex::Entry> entries = entriesOf(timelineList().list);
    TimelineIndex index;
    for (auto _ : state) {
        std::vector<TimelineIndex::Entry> copy = entries;
        const Moment start = Moment::now();
        index.rebuild(std::move(copy));
        const Elapsed took = Moment::now() - start;
        state.SetIterationTime(took.wall);
        noteTargetRatio("timeline_layout_cpu_ms", took.cpu * 1e3);
    }
    state.counters["lanes"] = index.laneCount();
    state.counters["bytes_per_event"] =
        static_cast<double>(index.memoryBytes()) / static_cast<double>(index.size());
    noteTargetRatio("timeline_bytes_per_event", state.counters["bytes_per_event"]);
}

void buildIndex(benchmark::State& state)
{
    TimelineIndex index;
    for (auto _ : state) {
        const Moment start = Moment::now();
        index.rebuild(entriesOf(timelineList().list));
        state.SetIterationTime((Moment::now() - start).wall);
    }
}

void relayOutOneEvent(benchmark::State& state)
{
    TimelineList& shared = timelineList();
    EventListModel& list = shared.list;
    std::mt19937 random(1815);
    for (auto _ : state) {
        const int position = 1 + static_cast<int>(random() % static_cast<unsigned>(list.count()));
        HistoryEvent changed = list.eventAt(position);
        const int year = 1000 + static_cast<int>(random() % 1021);
        changed.setText(HistoryEvent::StartDate, dateText(random, year));
        changed.setText(HistoryEvent::EndDate,
                        dateText(random, year + static_cast<int>(random() % 20)));
        const int to = 1 + static_cast<int>(random() % static_cast<unsigned>(list.count()));
        const Moment start = Moment::now();
        list.replaceEvent(position, std::move(changed));
        list.moveEvent(position, to);
        benchmark::DoNotOptimize(shared.tracker.index().laneCount());
        const Elapsed took = Moment::now() - start;
        state.SetIterationTime(took.wall);
        noteTargetRatio("timeline_relayout_cpu_ms", took.cpu * 1e3);
    }
    state.counters["lanes"] = shared.tracker.index().laneCount();
}

void paintFrame(benchmark::State& state, bool decade)
{
    TimelineList& shared = timelineList();
    const TimelineIndex& index = shared.tracker.index();
    const TimelineStyle style(QApplication::font(), QApplication::palette());
    const TimelinePainter painter(index, shared.list, style);
    QImage image(1920, 1080, QImage::Format_RGB32);
    TimelineFrame frame;
    frame.size = image.size();
    if (decade) {
        frame.scale = {double(dayNumberOf(1500, 1, 1)),
                       (dayNumberOf(1510, 1, 1) - dayNumberOf(1500, 1, 1)) / 1920.0};
    } else {
        const auto extent = index.extent();
        frame.scale = {double(extent->first), (extent->second + 1.0 - extent->first) / 1920.0};
    }
    // Some way down the lanes, where they are full.
    frame.laneScroll = 10 * style.laneHeight;
    const char* key = decade ? "timeline_frame_decade_cpu_ms" : "timeline_frame_all_cpu_ms";
    for (auto _ : state) {
        const Moment start = Moment::now();
        QPainter on(&image);
        painter.paint(on, frame);
        on.end();
        const Elapsed took = Moment::now() - start;
        state.SetIterationTime(took.wall);
        noteTargetRatio(key, took.cpu * 1e3);
    }
}

// The pane over the shared list, shown off screen as large as a full HD screen.
class ShownPane
{
public:
    ShownPane()
        : selection_(&timelineList().list),
          pane_(timelineList().list, timelineList().list, selection_)
    {
        pane_.resize(1920, 1080);
        pane_.show();
        if (!QTest::qWaitForWindowExposed(&pane_))
            throw std::runtime_error("the timeline was not shown");
        pane_.showAll();
        QCoreApplication::processEvents();
    }
    TimelineView& pane() { return pane_; }

private:
    QItemSelectionModel selection_;
    TimelineView pane_;
};

void stepPane(benchmark::State& state)
{
    ShownPane shown;
    TimelineView& pane = shown.pane();
    int step = 0;
    for (auto _ : state) {
        QCoreApplication::processEvents();
        const Moment start = Moment::now();
        // Zoom in four times, pan four times, zoom out four times, pan back.
        switch (step++ % 16 / 4) {
        case 0:
            pane.zoomBy(1.5, 960);
            break;
        case 1:
            pane.panBy(240);
            break;
        case 2:
            pane.zoomBy(1 / 1.5, 960);
            break;
        default:
            pane.panBy(-240);
            break;
        }
        pane.viewport()->repaint();
        const Elapsed took = Moment::now() - start;
        state.SetIterationTime(took.wall);
        noteTargetRatio("timeline_step_cpu_ms", took.cpu * 1e3);
        noteTargetRatio("timeline_step_ms", took.wall * 1e3);
    }
}

} // namespace

void registerTimelineBenchmarks()
{
    benchmark::RegisterBenchmark("timeline_lane_layout", layOutLanes)
        ->UseManualTime()
        ->MinTime(2.0)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("timeline_index_build", buildIndex)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("timeline_relayout", relayOutOneEvent)
        ->UseManualTime()
        ->MinTime(2.0)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("timeline_frame/all", paintFrame, false)
        ->UseManualTime()
        ->MinTime(2.0)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("timeline_frame/decade", paintFrame, true)
        ->UseManualTime()
        ->MinTime(2.0)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("timeline_step", stepPane)
        ->UseManualTime()
        ->MinTime(2.0)
        ->Unit(benchmark::kMillisecond);
}
