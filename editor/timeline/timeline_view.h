// The timeline pane: the events the list shows, drawn along an axis of time, a view of the list
// model and nothing more. It shares the list view's selection model: a click on a mark, or a step
// with Left and Right, makes that event the list's current row, and the list's current row is the
// mark highlighted. Ctrl+wheel or a pinch zooms around the pointer, the wheel and a drag move
// the view; the view never moves by itself when the list changes.
#pragma once

#include "timeline_painter.h"
#include "timeline_tracker.h"

#include <QAbstractScrollArea>
#include <optional>

class EventListModel;
class QAbstractItemModel;
class QAction;
class QItemSelectionModel;

class TimelineView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // `selection` is the list view's, over `viewModel`, the model the list view shows.
    TimelineView(const EventListModel& list, const QAbstractItemModel& viewModel,
                 QItemSelectionModel& selection, QWidget* parent = nullptr);
    ~TimelineView() override;

    TimelineTracker& tracker() { return tracker_; }
    const TimelineStyle& timelineStyle() const { return *style_; }

    // The days in view, and the scale.
    double firstVisibleDay();
    double lastVisibleDay();
    double daysPerPixel();
    // Shows these days across the pane's width, as near as the zoom's limits allow.
    void showDays(double firstDay, double lastDay);
    // The days of every mark, with a margin; "show all" shows them.
    std::pair<double, double> allDays();
    void showAll();
    // Zooms in (a factor above 1) or out, keeping the day under `anchorX` in its place.
    void zoomBy(double factor, double anchorX);
    void zoomToSelection();
    void panBy(double pixels);
    // Makes the event next in time after (1) or before (-1) the selected one the current row.
    void stepInTime(int step);

    // The drawing as the pane shows it now.
    TimelineFrame frame();
    TimelinePainter painter();
    // Where the mark of the event at a list position (from 1) stands in the viewport.
    std::optional<QRectF> markRectOfPosition(int position);
    // The selected event's title and dates, as its accessible name reads them.
    QString selectedDescription();

    QAction* zoomInAction() const { return zoomIn_; }
    QAction* zoomOutAction() const { return zoomOut_; }
    QAction* showAllAction() const { return showAll_; }
    QAction* zoomToSelectionAction() const { return zoomToSelection_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Double-click or Enter on the selected event: to be edited.
    void activated(const QModelIndex& viewIndex);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void createActions();
    void listReplaced();
    void indexChanged();
    void scheduleRefresh();
    void selectionMoved();
    void fitIfPending();
    std::optional<TimelineIndex::EntryIndex> selectedEntry();
    void choose(TimelineIndex::EntryIndex entry);
    void reveal(TimelineIndex::EntryIndex entry);
    void setScale(double firstDay, double daysPerPixel);
    void updateScrollBars();
    // The height the lanes are shown in.
    double lanesRoom();
    void showToolTip(const QPoint& at, const QPoint& globalAt);
    void describeSelection();
    QString describe(TimelineIndex::EntryIndex entry);

    const EventListModel& list_;
    QItemSelectionModel& selection_;
    TimelineTracker tracker_;
    std::unique_ptr<TimelineStyle> style_;
    TimelineScale scale_;
    bool fitPending_ = true;
    // The view shows all events as "show all" placed them, not moved or zoomed since.
    bool showingAll_ = false;
    bool updatingScrollBars_ = false;
    bool refreshPending_ = false;
    // The horizontal scroll bar counts this many pixels per step, so that its range fits.
    double pixelsPerScrollStep_ = 1;
    double worldFirst_ = 0;
    // Changes of the rows: a selection that comes with one (a row removed) is no reason to move.
    quint64 rowChanges_ = 0;
    QPoint pressAt_;
    QPoint lastDragAt_;
    bool dragging_ = false;
    bool doubleClicked_ = false;
    QAction* zoomIn_ = nullptr;
    QAction* zoomOut_ = nullptr;
    QAction* showAll_ = nullptr;
    QAction* zoomToSelection_ = nullptr;
};
