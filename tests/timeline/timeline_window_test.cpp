// The timeline pane in the real main window: shown and hidden from the View menu and remembered,
// one selection with the list (a click on a mark is a click on its row, the pending-edit
// question included; a row selected anywhere is the mark highlighted), every change of the list
// moving or removing exactly its marks without moving the view, the find bar's filter, and the
// keys.
#include "find_bar.h"
#include "form_fixture.h"
#include "sample_events.h"
#include "timeline_commands.h"
#include "timeline_view.h"

#include <QFile>
#include <QHelpEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollArea>
#include <QSplitter>
#include <QToolTip>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {

// The fixture and its tests drive the timeline pane inside a real Form1 window through the View
// menu, mouse, keyboard, wheel and pinch events, then read the outcome back from the list, the
// edit panel, the stored settings and the view's own geometry. Helpers translate between list
// positions, which start at 1, and event titles. marks() snapshots every drawn mark by title, so a
// test can compare the picture before and after a change. highlighted() maps the view's selected
// entry back to a title through the tracker's index. showTimeline() makes the pane visible and
// shows all events, so geometry checks start from a known view.
class TimelineWindowTest : public FormTest
{
protected:
    TimelineView& view() { return form.timeline().view(); }

    void showTimeline()
    {
        // The menu entry toggles the pane, as the first test shows, so it is triggered only while
        // hidden; triggering it on a visible pane would hide it.
        if (view().isHidden())
            triggerMenu("mnuTimeline");
        ASSERT_TRUE(view().isVisible());
        // Resetting to show all makes every test start from one view, which the zoom tests capture
        // and compare against.
        view().showAll();
    }

    // Where each event's mark stands, by title; events without a mark are left out.
    std::map<QString, QRectF> marks()
    {
        std::map<QString, QRectF> rects;
        // Positions run from 1 to count, matching the list's title lookup; a position whose mark
        // rect is empty is skipped, so the map's size is the number of marks drawn.
        for (int position = 1; position <= form.list().count(); ++position) {
            if (const auto rect = view().markRectOfPosition(position))
                rects[form.list().title(position)] = *rect;
        }
        return rects;
    }

    // Turns the index in titles(), which starts at 0, into a list position: "Great Fire" at index
    // 2 gives 3; an unknown title gives -1 + 1 = 0.
    int positionOf(const QString& title) { return static_cast<int>(titles().indexOf(title)) + 1; }

    void clickMark(const QString& title, Qt::KeyboardModifiers keys = {})
    {
        const auto rect = view().markRectOfPosition(positionOf(title));
        // An ASSERT inside a helper returns only from the helper, so the test records the failure
        // and carries on.
        ASSERT_TRUE(rect) << "no mark for " << title.toStdString();
        // Mouse events go to the viewport rather than the view, as with the wheel, pinch and hover
        // events below.
        QTest::mouseClick(view().viewport(), Qt::LeftButton, keys, rect->center().toPoint());
    }

    // The event whose mark is highlighted.
    QString highlighted()
    {
        const auto entry = view().frame().selected;
        if (!entry)
            return {};
        // Entry rows start at 0 while list positions start at 1: row 2 gives position 3, "Great
        // Fire"; with nothing selected the result is an empty string.
        return form.list().title(view().tracker().index().entry(*entry).row + 1);
    }

    std::pair<double, double> visibleDays()
    {
        // The first visible day fixes the scroll and days per pixel fixes the scale, so two equal
        // pairs mean the view neither moved nor zoomed.
        return {view().firstVisibleDay(), view().daysPerPixel()};
    }

    // Lets the pane bring a selected row into view, which it does once the selecting is over.
    static void settle() { QCoreApplication::processEvents(); }
};

TEST_F(TimelineWindowTest, TheViewMenuShowsThePaneAndTheSettingsRememberIt)
{
    QAction* entry = action("mnuTimeline");
    const QString key =
        ScriptedPlatformServices::settingKey(u"Annalex"_s, u"Timeline"_s, u"Shown"_s);
    EXPECT_TRUE(view().isHidden());
    EXPECT_FALSE(entry->isChecked());
    EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::Key_F8));

    QTest::keyClick(&form, Qt::Key_F8);
    EXPECT_TRUE(view().isVisible());
    EXPECT_TRUE(entry->isChecked());
    // The setting is written as soon as the pane is shown, so a second Form1 built on the same
    // platform already sees it.
    EXPECT_EQ(platform.settings.value(key), u"1"_s);
    {
        // Scoped so this second window is gone before the pane is hidden again.
        Form1 next(platform);
        EXPECT_FALSE(next.timeline().view().isHidden());
        EXPECT_TRUE(next.timeline().showAction()->isChecked());
    }

    triggerMenu("mnuTimeline");
    EXPECT_TRUE(view().isHidden());
    EXPECT_EQ(platform.settings.value(key), u"0"_s);
    Form1 next(platform);
    EXPECT_TRUE(next.timeline().view().isHidden());
}

