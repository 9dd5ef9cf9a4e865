/*
 * Shows the timeline in a scroll area. The horizontal scroll bar moves through days, held in
 * scale_ as a first day and days per pixel, and the vertical one moves through lanes in pixels.
 * The tracker keeps the index in step with the list. Each drawing, hit test or mark lookup uses a
 * TimelinePainter made afresh from that index and style_. Fitting the whole list waits in
 * fitPending_ until the viewport has a width, and readers of the scale call fitIfPending first.
 * Selection is shared with the list through the QItemSelectionModel: choose sets the list's
 * current row, and reveal scrolls to the event's mark. Scroll-bar and accessible-name updates are
 * batched into one queued refresh.
 */
#include "timeline_view.h"

#include "event_list_model.h"

#include <QAction>
#include <QApplication>
#include <QGestureEvent>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The closest zoom shows a day this many pixels wide.
constexpr double kLeastDaysPerPixel = 1.0 / 200;
// Days shown when the list has no dated events: the twentieth century.
const DayNumber kDefaultFirstDay = dayNumberOf(1900, 1, 1);
const DayNumber kDefaultLastDay = dayNumberOf(2000, 12, 31);
// Each Zoom In divides the days per pixel by this factor, and each Zoom Out multiplies by it.
constexpr double kZoomStep = 1.5;
// The scroll bar's range stays well inside an int.
constexpr double kMostScrollSteps = 1e9;

// The dates come from sub-items 1 and 2. The start stands alone when the end is empty or equal to
// it, "until" the end is used when only the end is given, and otherwise the text reads "start to
// end". The title stands alone when there are no dates.
QString titleAndDates(const EventListModel& list, int position)
{
    const QString start = list.subItem(position, 1).trimmed();
    const QString end = list.subItem(position, 2).trimmed();
    QString dates = start;
    if (!end.isEmpty() && end != start) {
        dates = start.isEmpty() ? QString(QStringLiteral("until ") + end)
                                : QString(start + QStringLiteral(" to ") + end);
    }
    const QString title = list.title(position);
    return dates.isEmpty() ? title : title + QStringLiteral(", ") + dates;
}

} // namespace

