// What the user does most on the real main window with a full list (loaded_window.h), each timed
// until the window has painted what it changed.
//
// "list_edits" sorts the list by title, then takes one round of steps after another: Accept of a
// changed title, Add (Accept of a new event), Delete of it, Undo and Redo. Its time is the mean
// per step; the counters give each step's milliseconds (<step>_ms).
// "find_first_letter" opens the file anew, lets the window idle as a user pauses before typing,
// then types the first letter into the find bar; "find_next_letter" types a second letter after
// the first, the texts already read.
// "timeline_show" is F8 until the pane has drawn its marks; it is hidden again between rounds.
// "open_with_timeline" is File, Open of the full file until the list and the pane have drawn.
#include "edit_panel.h"
#include "find_bar.h"
#include "loaded_window.h"
#include "timeline_commands.h"
#include "timeline_view.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <functional>
#include <string>

namespace {

struct Step
{
    const char* name;
    // Prepares the step, untimed.
    std::function<void(LoadedWindow&, int round)> prepare;
    // Takes it: false when it could not.
    std::function<bool(LoadedWindow&)> take;
};

bool clickAccept(LoadedWindow& window)
{
    window.platform().messages.clear();
    window.form().panel().Accept->click();
    return window.platform().messages.isEmpty();
}

const Step kSteps[] = {
    {"accept",
     [](LoadedWindow& window, int) {
         window.clickRow(kEventCount / 2);
         QLineEdit* title = window.form().panel().TitleEd;
         const QString again = QStringLiteral(" again");
         title->setText(title->text().endsWith(again) ? title->text().chopped(again.size())
                                                      : title->text() + again);
     },
     clickAccept},
    {"add",
     [](LoadedWindow& window, int round) {
         window.trigger("mnuAddHistEvent");
         EditPanel& panel = window.form().panel();
         panel.TitleEd->setText(QStringLiteral("Added %1").arg(round));
         panel.StartDateEd->setText(QStringLiteral("1850"));
     },
     clickAccept},
    // The event just added is the one shown: Delete takes it away again.
    {"delete", [](LoadedWindow&, int) {},
     [](LoadedWindow& window) {
         window.trigger("mnuDelHistEvent");
         return window.form().list().count() == kEventCount;
     }},
    {"undo", [](LoadedWindow&, int) {},
     [](LoadedWindow& window) {
         window.trigger("mnuUndo");
         return window.form().list().count() == kEventCount + 1;
     }},
    {"redo", [](LoadedWindow&, int) {},
     [](LoadedWindow& window) {
         window.trigger("mnuRedo");
         return window.form().list().count() == kEventCount;
     }},
};

void editList(benchmark::State& state)
{
    LoadedWindow window;
    window.clickHeading(1);
    Elapsed perStep[std::size(kSteps)];
    int round = 0;
    for (auto _ : state) {
        Elapsed all;
        for (std::size_t which = 0; which < std::size(kSteps); ++which) {
            const Step& step = kSteps[which];
            step.prepare(window, round);
            LoadedWindow::settle();
            const auto took = window.timeUntilListPainted([&] { return step.take(window); });
            if (!took) {
                state.SkipWithError((std::string(step.name) + " did not take its step").c_str());
                return;
            }
            perStep[which] += *took;
            all += *took;
            noteTargetRatio(std::string("list_edit_ms/") + step.name, took->wall * 1e3);
        }
        state.SetIterationTime(all.wall / std::size(kSteps));
        ++round;
    }
    for (std::size_t which = 0; which < std::size(kSteps); ++which)
        state.counters[std::string(kSteps[which].name) + "_ms"] = perIteration(perStep[which].wall);
}

bool typeIntoFindBar(LoadedWindow& window, Qt::Key letter)
{
    QTest::keyClick(window.form().findBar().FindEd, letter);
    return true;
}

void typeFirstLetter(benchmark::State& state)
{
    LoadedWindow window;
    for (auto _ : state) {
        window.form().findBar().clearAndHide();
        window.openAgain();
        window.trigger("mnuFind");
        // A user takes a moment before the first key.
        QTest::qWait(1000);
        const auto took =
            window.timeUntilListPainted([&] { return typeIntoFindBar(window, Qt::Key_E); });
        if (!took) {
            state.SkipWithError("the list did not paint after the first letter");
            return;
        }
        state.SetIterationTime(took->wall);
        noteTargetRatio("find_letter_ms/first", took->wall * 1e3);
    }
}

void typeNextLetter(benchmark::State& state)
{
    LoadedWindow window;
    window.trigger("mnuFind");
    QLineEdit* find = window.form().findBar().FindEd;
    for (auto _ : state) {
        find->clear();
        typeIntoFindBar(window, Qt::Key_E);
        LoadedWindow::settle();
        const auto took =
            window.timeUntilListPainted([&] { return typeIntoFindBar(window, Qt::Key_N); });
        if (!took) {
            state.SkipWithError("the list did not paint after the next letter");
            return;
        }
        state.SetIterationTime(took->wall);
        noteTargetRatio("find_letter_ms/next", took->wall * 1e3);
    }
}

void showTimeline(benchmark::State& state)
{
    LoadedWindow window;
    QAction* show = window.form().timeline().showAction();
    for (auto _ : state) {
        if (show->isChecked())
            show->trigger();
        LoadedWindow::settle();
        const auto took = window.timeUntilPainted(*window.form().timeline().view().viewport(), [&] {
            show->trigger();
            return show->isChecked();
        });
        if (!took) {
            state.SkipWithError("the timeline did not draw");
            return;
        }
        state.SetIterationTime(took->wall);
        noteTargetRatio("timeline_show_ms", took->wall * 1e3);
    }
}

void openWithTimeline(benchmark::State& state)
{
    LoadedWindow window(true);
    for (auto _ : state) {
        LoadedWindow::settle();
        const PaintCounter list(*window.form().ListView1->viewport());
        const auto took = window.timeUntilPainted(*window.form().timeline().view().viewport(), [&] {
            window.openAgain();
            return window.form().list().count() == kEventCount;
        });
        if (!took || list.count() == 0) {
            state.SkipWithError("the window did not draw the file opened");
            return;
        }
        state.SetIterationTime(took->wall);
        noteTargetRatio("open_with_timeline_ms", took->wall * 1e3);
    }
}

} // namespace

void registerWindowActionBenchmarks()
{
    benchmark::RegisterBenchmark("list_edits", editList)
        ->UseManualTime()
        ->MinTime(2.0)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("find_first_letter", typeFirstLetter)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("find_next_letter", typeNextLetter)
        ->UseManualTime()
        ->MinTime(2.0)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("timeline_show", showTimeline)
        ->UseManualTime()
        ->MinTime(2.0)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("open_with_timeline", openWithTimeline)
        ->UseManualTime()
        ->Iterations(10)
        ->Unit(benchmark::kMillisecond);
}