// The list, the pane and the panel share the window's height, none over another, each at least
// as tall as it needs.
TEST_F(TimelineWindowTest, ThePaneTakesItsShareOfTheWindow)
{
    showTimeline();
    for (const QSize size : {QSize(640, 480), QSize(1280, 1000)}) {
        form.resize(size);
        QCoreApplication::processEvents();
        const QWidget* parts[] = {form.ListView1, &view(),
                                  form.findChild<QScrollArea*>(u"panelArea"_s)};
        // Parts are checked top to bottom: list, pane, panel. QRect::bottom() is top + height - 1,
        // so a part starting right below the previous one passes: a list ending at y 199 lets the
        // pane start at 200.
        int bottom = 0;
        for (const QWidget* part : parts) {
            const QRect place(part->mapTo(&form, QPoint(0, 0)), part->size());
            EXPECT_GE(place.top(), bottom) << part->objectName().toStdString();
            // Only the pane is also held to its minimumSizeHint; the list and panel need only
            // their minimum height.
            EXPECT_GE(part->height(),
                      std::max(part->minimumHeight(),
                               part == &view() ? part->minimumSizeHint().height() : 0))
                << part->objectName().toStdString() << " at " << size.width() << "x"
                << size.height();
            bottom = place.bottom();
        }
    }
}

TEST_F(TimelineWindowTest, AClickOnAMarkSelectsItsRowAndLoadsThePanel)
{
    openDocument(sampleEvents());
    showTimeline();
    clickMark(u"Great Fire"_s);
    EXPECT_EQ(selectedRow(), 3);
    // The panel shows the third sample event, the same row the click selected.
    EXPECT_EQ(panelTexts(), sampleEvent(3));
    EXPECT_EQ(form.state().SelectedIndex, 3);
    EXPECT_EQ(highlighted(), u"Great Fire"_s);

    clickMark(u"Armistice"_s);
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(panelTexts(), sampleEvent(1));
    // No question is raised, since no edit was pending.
    EXPECT_TRUE(platform.messages.isEmpty());
}

