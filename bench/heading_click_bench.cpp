// A click on a column heading of the real main window, shown on the offscreen platform as large
// as on a full HD screen with a full history file (65,535 events of everyday texts in no particular
// order) loaded and one row selected, until the list has painted its rows again in the new order.
//
// "heading_click" clicks the Title, Start Date and Place headings in turn, each click sorting by
// a new column; one round is the three clicks. Its time is the mean per click; the counters give
// each heading's wall and CPU milliseconds per click (<heading>_ms, <heading>_cpu_ms).
#include "bench_support.h"
#include "chronel_library.h"
#include "event_editing.h"
#include "form1.h"
#include "history_file.h"
#include "scripted_platform_services.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <random>
#include <stdexcept>
#include <string>

namespace {

// An event with texts of everyday length cut from prose at random places, kept in `texts`, and
// random dates.
EventFields everydayEvent(std::mt19937& random, std::vector<std::string>& texts)
{
    const auto between = [&random](int32_t low, int32_t high) {
        return low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low + 1));
    };
    const auto prose = [&](std::size_t nominal) {
        const auto length = static_cast<std::size_t>(
            between(static_cast<int32_t>(nominal * 3 / 4), static_cast<int32_t>(nominal * 5 / 4)));
        return proseOfLength(length, static_cast<std::size_t>(between(0, 1000)));
    };
    texts = {prose(kRealistic.title), prose(kRealistic.place), prose(kRealistic.notes),
             prose(kRealistic.source), std::string()};
    const int32_t year = between(1000, 2020);
    return {texts[0].data(),
            texts[1].data(),
            texts[2].data(),
            texts[3].data(),
            texts[4].data(),
            {year, between(1, 12), between(1, 28)},
            {year + between(0, 5), between(1, 12), 0}};
}

std::string writeEverydayFile()
{
    const std::string path = benchFolder().file("heading-click.hst");
    std::mt19937 random(1066);
    std::vector<std::string> texts;
    if (!writeEventsUntilClose(path, [&](int32_t) { return everydayEvent(random, texts); }) ||
        close_ChronelOut() != 0)
        throw std::runtime_error("cannot write the heading click benchmark file");
    return path;
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }

    int count() const { return count_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count_;
        return false;
    }

private:
    int count_ = 0;
};

// The real window with the file loaded through the library, shown as large as on a full HD
// screen, a row selected.
class LoadedWindow
{
public:
    LoadedWindow()
    {
        form_.resize(1920, 1050);
        form_.show();
        form_.activateWindow();
        if (!QTest::qWaitForWindowExposed(&form_))
            throw std::runtime_error("the main window was not shown");
        form_.editing().PendingEditPrompt();
        if (!LoadHistoryFile(document_, QString::fromStdString(writeEverydayFile())) ||
            form_.list().count() != kEventCount || !platform_.messages.isEmpty())
            throw std::runtime_error("cannot load the heading click benchmark file");
        clickRow(kEventCount / 2);
        settle();
    }

    // Clicks a heading (counting from 1) and waits until the list has painted; false when it
    // has not within a few seconds.
    bool clickHeadingUntilPainted(int heading)
    {
        const int paintsBefore = paints_.count();
        QHeaderView* header = form_.ListView1->header();
        const int section = heading - 1;
        const QPoint centre(header->sectionViewportPosition(section) +
                                header->sectionSize(section) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.start(5000);
        while (paints_.count() == paintsBefore && deadline.isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return paints_.count() != paintsBefore;
    }

    // Lets every pending event run, so that nothing left over from one click falls on the next.
    static void settle() { QCoreApplication::processEvents(QEventLoop::AllEvents, 100); }

private:
    void clickRow(int position)
    {
        QTreeView* view = form_.ListView1;
        const QModelIndex row = view->model()->index(position - 1, 0);
        view->scrollTo(row);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
    }

    ScriptedPlatformServices platform_{QString::fromStdString(benchFolder().file(""))};
    Form1 form_{platform_};
    ChronelLibrary library_{platform_};
    DocumentContext document_{form_.list(), form_.state(), form_, platform_, library_};
    PaintCounter paints_{*form_.ListView1->viewport()};
};

struct Heading
{
    const char* name;
    int heading;
};

constexpr Heading kHeadings[] = {{"title", 1}, {"date", 2}, {"place", 4}};

void clickHeadings(benchmark::State& state)
{
    LoadedWindow window;
    Elapsed perHeading[std::size(kHeadings)];
    for (auto _ : state) {
        Elapsed round;
        for (std::size_t which = 0; which < std::size(kHeadings); ++which) {
            LoadedWindow::settle();
            const auto clicked =
                timeOf([&] { return window.clickHeadingUntilPainted(kHeadings[which].heading); });
            if (!clicked) {
                state.SkipWithError("the list did not paint after a heading click");
                return;
            }
            perHeading[which] += *clicked;
            round += *clicked;
            noteTargetRatio("heading_click_cpu_ms", clicked->cpu * 1e3);
            noteTargetRatio("heading_click_ms", clicked->wall * 1e3);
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
