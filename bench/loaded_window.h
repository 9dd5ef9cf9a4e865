// The real main window with a full history file (65,535 events of everyday texts in no particular
// order) loaded through the library, shown on the offscreen platform as large as on a full HD
// screen, and what the user does to it, each timed until the window has painted what it changed.
#pragma once

#include "bench_support.h"
#include "chronel_library.h"
#include "form1.h"
#include "history_file.h"
#include "scripted_platform_services.h"

#include <QObject>
#include <functional>
#include <optional>
#include <string>

class QWidget;

// The history file of the window benchmarks, written once per run.
const std::string& everydayHistoryFile();

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget& widget);
    int count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int count_ = 0;
};

class LoadedWindow
{
public:
    // Loaded, a row in the middle selected; with the timeline pane shown when asked.
    explicit LoadedWindow(bool timelineShown = false);

    Form1& form() { return form_; }
    ScriptedPlatformServices& platform() { return platform_; }

    // Runs `action`, then the event loop until `widget` has painted; the time it all took, or
    // nothing when the action failed or no paint came within a few seconds.
    std::optional<Elapsed> timeUntilPainted(QWidget& widget, const std::function<bool()>& action);
    // The same for the list's rows.
    std::optional<Elapsed> timeUntilListPainted(const std::function<bool()>& action);

    // Opens the file again through File, Open, the dialog answered with its path.
    void openAgain();
    // Clicks a heading (counting from 1).
    void clickHeading(int heading);
    // Clicks a row (counting from 1), which shows its event in the edit panel.
    void clickRow(int position);
    // Triggers a menu entry by its name.
    void trigger(const char* action);

    // Lets every pending event run, so that nothing left over from one step falls on the next.
    static void settle(int milliseconds = 100);

private:
    ScriptedPlatformServices platform_;
    Form1 form_{platform_};
    ChronelLibrary library_{platform_};
    DocumentContext document_{form_.list(), form_.state(), form_, platform_, library_};
};