// A click on a mark settles an unaccepted edit as a click on a row does: Cancel keeps the edit
// and its event selected, No drops it, Yes stores it; then the event clicked is loaded.
TEST_F(TimelineWindowTest, AClickOnAMarkAsksAboutAnUnacceptedEditFirst)
{
    struct Case
    {
        MessageAnswer answer;
        QString selected;
        QString panelTitle;
        QString storedTitle; // of the event edited
    };
    // Each case gives the answer, then the title that must stay selected and highlighted, the
    // title left in the panel, and a title that must be in the list afterwards. Cancel leaves
    // "Armistice, 1918" in the panel with the list unchanged; Yes puts it in the list.
    const Case cases[] = {
        {MessageAnswer::Cancel, u"Armistice"_s, u"Armistice, 1918"_s, u"Armistice"_s},
        {MessageAnswer::No, u"Moon landing"_s, u"Moon landing"_s, u"Armistice"_s},
        {MessageAnswer::Yes, u"Moon landing"_s, u"Moon landing"_s, u"Armistice, 1918"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // Reopening each round keeps one case's stored edit out of the next.
        openDocument(sampleEvents());
        showTimeline();
        clickMark(u"Armistice"_s);
        typeInto(form.panel().TitleEd, u", 1918"_s);
        answerMessages({c.answer});
        // Earlier messages are cleared, so the check below sees only the question raised by the
        // second click.
        platform.messages.clear();
        clickMark(u"Moon landing"_s);
        ASSERT_EQ(platform.messageTexts(), QStringList{u"Accept changes to details?"_s});
        EXPECT_EQ(form.list().title(selectedRow()), c.selected);
        EXPECT_EQ(highlighted(), c.selected);
        EXPECT_EQ(form.panel().TitleEd->text(), c.panelTitle);
        EXPECT_TRUE(titles().contains(c.storedTitle));
    }
}

TEST_F(TimelineWindowTest, ARowSelectedInTheListIsTheMarkHighlightedAndBroughtIntoView)
{
    openDocument(sampleEvents());
    showTimeline();
    // Row 2 of the sample is the Battle of Hastings.
    clickRow(2);
    EXPECT_EQ(highlighted(), u"Battle of Hastings"_s);

    // Zoomed in on the twentieth century, a row of the eleventh is brought into view.
    view().showDays(dayNumberOf(1910, 1, 1), dayNumberOf(1975, 1, 1));
    clickRow(4);
    settle();
    EXPECT_EQ(highlighted(), u"Moon landing"_s);
    clickRow(2);
    settle();
    // Without the settle above, the scroll queued by the selection might not have run, and this
    // rect would still be off screen.
    const auto rect = view().markRectOfPosition(2);
    ASSERT_TRUE(rect);
    // The whole mark must lie within the viewport's width.
    EXPECT_GE(rect->left(), 0);
    EXPECT_LE(rect->right(), view().viewport()->width());

    // The find bar's stepping selects as well.
    triggerMenu("mnuFind");
    triggerMenu("mnuFindNext");
    // Whichever row the find step selects, its mark is the one highlighted.
    EXPECT_EQ(highlighted(), form.list().title(selectedRow()));
}

// Accept, Delete, Undo and a CSV import each move, remove or add only the marks of their events,
// and the days in view stay as they were.
TEST_F(TimelineWindowTest, ChangesMoveOrRemoveExactlyTheirMarks)
{
    openDocument(sampleEvents());
    showTimeline();
    // A fixed span from 1000 to 2000 is captured, and every change below must leave it as it is.
    view().showDays(dayNumberOf(1000, 1, 1), dayNumberOf(2000, 1, 1));
    const auto days = visibleDays();
    // Every mark not named in changed must still exist at exactly its old rect; the new snapshot
    // is returned so it becomes the next step's before.
    const auto expectOnlyChanged = [&](const std::map<QString, QRectF>& before,
                                       const QStringList& changed) {
        const auto after = marks();
        for (const auto& [title, rect] : before) {
            if (changed.contains(title))
                continue;
            EXPECT_TRUE(after.count(title)) << title.toStdString() << " vanished";
            if (after.count(title)) {
                EXPECT_EQ(after.at(title), rect) << title.toStdString() << " moved";
            }
        }
        EXPECT_EQ(visibleDays(), days);
        return after;
    };

    auto before = marks();
    // All four sample events are dated, so each has a mark.
    ASSERT_EQ(before.size(), 4u);
    clickRow(positionOf(u"Great Fire"_s));
    eraseByKeyboard(form.panel().StartDateEd);
    typeInto(form.panel().StartDateEd, u"2 Sep 1766"_s);
    // With the end date erased, Great Fire becomes a single day a century later, so its left edge
    // must move right.
    eraseByKeyboard(form.panel().EndDateEd);
    clickAccept();
    auto after = expectOnlyChanged(before, {u"Great Fire"_s});
    EXPECT_GT(after.at(u"Great Fire"_s).left(), before.at(u"Great Fire"_s).left());

    before = after;
    clickRow(positionOf(u"Armistice"_s));
    answerMessages({MessageAnswer::Ok});
    triggerMenu("mnuDelHistEvent");
    settle();
    after = expectOnlyChanged(before, {u"Armistice"_s});
    EXPECT_EQ(after.count(u"Armistice"_s), 0u);

    triggerMenu("mnuUndo");
    settle();
    // Compared with the snapshot taken before the delete, so Armistice must come back at exactly
    // its old rect.
    after = expectOnlyChanged(before, {});
    EXPECT_EQ(after, before);

    const QString csv = QString::fromStdString(folder.file("more.csv"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A header row, then two rows giving only a title and a start date.
    file.write("Title,Start Date,End Date,Place,Notes,Source,Sub Tag\r\n"
               "Magna Carta,15 Jun 1215\r\nGutenberg Bible,1455\r\n");
    file.close();
    platform.fileDialogAnswers.enqueue(csv);
    triggerMenu("mnuImportCsv");
    // The import may finish later, so the test waits for 4 + 2 = 6 rows.
    ASSERT_TRUE(QTest::qWaitFor([this] { return form.list().count() == 6; }));
    settle();
    // The two added marks must not shift the four existing ones or the span in view.
    after = expectOnlyChanged(before, {});
    EXPECT_TRUE(after.count(u"Magna Carta"_s));
    EXPECT_TRUE(after.count(u"Gutenberg Bible"_s));
}

TEST_F(TimelineWindowTest, TheFindBarsFilterHidesTheMarksOfHiddenRows)
{
    openDocument(sampleEvents());
    showTimeline();
    triggerMenu("mnuFind");
    typeInto(form.findBar().FindEd, u"London"_s);
    settle();
    auto shown = marks();
    // Only Great Fire matches "London".
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown.count(u"Great Fire"_s));

    // A start date of 1900 with the text cleared leaves the two twentieth-century events.
    form.findBar().FromDateEd->setText(u"1900"_s);
    form.findBar().FindEd->clear();
    settle();
    shown = marks();
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown.count(u"Armistice"_s) && shown.count(u"Moon landing"_s));

    form.findBar().clearAndHide();
    settle();
    EXPECT_EQ(marks().size(), 4u);
}

TEST_F(TimelineWindowTest, LeftAndRightStepThroughTheEventsInTime)
{
    openDocument(sampleEvents());
    showTimeline();
    view().setFocus();
    ASSERT_TRUE(view().hasFocus());
    QStringList visited;
    // Steps go in date order, not list order: Armistice is row 1, yet Hastings comes first.
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(&view(), Qt::Key_Right);
        visited.append(form.list().title(selectedRow()));
        EXPECT_EQ(form.panel().TitleEd->text(), visited.last());
        EXPECT_TRUE(view().hasFocus()) << "the keys stay with the timeline";
    }
    EXPECT_EQ(visited, (QStringList{u"Battle of Hastings"_s, u"Great Fire"_s, u"Armistice"_s,
                                    u"Moon landing"_s}));
    // The accessible name follows the highlighted event: its title, then its date.
    EXPECT_EQ(view().accessibleName(), u"Moon landing, 20 Jul 1969"_s);
    QTest::keyClick(&view(), Qt::Key_Left);
    QTest::keyClick(&view(), Qt::Key_Left);
    EXPECT_EQ(highlighted(), u"Great Fire"_s);
    // An event spanning days is named with both dates joined by "to".
    EXPECT_EQ(view().accessibleName(), u"Great Fire, 2 Sep 1666 to 6 Sep 1666"_s);

    // Enter takes the selected event to the edit panel.
    QTest::keyClick(&view(), Qt::Key_Return);
    EXPECT_TRUE(form.panel().TitleEd->hasFocus());
}