TimelineView::TimelineView(const EventListModel& list, const QAbstractItemModel& viewModel,
                           QItemSelectionModel& selection, QWidget* parent)
    : QAbstractScrollArea(parent), list_(list), selection_(selection), tracker_(list, viewModel),
      style_(std::make_unique<TimelineStyle>(font(), palette()))
{
    setObjectName(QStringLiteral("timeline"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Moves then arrive only with a button held, which is all mouseMoveEvent uses.
    viewport()->setMouseTracking(false);
    viewport()->grabGesture(Qt::PinchGesture);
    // The actions added below also make up the context menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    createActions();
    setAccessibleDescription(
        QStringLiteral("Timeline of the events the list shows. Left and Right select the previous "
                       "or next event in time; plus and minus zoom; Home shows all."));

    connect(&tracker_, &TimelineTracker::changed, this, &TimelineView::indexChanged);
    connect(&tracker_, &TimelineTracker::listReplaced, this, &TimelineView::listReplaced);
    // Row changes in either model are counted, so selectionMoved can tell whether rows came or
    // went before its delayed reveal.
    for (const QAbstractItemModel* model :
         {static_cast<const QAbstractItemModel*>(&list), &viewModel}) {
        const auto rowsChanged = [this] { ++rowChanges_; };
        connect(model, &QAbstractItemModel::rowsInserted, this, rowsChanged);
        connect(model, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
        connect(model, &QAbstractItemModel::rowsMoved, this, rowsChanged);
        connect(model, &QAbstractItemModel::layoutChanged, this, rowsChanged);
        connect(model, &QAbstractItemModel::modelReset, this, rowsChanged);
    }
    connect(&selection_, &QItemSelectionModel::selectionChanged, this,
            &TimelineView::selectionMoved);
    connect(&selection_, &QItemSelectionModel::currentChanged, this,
            [this] { viewport()->update(); });
    describeSelection();
}

TimelineView::~TimelineView() = default;

void TimelineView::createActions()
{
    // Shortcuts act only while the timeline or a child of it has focus.
    const auto add = [this](const QString& text, const char* name, QList<QKeySequence> keys,
                            auto command) {
        auto* action = new QAction(text, this);
        action->setObjectName(QLatin1StringView(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, command);
        addAction(action);
        return action;
    };
    zoomIn_ = add(QStringLiteral("Zoom In"), "timelineZoomIn",
                  {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal), QKeySequence::ZoomIn},
                  [this] { zoomBy(kZoomStep, viewport()->width() / 2.0); });
    zoomOut_ = add(QStringLiteral("Zoom Out"), "timelineZoomOut",
                   {QKeySequence(Qt::Key_Minus), QKeySequence::ZoomOut},
                   [this] { zoomBy(1 / kZoomStep, viewport()->width() / 2.0); });
    showAll_ = add(QStringLiteral("Show All"), "timelineShowAll", {QKeySequence(Qt::Key_Home)},
                   [this] { showAll(); });
    zoomToSelection_ = add(QStringLiteral("Zoom to Selected Event"), "timelineZoomToSelection",
                           {QKeySequence(Qt::Key_Z)}, [this] { zoomToSelection(); });
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    addAction(separator);
}

QSize TimelineView::sizeHint() const
{
    return QSize(
        600, static_cast<int>(style_->axisHeight + 7 * style_->laneHeight + style_->noteHeight) +
                 horizontalScrollBar()->sizeHint().height() + 2 * frameWidth());
}

// The axis, a lane and the note of events without dates.
QSize TimelineView::minimumSizeHint() const
{
    return QSize(120,
                 static_cast<int>(style_->axisHeight + style_->laneHeight + style_->noteHeight) +
                     horizontalScrollBar()->sizeHint().height() + 2 * frameWidth());
}

// ---- The days in view ----

std::pair<double, double> TimelineView::allDays()
{
    // The last day adds one because a day covers up to the next day. The margin is 3% of the span
    // or 30 days, whichever is greater: days 0 to 99 give 0 to 100, a margin of 30, and -30 to
    // 130.
    const auto extent = tracker_.index().extent();
    double first = extent ? extent->first : kDefaultFirstDay;
    double last = (extent ? extent->second : kDefaultLastDay) + 1.0;
    const double margin = std::max((last - first) * 0.03, 30.0);
    return {first - margin, last + margin};
}

void TimelineView::fitIfPending()
{
    // The fit waits for a real width, which showDays and setScale would otherwise take as 1.
    if (fitPending_ && viewport()->width() > 0) {
        fitPending_ = false;
        showAll();
    }
}

double TimelineView::firstVisibleDay()
{
    fitIfPending();
    return scale_.firstDay;
}

double TimelineView::lastVisibleDay()
{
    fitIfPending();
    return scale_.day(viewport()->width());
}

double TimelineView::daysPerPixel()
{
    fitIfPending();
    return scale_.daysPerPixel;
}

void TimelineView::setScale(double firstDay, double daysPerPixel)
{
    const auto [worldFirst, worldLast] = allDays();
    const double width = std::max(viewport()->width(), 1);
    // Zooming out is bounded at four times the world's days or 3650 days, whichever is more,
    // across the width. With 160 days over 800 pixels, that allows at most 3650 / 800 ≈ 4.56 days
    // per pixel.
    const double mostDaysPerPixel = std::max((worldLast - worldFirst) * 4, 3650.0) / width;
    daysPerPixel = std::clamp(daysPerPixel, kLeastDaysPerPixel, mostDaysPerPixel);
    // At least half the view stays on the days the events cover.
    const double span = width * daysPerPixel;
    firstDay = std::clamp(firstDay, worldFirst - span / 2,
                          std::max(worldLast - span / 2, worldFirst - span / 2));
    scale_ = {firstDay, daysPerPixel};
    updateScrollBars();
    viewport()->update();
}

void TimelineView::showDays(double firstDay, double lastDay)
{
    fitPending_ = false;
    showingAll_ = false;
    const double width = std::max(viewport()->width(), 1);
    // At least one day is shown, and the centre keeps a range widened by the zoom limit centred.
    // Half a day over 200 pixels becomes a whole day at 1/200 a pixel, about the same midpoint.
    const double daysPerPixel = std::max(lastDay - firstDay, 1.0) / width;
    const double clamped = std::max(daysPerPixel, kLeastDaysPerPixel);
    const double centre = (firstDay + lastDay) / 2;
    setScale(centre - width * clamped / 2, clamped);
}

void TimelineView::showAll()
{
    const auto [first, last] = allDays();
    showDays(first, last);
    // This is set after showDays, which clears it, so a later change of width refits the whole
    // list.
    showingAll_ = true;
}

void TimelineView::zoomBy(double factor, double anchorX)
{
    fitIfPending();
    showingAll_ = false;
    // The day under anchorX stays under it. With first day 0 at 2 days per pixel, anchor 100 is
    // day 200; a factor of 2 gives 1 day per pixel and first day 100. setScale's limits may still
    // move the result.
    const double anchorDay = scale_.day(anchorX);
    const double daysPerPixel = scale_.daysPerPixel / factor;
    setScale(anchorDay - anchorX * daysPerPixel, daysPerPixel);
}

void TimelineView::zoomToSelection()
{
    const auto entry = selectedEntry();
    if (!entry)
        return;
    const TimelineIndex::Entry& event = tracker_.index().entry(*entry);
    // Events that are not in a lane have no mark to zoom to.
    if (!event.inLane())
        return;
    const double days = event.last + 1.0 - event.first;
    // A quarter of the event's length goes on each side, at least one day: days 10 to 19 get a
    // margin of 2.5 and show 7.5 to 22.5.
    const double margin = std::max(days * 0.25, 1.0);
    showDays(event.first - margin, event.last + 1.0 + margin);
    reveal(*entry);
}

void TimelineView::panBy(double pixels)
{
    fitIfPending();
    showingAll_ = false;
    // Positive pixels move toward later days.
    setScale(scale_.firstDay + pixels * scale_.daysPerPixel, scale_.daysPerPixel);
}

void TimelineView::updateScrollBars()
{
    const auto [worldFirst, worldLast] = allDays();
    const double width = viewport()->width();
    // The world grows to hold the view, wherever the view has been moved.
    worldFirst_ = std::min(worldFirst, scale_.firstDay);
    const double worldEnd = std::max(worldLast, scale_.day(width));
    const double worldPixels = (worldEnd - worldFirst_) / scale_.daysPerPixel;
    // Each scroll step is at least a pixel, and more when the world is wider than 1e9 pixels, so
    // the range fits an int: 1e10 pixels give 10 pixels a step.
    pixelsPerScrollStep_ = std::max(1.0, worldPixels / kMostScrollSteps);
    // setRange and setValue call scrollContentsBy, and this flag tells it the change came from
    // here.
    const QScopedValueRollback<bool> updating(updatingScrollBars_, true);
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, static_cast<int>((worldPixels - width) / pixelsPerScrollStep_));
    horizontal->setPageStep(static_cast<int>(width / pixelsPerScrollStep_));
    horizontal->setSingleStep(std::max(1, static_cast<int>(width / 20 / pixelsPerScrollStep_)));
    horizontal->setValue(static_cast<int>(
        std::lround((scale_.firstDay - worldFirst_) / scale_.daysPerPixel / pixelsPerScrollStep_)));

    const double lanesHeight = tracker_.index().laneCount() * style_->laneHeight;
    const double room = lanesRoom();
    QScrollBar* vertical = verticalScrollBar();
    // Vertical values are pixels of lanes scrolled past, which frame() reads straight into
    // laneScroll.
    vertical->setRange(0, std::max(0, static_cast<int>(std::ceil(lanesHeight - room))));
    vertical->setPageStep(std::max(1, static_cast<int>(room)));
    vertical->setSingleStep(static_cast<int>(style_->laneHeight));
}

double TimelineView::lanesRoom()
{
    return viewport()->height() - style_->axisHeight - painter().noteStripHeight();
}

void TimelineView::scrollContentsBy(int dx, int)
{
    if (updatingScrollBars_)
        return;
    // Only horizontal moves change the scale; vertical ones are read from the bar at the next
    // paint.
    if (dx != 0) {
        showingAll_ = false;
        scale_.firstDay = worldFirst_ + horizontalScrollBar()->value() * pixelsPerScrollStep_ *
                                            scale_.daysPerPixel;
    }
    viewport()->update();
}

// ---- Following the list ----

void TimelineView::listReplaced()
{
    // The next reader of the scale fits the new list, and the lanes start from the top.
    fitPending_ = true;
    verticalScrollBar()->setValue(0);
}

void TimelineView::indexChanged()
{
    viewport()->update();
    scheduleRefresh();
}

// The scroll bars and the accessible name follow the list once its change is complete: many
// signals of one change make one refresh.
void TimelineView::scheduleRefresh()
{
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refreshPending_ = false;
            // A pending fit updates the bars itself when it runs, through showAll and setScale.
            if (!fitPending_)
                updateScrollBars();
            describeSelection();
        },
        Qt::QueuedConnection);
}

