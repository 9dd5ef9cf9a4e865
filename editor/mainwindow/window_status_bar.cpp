/*
 * Builds the three labels of the status bar: panel 1, which stretches, then the permanent event
 * count and the permanent scan count, which starts hidden. The event count is recounted from the
 * list model whenever rows are inserted or removed, or the model is reset. Notes and length-limit
 * messages go through showMessage, so they cover panel 1 only until their timeout.
 */
#include "window_status_bar.h"

#include "event_list_model.h"

#include <QLabel>
#include <QLocale>
#include <QStatusBar>

namespace {
constexpr int kNoteMilliseconds = 15000;
constexpr int kLimitMessageMilliseconds = 5000;
} // namespace

WindowStatusBar::WindowStatusBar(QStatusBar& bar, const EventListModel& list)
    : QObject(&bar), bar_(bar), list_(list)
{
    panel1_ = new QLabel(&bar_);
    panel1_->setObjectName(QStringLiteral("StatusBar1Panel1"));
    bar_.setObjectName(QStringLiteral("StatusBar1"));
    bar_.addWidget(panel1_, 1);
    eventCount_ = new QLabel(&bar_);
    eventCount_->setObjectName(QStringLiteral("eventCount"));
    bar_.addPermanentWidget(eventCount_);
    // Recounts the whole list on each signal instead of adding or subtracting the changed rows.
    for (const auto rowsChanged : {&EventListModel::rowsInserted, &EventListModel::rowsRemoved})
        connect(&list_, rowsChanged, this, &WindowStatusBar::showEventCount);
    connect(&list_, &EventListModel::modelReset, this, &WindowStatusBar::showEventCount);
    scanCount_ = new QLabel(&bar_);
    scanCount_->setObjectName(QStringLiteral("ScanCount"));
    scanCount_->hide();
    bar_.addPermanentWidget(scanCount_);
    // Sets the first count, because no signal fires for the rows the model already holds.
    showEventCount();
}

QString WindowStatusBar::text() const
{
    return panel1_->text();
}

void WindowStatusBar::setText(const QString& text)
{
    panel1_->setText(text);
}

void WindowStatusBar::showNote(const QString& text)
{
    bar_.showMessage(text, kNoteMilliseconds);
}

void WindowStatusBar::showLengthLimit(int limit)
{
    bar_.showMessage(
        QStringLiteral("A history file keeps at most %1 characters of each text.").arg(limit),
        kLimitMessageMilliseconds);
}

void WindowStatusBar::showEventCount()
{
    const int count = list_.count();
    // One gives "1 event". Other counts use the locale's digit grouping, so 0 gives "0 events" and
    // 1234 gives "1,234 events" in an English locale.
    eventCount_->setText(count == 1 ? QStringLiteral("1 event")
                                    : QLocale().toString(count) + QStringLiteral(" events"));
}

QString WindowStatusBar::eventCountText() const
{
    return eventCount_->text();
}