TEST_F(TimelineWindowTest, ZoomingKeepsThePointerDayAndHomeShowsAll)
{
    openDocument(sampleEvents());
    showTimeline();
    const auto all = visibleDays();
    const double pointerX = view().viewport()->width() / 3.0;
    // The day under the pointer: with 600 pixels of width the pointer is at x 200, on day first +
    // 200 × days per pixel.
    const double pointerDay = view().firstVisibleDay() + pointerX * view().daysPerPixel();
    // A vertical delta of 240 with Ctrl held is a zoom-in step.
    QWheelEvent wheel(QPointF(pointerX, 40), view().viewport()->mapToGlobal(QPointF(pointerX, 40)),
                      {}, QPoint(0, 240), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(view().viewport(), &wheel);
    EXPECT_LT(view().daysPerPixel(), all.second);
    // After zooming, the same x must still fall within one day of that day.
    EXPECT_NEAR(view().firstVisibleDay() + pointerX * view().daysPerPixel(), pointerDay, 1);

    // A pinch zooms around its centre.
    const double before = view().daysPerPixel();
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                              QPointF(pointerX, 40), QPointF(pointerX, 40), QPointF(pointerX, 40),
                              0.5, QPointF());
    QCoreApplication::sendEvent(view().viewport(), &pinch);
    // A pinch value of 0.5 must divide days per pixel by 1 + 0.5: 3.0 becomes 2.0, within a
    // tolerance relative to the old scale.
    EXPECT_NEAR(view().daysPerPixel(), before / 1.5, before * 1e-9);

    view().setFocus();
    QTest::keyClick(&view(), Qt::Key_Home);
    // Home must restore exactly the pair captured after showTimeline.
    EXPECT_EQ(visibleDays(), all);
    QTest::keyClick(&view(), Qt::Key_Plus);
    EXPECT_LT(view().daysPerPixel(), all.second);

    clickRow(3);
    view().setFocus();
    QTest::keyClick(&view(), Qt::Key_Z);
    // Z zooms onto the selected Great Fire, a five-day event: under 60 days shown, its mark wider
    // than half the viewport.
    EXPECT_LT(view().lastVisibleDay() - view().firstVisibleDay(), 60);
    const auto fire = view().markRectOfPosition(3);
    ASSERT_TRUE(fire);
    EXPECT_GT(fire->width(), view().viewport()->width() / 2);
}

