// Accept on the real main window (offscreen, not shown) with a list of a few hundred events: an
// event shown for changing, new dates typed in the forms users type, and Accept, which checks
// them, stores the event and sorts the list again.
//
// "accept_edit" times Accept_Click alone; loading the event and typing happen outside the timing.
#include "bench_support.h"
#include "edit_panel.h"
#include "event_editing.h"
#include "event_selection_model.h"
#include "form1.h"
#include "scripted_platform_services.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <random>
#include <stdexcept>

namespace {

constexpr int kListSize = 500;

// Start and end dates as users type them: the locale's forms and the display form.
const char* const kTypedDates[][2] = {
    {"15 June 1850", "16 June 1850"}, {"Jun 1850", "1851"}, {"1850", ""},
    {"6/15/1850", "7/1/1850"},        {"1850-06-15", ""},   {"15 Mar 44", "Mar 44"},
};

class AcceptWindow
{
public:
    AcceptWindow()
    {
        std::mt19937 random(1850);
        form_.editing().PendingEditPrompt();
        for (int event = 0; event < kListSize; ++event) {
            form_.editing().mnuAddHistEvent_Click();
            EditPanel& panel = form_.panel();
            panel.TitleEd->setText(QString::fromStdString(proseOfLength(30, random() % 1000)));
            panel.StartDateEd->setText(QString::number(1000 + random() % 1000));
            panel.PlaceEd->setText(QString::fromStdString(proseOfLength(20, random() % 1000)));
            if (!form_.editing().Accept_Click())
                throw std::runtime_error("the accept benchmark's list could not be built");
        }
        if (form_.list().count() != kListSize || !platform_.messages.isEmpty())
            throw std::runtime_error("the accept benchmark's list is not whole");
    }

    // Shows the event at a list position for changing, as a click on its row does, and types
    // the dates into their boxes.
    void typeDates(int position, const char* start, const char* end)
    {
        QTreeView* view = form_.ListView1;
        form_.selection().setCurrentIndex(view->model()->index(position - 1, 0),
                                          QItemSelectionModel::ClearAndSelect |
                                              QItemSelectionModel::Rows);
        form_.panel().StartDateEd->setText(QString::fromLatin1(start));
        form_.panel().EndDateEd->setText(QString::fromLatin1(end));
    }

    bool accept() { return form_.editing().Accept_Click() && platform_.messages.isEmpty(); }

private:
    ScriptedPlatformServices platform_{QString::fromStdString(benchFolder().file(""))};
    Form1 form_{platform_};
};

void acceptEdit(benchmark::State& state)
{
    AcceptWindow window;
    std::size_t round = 0;
    for (auto _ : state) {
        const auto& dates = kTypedDates[round % std::size(kTypedDates)];
        window.typeDates(static_cast<int>(round * 7919 % kListSize) + 1, dates[0], dates[1]);
        ++round;
        const auto accepted = timeOf([&] { return window.accept(); });
        if (!accepted) {
            state.SkipWithError("Accept refused a date or did not store the event");
            return;
        }
        state.SetIterationTime(accepted->wall);
    }
}

} // namespace

void registerAcceptBenchmarks()
{
    benchmark::RegisterBenchmark("accept_edit", acceptEdit)
        ->UseManualTime()
        ->MinTime(2.0)
        ->Unit(benchmark::kMicrosecond);
}