// A row selected in the list, by a click, a key, the find bar or an undo, is brought into view:
// once the event that selected it is over, and only when no row was added or taken away
// meanwhile, as when a deletion moves the list's current row.
void TimelineView::selectionMoved()
{
    viewport()->update();
    scheduleRefresh();
    // If rows were added or removed before the delayed call runs, the selection moved as a side
    // effect, and the view is left where it is.
    const quint64 changesThen = rowChanges_;
    QTimer::singleShot(0, this, [this, changesThen] {
        if (rowChanges_ != changesThen)
            return;
        if (const auto entry = selectedEntry())
            reveal(*entry);
    });
}

std::optional<TimelineIndex::EntryIndex> TimelineView::selectedEntry()
{
    const QModelIndexList rows = selection_.selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    // Brings the shown events up to date before the lookup.
    tracker_.index();
    return tracker_.entryOfViewIndex(rows.constFirst());
}

void TimelineView::choose(TimelineIndex::EntryIndex entry)
{
    // An event hidden by the view's filter has no view row and cannot be chosen.
    const QModelIndex row = tracker_.viewIndexOf(entry);
    if (!row.isValid())
        return;
    const bool hadFocus = hasFocus();
    // The list's selection asks about an unaccepted edit and loads the panel.
    selection_.setCurrentIndex(row,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Loading the event for changing must not take the keys away from the timeline.
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    describeSelection();
}

void TimelineView::reveal(TimelineIndex::EntryIndex entry)
{
    fitIfPending();
    const auto rect = painter().markRect(frame(), entry);
    if (!rect)
        return;
    const double width = viewport()->width();
    // Scrolls horizontally only when the mark is wholly out of view. A mark wider than 80% of the
    // view is placed with its left edge a tenth of the width in, and narrower marks are centred.
    if (rect->right() < 0 || rect->left() > width) {
        const double firstDay = rect->width() > width * 0.8
                                    ? scale_.day(rect->left() - width * 0.1)
                                    : scale_.day(rect->center().x() - width / 2);
        showingAll_ = false;
        setScale(firstDay, scale_.daysPerPixel);
    }
    const double top = rect->top() - style_->axisHeight;
    const double room = lanesRoom();
    QScrollBar* vertical = verticalScrollBar();
    // Vertically, the view scrolls the least amount that brings the whole mark between the axis
    // and the note.
    if (top < 0)
        vertical->setValue(vertical->value() + static_cast<int>(std::floor(top)));
    else if (rect->bottom() - style_->axisHeight > room)
        vertical->setValue(vertical->value() +
                           static_cast<int>(std::ceil(rect->bottom() - style_->axisHeight - room)));
}

void TimelineView::stepInTime(int step)
{
    const auto next = tracker_.index().stepInTime(selectedEntry(), step);
    if (!next)
        return;
    // The event is chosen first, and reveal then scrolls only if its mark is out of view.
    choose(*next);
    reveal(*next);
}

// ---- Drawing ----

TimelineFrame TimelineView::frame()
{
    fitIfPending();
    TimelineFrame frame;
    frame.scale = scale_;
    frame.size = viewport()->size();
    // The lane scroll comes straight from the vertical bar, and allLanes stays set so every lane
    // is drawn in order.
    frame.laneScroll = verticalScrollBar()->value();
    frame.selected = selectedEntry();
    frame.focused = hasFocus();
    return frame;
}

TimelinePainter TimelineView::painter()
{
    // The painter holds references to the index and to *style_, which changeEvent replaces, so it
    // is made, used and dropped within one call.
    return TimelinePainter(tracker_.index(), list_, *style_);
}

std::optional<QRectF> TimelineView::markRectOfPosition(int position)
{
    if (!list_.isValidPosition(position))
        return std::nullopt;
    const auto entry = tracker_.index().find(list_.rowId(position));
    if (!entry)
        return std::nullopt;
    return painter().markRect(frame(), *entry);
}

void TimelineView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    this->painter().paint(painter, frame());
    // The keys' target shows, whether or not an event is selected.
    if (hasFocus()) {
        painter.setPen(palette().color(QPalette::Highlight));
        painter.setBrush(Qt::NoBrush);
        // The outline is inset by a pixel at the right and bottom so it lies wholly inside the
        // viewport.
        painter.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
    }
}

