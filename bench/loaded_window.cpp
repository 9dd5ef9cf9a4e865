/*
 * Writes one history file of everyday events per run and opens it in the real main window, sized
 * as a full HD screen, with scripted dialog answers and a middle row selected. The window's
 * members share one scripted platform, which answers the file dialog and collects any messages
 * shown. A paint counter filters a widget's events, so an action can be timed until that widget
 * has painted again.
 */
#include "loaded_window.h"

#include "event_editing.h"
#include "timeline_commands.h"
#include "timeline_view.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <random>
#include <stdexcept>

namespace {

// An event with texts of everyday length cut from prose at random places, kept in `texts`, and
// random dates.
EventFields everydayEvent(std::mt19937& random, std::vector<std::string>& texts)
{
    // Inclusive range drawn by modulo: between(1, 12) is 1 + random() % 12, so from 1 to 12.
    const auto between = [&random](int32_t low, int32_t high) {
        return low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low + 1));
    };
    const auto prose = [&](std::size_t nominal) {
        // From three quarters to five quarters of the nominal length: for a nominal 40, from 30 to
        // 50 characters.
        const auto length = static_cast<std::size_t>(
            between(static_cast<int32_t>(nominal * 3 / 4), static_cast<int32_t>(nominal * 5 / 4)));
        return proseOfLength(length, static_cast<std::size_t>(between(0, 1000)));
    };
    // The returned fields point into these strings, so they stay valid only until the next call
    // replaces `texts`; the fifth text is empty.
    texts = {prose(kRealistic.title), prose(kRealistic.place), prose(kRealistic.notes),
             prose(kRealistic.source), std::string()};
    // The end shares the start's year, plus 0 to 5 years, and its day is 0.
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
    const std::string path = benchFolder().file("everyday.hst");
    // A fixed seed, so every run writes the same events.
    std::mt19937 random(1066);
    std::vector<std::string> texts;
    // Writing and closing must both succeed, or the benchmarks cannot run at all.
    if (!writeEventsUntilClose(path, [&](int32_t) { return everydayEvent(random, texts); }) ||
        close_ChronelOut() != 0)
        throw std::runtime_error("cannot write the window benchmarks' file");
    return path;
}

} // namespace

const std::string& everydayHistoryFile()
{
    // A function-local static, so the file is written on the first call only; if writing throws,
    // the next call tries again.
    static const std::string path = writeEverydayFile();
    return path;
}

PaintCounter::PaintCounter(QWidget& widget)
{
    widget.installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        ++count_;
    // False lets the paint reach the widget; the filter only counts.
    return false;
}

LoadedWindow::LoadedWindow(bool timelineShown)
    : platform_(QString::fromStdString(benchFolder().file("")))
{
    form_.resize(1920, 1050);
    form_.show();
    form_.activateWindow();
    if (!QTest::qWaitForWindowExposed(&form_))
        throw std::runtime_error("the main window was not shown");
    // Triggers only when the state differs, since the action toggles the pane.
    if (form_.timeline().showAction()->isChecked() != timelineShown)
        form_.timeline().showAction()->trigger();
    openAgain();
    // A full list and no message shown are the only sign that the load worked.
    if (form_.list().count() != kEventCount || !platform_.messages.isEmpty())
        throw std::runtime_error("cannot load the window benchmarks' file");
    clickRow(kEventCount / 2);
    settle();
}

std::optional<Elapsed> LoadedWindow::timeUntilPainted(QWidget& widget,
                                                      const std::function<bool()>& action)
{
    // Installed before the action runs, so paints caused by the action are counted.
    const PaintCounter paints(widget);
    return timeOf([&] {
        if (!action())
            return false;
        QElapsedTimer waited;
        waited.start();
        // Waits in slices of up to 50 ms, at most 5 seconds in all.
        while (paints.count() == 0 && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return paints.count() != 0;
    });
}

std::optional<Elapsed> LoadedWindow::timeUntilListPainted(const std::function<bool()>& action)
{
    return timeUntilPainted(*form_.ListView1->viewport(), action);
}

void LoadedWindow::openAgain()
{
    platform_.fileDialogAnswers.enqueue(QString::fromStdString(everydayHistoryFile()));
    trigger("mnuOpen");
}

void LoadedWindow::clickHeading(int heading)
{
    QHeaderView* header = form_.ListView1->header();
    // Headings count from 1, header sections from 0.
    const int section = heading - 1;
    const QPoint centre(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

void LoadedWindow::clickRow(int position)
{
    QTreeView* view = form_.ListView1;
    const QModelIndex row = view->model()->index(position - 1, 0);
    // Scrolls first, so the row's rectangle lies in the viewport and the click lands on it.
    view->scrollTo(row);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
}

void LoadedWindow::trigger(const char* action)
{
    // Looks the action up by its object name.
    form_.findChild<QAction*>(QLatin1StringView(action))->trigger();
}

void LoadedWindow::settle(int milliseconds)
{
    // Runs events for at most this many milliseconds.
    QCoreApplication::processEvents(QEventLoop::AllEvents, milliseconds);
}
