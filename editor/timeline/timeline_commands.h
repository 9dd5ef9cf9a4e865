// The timeline's commands: showing and hiding the pane (remembered in the settings), writing it
// as a picture and printing it. The main window places the pane and the entries.
#pragma once

#include "timeline_picture_dialog.h"

#include <QObject>
#include <QPointer>

class EventListModel;
class PlatformServices;
class QAbstractItemModel;
class QAction;
class QItemSelectionModel;
class QWidget;
class TimelineView;

class TimelineCommands : public QObject
{
    Q_OBJECT

public:
    TimelineCommands(const EventListModel& list, const QAbstractItemModel& viewModel,
                     QItemSelectionModel& selection, PlatformServices& platform, QWidget* window);

    TimelineView& view() { return *view_; }
    // View, "Timeline" (F8): checked while the pane is shown.
    QAction* showAction() const { return show_; }
    // File, Export, "Timeline Picture...".
    QAction* exportAction() const { return export_; }
    // File, "Print Timeline...".
    QAction* printAction() const { return print_; }

    void mnuTimeline_Click(bool shown);
    // Opens the picture dialog, whose Save writes the picture.
    void mnuExportTimeline_Click();
    void mnuPrintTimeline_Click();
    // The dialog while it is open.
    TimelinePictureDialog* pictureDialog() const { return dialog_; }
    void savePicture(const PictureOptions& options);

signals:
    void shownChanged(bool shown);

private:
    bool hasDatedEvents(const QString& refusal);
    std::pair<double, double> daysOf(bool wholeList);

    const EventListModel& list_;
    PlatformServices& platform_;
    QWidget* window_;
    TimelineView* view_;
    QAction* show_;
    QAction* export_;
    QAction* print_;
    QPointer<TimelinePictureDialog> dialog_;
};