void TimelineView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    fitIfPending();
    // Shown whole, as when the window first opens, the list stays whole as the pane's width
    // changes, until the view is moved or zoomed.
    if (showingAll_ && event->size().width() != event->oldSize().width())
        showAll();
    updateScrollBars();
}

void TimelineView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        // A new style is built from the new font or palette. The lane height and note strip may
        // change with it, so the scroll bars are recomputed.
        style_ = std::make_unique<TimelineStyle>(font(), palette());
        updateScrollBars();
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(event);
}

void TimelineView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TimelineView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// ---- Mouse, wheel, keys and gestures ----

void TimelineView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // The press only records where it was; a release that follows without a drag counts as a
    // click.
    pressAt_ = lastDragAt_ = event->position().toPoint();
    dragging_ = false;
}

void TimelineView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    // A drag starts only past the platform's drag distance, so a shaky click still counts as a
    // click.
    if (!dragging_ && (at - pressAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    if (!dragging_)
        viewport()->setCursor(Qt::ClosedHandCursor);
    dragging_ = true;
    const QPoint moved = at - lastDragAt_;
    lastDragAt_ = at;
    // The content follows the hand: dragging 10 pixels right pans 10 pixels toward earlier days,
    // and dragging down lowers the lane scroll.
    panBy(-moved.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - moved.y());
}

void TimelineView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (dragging_) {
        dragging_ = false;
        viewport()->unsetCursor();
        return;
    }
    // The release that ends a double-click has done its work.
    if (std::exchange(doubleClicked_, false))
        return;
    // A single event is chosen. A grouped mark is zoomed into, with a tenth of its days on each
    // side and at least two days: days 100 to 199 show 90 to 210.
    const TimelinePainter::Hit hit = painter().hitTest(frame(), event->position());
    if (hit.event) {
        choose(*hit.event);
    } else if (hit.count > 1) {
        // Events drawn as one are spread out.
        const double days = hit.lastDay + 1.0 - hit.firstDay;
        const double margin = std::max(days * 0.1, 2.0);
        showDays(hit.firstDay - margin, hit.lastDay + 1.0 + margin);
    }
}

