// The main window's status bar: panel 1 with what the editor is doing, passing notes over it,
// the number of events in the list, and while a scan runs the number of files it found.
#pragma once

#include <QObject>

class EventListModel;
class QLabel;
class QStatusBar;

class WindowStatusBar : public QObject
{
    Q_OBJECT

public:
    WindowStatusBar(QStatusBar& bar, const EventListModel& list);

    QString text() const;
    void setText(const QString& text);
    // Shown over panel 1 for a while.
    void showNote(const QString& text);
    // Why typing in a box stopped at its length limit.
    void showLengthLimit(int limit);
    QString eventCountText() const;
    // Beside the folder a scan walks: how many files it found so far.
    QLabel& scanCount() { return *scanCount_; }

private:
    void showEventCount();

    QStatusBar& bar_;
    const EventListModel& list_;
    QLabel* panel1_ = nullptr;
    QLabel* eventCount_ = nullptr;
    QLabel* scanCount_ = nullptr;
};