// Shown whole, the list stays whole when the window grows; once zoomed, the scale is kept.
TEST_F(TimelineWindowTest, AWiderPaneShowsAllStillOrKeepsItsZoom)
{
    openDocument(sampleEvents());
    showTimeline();
    const double firstDay = view().firstVisibleDay();
    const double lastDay = view().lastVisibleDay();
    // The ASSERT inside the lambda returns only from the lambda.
    const auto widen = [this] {
        const int width = view().viewport()->width();
        form.resize(form.width() + 300, form.height());
        QCoreApplication::processEvents();
        ASSERT_GT(view().viewport()->width(), width);
    };
    widen();
    // Both ends stay within a day, so the scale shrinks to fit the same span into more pixels.
    EXPECT_NEAR(view().firstVisibleDay(), firstDay, 1);
    EXPECT_NEAR(view().lastVisibleDay(), lastDay, 1);

    view().setFocus();
    QTest::keyClick(&view(), Qt::Key_Plus);
    const auto zoomed = visibleDays();
    widen();
    // Once zoomed, the first day and the scale stay exactly the same; the extra width only shows
    // more days.
    EXPECT_EQ(visibleDays(), zoomed);
}

// A drag moves the view and selects nothing; a hovered mark tells its title, dates and place; a
// double-click takes its event to the edit panel.
TEST_F(TimelineWindowTest, DragHoverAndDoubleClick)
{
    openDocument(sampleEvents());
    showTimeline();
    const double firstDay = view().firstVisibleDay();
    QWidget* surface = view().viewport();
    const QPoint from(surface->width() / 2, surface->height() - 10);
    QTest::mousePress(surface, Qt::LeftButton, {}, from);
    QTest::mouseMove(surface, from + QPoint(50, 0));
    QTest::mouseMove(surface, from + QPoint(100, 0));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, from + QPoint(100, 0));
    // Dragging right by 100 pixels moves the first day earlier by 100 × days per pixel: at 2 days
    // per pixel, 200 days.
    EXPECT_NEAR(view().firstVisibleDay(), firstDay - 100 * view().daysPerPixel(), 1);
    // -1 means no row is selected.
    EXPECT_EQ(selectedRow(), -1);

    const auto fire = view().markRectOfPosition(3);
    ASSERT_TRUE(fire);
    // A tooltip help event is sent straight to the viewport rather than waiting on a real hover.
    QHelpEvent hover(QEvent::ToolTip, fire->center().toPoint(),
                     surface->mapToGlobal(fire->center().toPoint()));
    QCoreApplication::sendEvent(surface, &hover);
    EXPECT_EQ(QToolTip::text(), u"Great Fire, 2 Sep 1666 to 6 Sep 1666\nLondon"_s);
    QToolTip::hideText();
    // The tooltip is hidden and awaited before the double-click.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));

    QTest::mouseDClick(surface, Qt::LeftButton, {}, fire->center().toPoint());
    EXPECT_EQ(selectedRow(), 3);
    EXPECT_EQ(form.panel().TitleEd->text(), u"Great Fire"_s);
    EXPECT_TRUE(form.panel().TitleEd->hasFocus());
}

TEST_F(TimelineWindowTest, EventsWithoutDatesAreCountedInOneNote)
{
    // One event with no date, one with a day and month but no year, and one with only a year; only
    // the last gets a mark.
    openDocument({{u"Undated"_s}, {u"No year"_s, u"15 Jun"_s}, {u"Dated"_s, u"1850"_s}});
    showTimeline();
    EXPECT_EQ(view().tracker().index().undatedShown(), 2);
    EXPECT_EQ(marks().size(), 1u);
    EXPECT_EQ(undatedNote(2), u"2 events without dates"_s);
    EXPECT_EQ(undatedNote(1), u"1 event without a date"_s);
    // The count is grouped with commas, so 12345 reads "12,345".
    EXPECT_EQ(undatedNote(12345), u"12,345 events without dates"_s);
}

} // namespace