void TimelineView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const TimelinePainter::Hit hit = painter().hitTest(frame(), event->position());
    if (!hit.event)
        return;
    // This flag makes the release that ends the double-click skip a second hit test.
    doubleClicked_ = true;
    if (selectedEntry() != hit.event)
        choose(*hit.event);
    // Choosing may have been refused (an unaccepted edit kept).
    if (selectedEntry() == hit.event)
        emit activated(tracker_.viewIndexOf(*hit.event));
}

void TimelineView::wheelEvent(QWheelEvent* event)
{
    const QPoint pixels = event->pixelDelta();
    const QPoint degrees = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        // Pixel deltas count one step per 50 pixels, and wheel angles one step per 120 eighths of
        // a degree. Each step zooms by 1.25, and negative steps zoom out.
        const double steps = !pixels.isNull() ? pixels.y() / 50.0 : degrees.y() / 120.0;
        zoomBy(std::pow(1.25, steps), event->position().x());
        event->accept();
        return;
    }
    // Wheel angles pan a quarter of their units, so one notch of 120 moves 30 pixels.
    const QPoint delta = !pixels.isNull() ? pixels : degrees / 4;
    const bool lanesOverflow = verticalScrollBar()->maximum() > 0;
    if (delta.x() != 0 || (event->modifiers() & Qt::ShiftModifier) || !lanesOverflow) {
        // Shift turns the wheel to the axis, as does a list whose lanes all fit.
        const int along = delta.x() != 0 ? delta.x() : delta.y();
        panBy(-along);
        event->accept();
        return;
    }
    // Otherwise the base class scrolls the lanes.
    QAbstractScrollArea::wheelEvent(event);
}

void TimelineView::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        // Control pans an eighth of the width; the plain arrows step to the previous or next event
        // in time.
        if (control)
            panBy(step * viewport()->width() / 8.0);
        else
            stepInTime(step);
        return;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        verticalScrollBar()->triggerAction(event->key() == Qt::Key_Up
                                               ? QAbstractSlider::SliderSingleStepSub
                                               : QAbstractSlider::SliderSingleStepAdd);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const auto entry = selectedEntry()) {
            emit activated(tracker_.viewIndexOf(*entry));
            return;
        }
        // Enter with nothing selected goes on to the base class.
        break;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool TimelineView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        showToolTip(help->pos(), help->globalPos());
        return true;
    }
    case QEvent::NativeGesture: {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The native gesture's value is taken as a change of scale, so 1 + value is the zoom
            // factor.
            zoomBy(1 + gesture->value(), gesture->position().x());
            return true;
        }
        break;
    }
    case QEvent::Gesture: {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            // The pinch centre is global and is mapped into the viewport to anchor the zoom.
            const QPointF centre = viewport()->mapFromGlobal(pinch->centerPoint());
            if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
                zoomBy(pinch->scaleFactor(), centre.x());
            gestures->accept(pinch);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TimelineView::showToolTip(const QPoint& at, const QPoint& globalAt)
{
    const TimelinePainter::Hit hit = painter().hitTest(frame(), at);
    QString tip;
    if (hit.event) {
        // Index rows count from zero and list positions from one.
        const int position = tracker_.index().entry(*hit.event).row + 1;
        tip = titleAndDates(list_, position);
        // Sub-item 3 goes on a second line when it is not empty.
        const QString place = list_.subItem(position, 3).trimmed();
        if (!place.isEmpty())
            tip += u'\n' + place;
    } else if (hit.count > 1) {
        const int firstYear = civilDateOf(hit.firstDay).year;
        const int lastYear = civilDateOf(hit.lastDay).year;
        // A grouped mark shows its count and the years it spans, as "12 events, 1914 to 1918", or
        // a single year when both ends fall in it.
        tip = QStringLiteral("%1 events, %2")
                  .arg(hit.count)
                  .arg(firstYear == lastYear
                           ? QString::number(firstYear)
                           : QStringLiteral("%1 to %2").arg(firstYear).arg(lastYear)) +
              QStringLiteral("\nClick to spread them out");
    }
    // An empty tip hides any tip shown.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalAt, tip, viewport());
}

// ---- Assistive tools ----

QString TimelineView::describe(TimelineIndex::EntryIndex entry)
{
    const int position = tracker_.index().entry(entry).row + 1;
    // An entry whose row is no longer a list position is described as empty.
    return list_.isValidPosition(position) ? titleAndDates(list_, position) : QString();
}

QString TimelineView::selectedDescription()
{
    const auto entry = selectedEntry();
    return entry ? describe(*entry) : QString();
}

// The accessible name of the pane reads the selected event, which is the one Left and Right
// step from.
void TimelineView::describeSelection()
{
    const QString selected = selectedDescription();
    // "Timeline" names the pane when nothing is selected.
    const QString name = selected.isEmpty() ? QStringLiteral("Timeline") : selected;
    if (accessibleName() != name)
        setAccessibleName(name);
}
