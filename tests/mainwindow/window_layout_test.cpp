// The main window at every window size and font size, under the scale factor the test run sets
// (QT_SCALE_FACTOR): every control lies whole inside the window, the edit panel scrolled to it
// where the panel has to scroll, no control is squeezed below what its contents need, and no
// two controls overlap.
#include "find_bar.h"
#include "form_fixture.h"
#include "form_layout.h"
#include "list_columns.h"
#include "report_commands.h"
#include "report_options_dialog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <memory>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets the application's font for as long as it lives; windows made meanwhile use it.
class ScopedFontSize
{
public:
    explicit ScopedFontSize(int points) : saved_(QApplication::font())
    {
        QFont font = saved_;
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    ~ScopedFontSize() { QApplication::setFont(saved_); }

private:
    QFont saved_;
};

struct Control
{
    QWidget* widget;
    bool inPanel; // reached by scrolling the edit panel
};

std::vector<Control> controlsOf(Form1& form)
{
    EditPanel& panel = form.panel();
    std::vector<Control> controls;
    for (QWidget* widget : std::initializer_list<QWidget*>{
             panel.TitleSt, panel.TitleEd, panel.StartDateSt, panel.StartDateEd, panel.EndDateSt,
             panel.EndDateEd, panel.PlaceSt, panel.PlaceEd, panel.NotesSt, panel.NotesEd,
             panel.SourceSt, panel.SourceEd, panel.SubTagSt, panel.SubTagEd, panel.Accept,
             panel.cExit})
        controls.push_back({widget, true});
    for (QWidget* widget : std::initializer_list<QWidget*>{form.ListView1, form.Combo1,
                                                           form.ProgressBar1, form.statusBar()})
        controls.push_back({widget, false});
    for (QAction* button : form.Toolbar1->actions()) {
        if (!button->isSeparator())
            controls.push_back({form.Toolbar1->widgetForAction(button), false});
    }
    return controls;
}

QRect rectIn(const QWidget* widget, const QWidget* ancestor)
{
    return {widget->mapTo(ancestor, QPoint(0, 0)), widget->size()};
}

std::string nameOf(const QWidget* widget)
{
    return widget->objectName().isEmpty() ? widget->metaObject()->className()
                                          : widget->objectName().toStdString();
}

// Scrolls the whole control into view, where the scroll area's own call would settle for its
// text cursor.
void scrollIntoView(QScrollArea& area, const QWidget& control)
{
    const QRect place = rectIn(&control, area.widget());
    area.ensureVisible(place.center().x(), place.center().y(), place.width() / 2 + 1,
                       place.height() / 2 + 1);
}

class WindowLayoutTable : public testing::TestWithParam<int>
{};

TEST_P(WindowLayoutTable, EveryControlIsWholeInsideTheWindowAndNoneOverlap)
{
    const ScopedFontSize fontSize(GetParam());
    FormFixture window;
    Form1& form = window.form;
    auto* panelArea = form.findChild<QScrollArea*>(QStringLiteral("panelArea"));
    ASSERT_NE(panelArea, nullptr);
    const QRect screen = form.screen()->geometry();
    const QSize sizes[] = {{1, 1},      {400, 300},   {642, 528},   {800, 600},
                           {1280, 720}, {1280, 1024}, {2560, 1440}, screen.size()};

    for (const QSize& size : sizes) {
        form.resize(size);
        QCoreApplication::processEvents();
        SCOPED_TRACE(testing::Message() << "asked for " << size.width() << 'x' << size.height()
                                        << ", got " << form.width() << 'x' << form.height());
        const QRect inside = form.rect();
        const std::vector<Control> controls = controlsOf(form);
        for (const Control& control : controls) {
            if (control.inPanel)
                scrollIntoView(*panelArea, *control.widget);
            const QRect place = rectIn(control.widget, &form);
            EXPECT_TRUE(control.widget->isVisible()) << nameOf(control.widget);
            EXPECT_TRUE(inside.contains(place)) << nameOf(control.widget);
            if (control.inPanel) {
                EXPECT_TRUE(rectIn(panelArea->viewport(), &form).contains(place))
                    << nameOf(control.widget) << " cannot be scrolled into view";
            }
            // The progress bar shows no text: it keeps its thin design height at any font.
            if (control.widget == form.ProgressBar1)
                continue;
            // A minimum the window sets stands for the hint, as it does in the layouts.
            const QSize hint = control.widget->minimumSizeHint();
            const QSize needed(control.widget->minimumWidth() > 0 ? control.widget->minimumWidth()
                                                                  : hint.width(),
                               control.widget->minimumHeight() > 0 ? control.widget->minimumHeight()
                                                                   : hint.height());
            EXPECT_GE(control.widget->width(), needed.width()) << nameOf(control.widget);
            EXPECT_GE(control.widget->height(), needed.height()) << nameOf(control.widget);
            // A caption is never cut: it has the height its text asks for.
            if (qobject_cast<QLabel*>(control.widget)) {
                EXPECT_GE(control.widget->height(), control.widget->sizeHint().height())
                    << nameOf(control.widget);
            }
        }
        // Panel controls are compared where they stand in the panel, which moves as it scrolls.
        for (std::size_t a = 0; a < controls.size(); ++a) {
            for (std::size_t b = a + 1; b < controls.size(); ++b) {
                if (controls[a].inPanel != controls[b].inPanel)
                    continue;
                const QWidget* frame = controls[a].inPanel ? panelArea->widget() : &form;
                EXPECT_FALSE(
                    rectIn(controls[a].widget, frame).intersects(rectIn(controls[b].widget, frame)))
                    << nameOf(controls[a].widget) << " overlaps " << nameOf(controls[b].widget);
            }
        }
        EXPECT_FALSE(rectIn(form.ListView1, &form).intersects(rectIn(panelArea, &form)));
    }
}

INSTANTIATE_TEST_SUITE_P(FontSizes, WindowLayoutTable, testing::Values(9, 12, 16, 20),
                         [](const auto& info) { return std::to_string(info.param) + "pt"; });

TEST(WindowLayout, RunsUnderTheScaleFactorAskedFor)
{
    const double asked = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                             ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                             : 1.0;
    FormFixture window;
    EXPECT_DOUBLE_EQ(window.form.devicePixelRatioF(), asked);
}

// The whole window, frame and status bar included, lies inside the screen it opens on: shown
// as it first comes, opened for the first time, and restored from a larger screen. The test program
// runs once on each screen of a table (tests/mainwindow/screens).
class WindowOnScreen : public FormTest
{
protected:
    std::unique_ptr<Form1> restart()
    {
        auto restarted = std::make_unique<Form1>(platform);
        restarted->showWithSavedGeometry();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(restarted.get()));
        QCoreApplication::processEvents();
        return restarted;
    }

    static void expectInsideTheScreen(const Form1& window)
    {
        const QRect screen = window.screen()->availableGeometry();
        SCOPED_TRACE(testing::Message()
                     << "screen " << screen.width() << 'x' << screen.height() << ", frame "
                     << window.frameGeometry().width() << 'x' << window.frameGeometry().height()
                     << " at " << window.frameGeometry().x() << ',' << window.frameGeometry().y());
        EXPECT_TRUE(screen.contains(window.frameGeometry()));
        EXPECT_TRUE(window.rect().contains(rectIn(window.statusBar(), &window)));
    }
};

TEST_F(WindowOnScreen, TheWholeFrameLiesInsideTheScreen)
{
    {
        SCOPED_TRACE("shown as it comes");
        expectInsideTheScreen(form);
    }
    form.close();
    platform.settings.clear();
    const std::unique_ptr<Form1> first = restart();
    {
        SCOPED_TRACE("first start");
        expectInsideTheScreen(*first);
    }
    first->showNormal();
    first->setGeometry(0, 0, 4000, 3000);
    QCoreApplication::processEvents();
    ASSERT_TRUE(first->close());
    const std::unique_ptr<Form1> restored = restart();
    SCOPED_TRACE("restored from a larger screen");
    EXPECT_FALSE(restored->isMaximized());
    expectInsideTheScreen(*restored);
}

// The report options dialogs lie inside the screen, and no control in them is cut: each has at
// least the size its contents ask for, and none overlaps another.
TEST_F(WindowOnScreen, TheReportOptionsDialogsFitAndCutNoControl)
{
    openDocument({{u"Battle"_s, u"15 Jun 1850"_s, {}, u"York"_s, {}, {}}});
    for (const char* menu : {"mnuDetailed", "mnuViewPrint"}) {
        SCOPED_TRACE(menu);
        triggerMenu(menu);
        ReportOptionsDialog* dialog = QString::fromLatin1(menu) == u"mnuDetailed"_s
                                          ? form.reportCommands().frmSimpleprint()
                                          : form.reportCommands().frmDetailedprint();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
        std::vector<QWidget*> controls;
        for (QWidget* child : dialog->findChildren<QWidget*>()) {
            if (child->isVisible() &&
                (qobject_cast<QAbstractButton*>(child) || qobject_cast<QLabel*>(child)))
                controls.push_back(child);
        }
        for (std::size_t a = 0; a < controls.size(); ++a) {
            QWidget* control = controls[a];
            EXPECT_TRUE(dialog->rect().contains(rectIn(control, dialog))) << nameOf(control);
            EXPECT_GE(control->width(), control->sizeHint().width()) << nameOf(control);
            EXPECT_GE(control->height(), control->sizeHint().height()) << nameOf(control);
            for (std::size_t b = a + 1; b < controls.size(); ++b) {
                EXPECT_FALSE(rectIn(control, dialog).intersects(rectIn(controls[b], dialog)))
                    << nameOf(control) << " overlaps " << nameOf(controls[b]);
            }
        }
        dialog->close();
        QCoreApplication::processEvents();
    }
}

class WindowGrowth : public FormTest
{
protected:
    void resizeTo(int width, int height)
    {
        form.resize(width, height);
        QCoreApplication::processEvents();
    }
};

TEST_F(WindowGrowth, BoxesGrowWithTheWidthAndTheNotesWithTheHeight)
{
    EditPanel& panel = form.panel();
    resizeTo(700, 600);
    const int titleWidth = panel.TitleEd->width();
    const int notesHeight = panel.NotesEd->height();
    const int listHeight = form.ListView1->height();

    resizeTo(1400, 600);
    EXPECT_GE(panel.TitleEd->width(), titleWidth + 650);
    EXPECT_GT(panel.StartDateEd->width(), panel.TitleEd->width() / 3);
    EXPECT_EQ(panel.Accept->width(), panel.cExit->width());
    EXPECT_EQ(panel.TitleEd->x(), panel.PlaceEd->x());
    EXPECT_EQ(rectIn(panel.TitleEd, &form).right(), rectIn(panel.cExit, &form).right());

    resizeTo(1400, 1200);
    EXPECT_GT(panel.NotesEd->height(), notesHeight + 200);
    EXPECT_GT(form.ListView1->height(), listHeight + 100);
    EXPECT_EQ(panel.TitleEd->height(), panel.SourceEd->height());
}

// The list takes its share of the window's height by the screen's width (the offscreen screen
// is 800 pixels wide, 533 at scale factor 1.5 and 400 at 2) while that leaves the panel room;
// its six columns fill its width.
TEST_F(WindowGrowth, TheListTakesItsShareOfATallWindowAndItsColumnsFillIt)
{
    resizeTo(1200, 1000);
    const double share = listShareOfHeight(form.screen()->size().width());
    EXPECT_NEAR(form.ListView1->height(), share * form.frameGeometry().height(), 1);
    int columns = 0;
    for (int column = 0; column < 6; ++column)
        columns += form.ListView1->columnWidth(column);
    EXPECT_EQ(columns, form.ListView1->viewport()->width());
    EXPECT_NEAR(form.ListView1->columnWidth(0), 0.185 * columns, 1);
    // The selector ends where the list ends.
    EXPECT_EQ(rectIn(form.Combo1, &form).right(), rectIn(form.ListView1, &form).right());
}

// However long the found paths, the window asks for no more width than without them, and at
// 640 pixels (a 640x480 screen, 1280x1024 at a scale factor of 2) the selector still lies whole
// inside it beside the buttons; it shows the whole path as its tooltip.
TEST_F(WindowGrowth, ALongFoundListDoesNotWidenTheWindow)
{
    const QSize leastWithoutPaths = form.minimumSizeHint().expandedTo(form.minimumSize());
    QStringList paths;
    for (const char letter : {'a', 'b', 'c'})
        paths.append(u'/' + QString(145, QLatin1Char(letter)) + u"/x.hst"_s);
    form.Combo1->addItems(paths);
    form.Combo1->setEditText(paths.constFirst());
    QCoreApplication::processEvents();

    EXPECT_EQ(form.minimumSizeHint().expandedTo(form.minimumSize()), leastWithoutPaths);
    EXPECT_LE(leastWithoutPaths.width(), 640);
    EXPECT_EQ(form.Combo1->toolTip(), paths.constFirst());
    resizeTo(640, 480);
    const QRect combo = rectIn(form.Combo1, &form);
    EXPECT_TRUE(form.rect().contains(combo));
    EXPECT_GE(combo.width(), form.Combo1->minimumSizeHint().width());
    for (QAction* button : form.Toolbar1->actions()) {
        if (QWidget* widget = form.Toolbar1->widgetForAction(button)) {
            EXPECT_FALSE(rectIn(widget, &form).intersects(combo)) << nameOf(widget);
        }
    }
}

// Typing a letter the file cannot hold shows the red line under the boxes and moves nothing.
TEST_F(WindowGrowth, TheLettersLineMovesNoControl)
{
    loadHistoryFile("letters.hst", {{"Event", {1850}}});
    clickRow(1);
    resizeTo(800, 600);
    const std::vector<Control> controls = controlsOf(form);
    std::vector<QRect> before;
    for (const Control& control : controls)
        before.push_back(rectIn(control.widget, &form));
    QTest::sendKeyEvent(QTest::Click, form.panel().TitleEd, Qt::Key_unknown, QString(QChar(0x141)),
                        Qt::NoModifier);
    QCoreApplication::processEvents();
    ASSERT_FALSE(form.panel().LettersSt->isHidden());
    for (std::size_t index = 0; index < controls.size(); ++index)
        EXPECT_EQ(rectIn(controls[index].widget, &form), before[index])
            << nameOf(controls[index].widget);
}

// The find bar's message about a date shows whole at any window width, or at its narrowest says
// what is wrong and shows the advice as its tooltip.
TEST_F(WindowGrowth, TheFindBarsDateMessageIsNeverCutOff)
{
    triggerMenu("mnuFind");
    QLabel* message = form.findBar().CountSt;
    typeInto(form.findBar().ToDateEd, u"15 Junx"_s);
    for (const int width : {640, 800, 1024, 1280}) {
        resizeTo(width, 600);
        SCOPED_TRACE(width);
        EXPECT_LE(message->heightForWidth(message->width()), message->height());
        EXPECT_TRUE(message->text().startsWith(u"To is not a date"_s))
            << message->text().toStdString();
        EXPECT_TRUE(message->toolTip().contains(u"15 Jun 1850"_s));
        EXPECT_TRUE(form.rect().contains(rectIn(message, &form)));
    }
}

// Every row is one line high, whichever row comes first: notes of several lines show their first
// line and an ellipsis, and the whole text as the row's tooltip.
TEST_F(WindowGrowth, EveryRowIsOneLineHigh)
{
    openDocument({{u"Two lines"_s, u"1850"_s, u""_s, u""_s, u"first line\nsecond line"_s},
                  {u"One line"_s, u"1851"_s, u""_s, u""_s, u"only line"_s}});
    QCoreApplication::processEvents();
    QAbstractItemModel* rows = form.ListView1->model();
    const QModelIndex twoLines = rows->index(0, 4);
    EXPECT_EQ(twoLines.data().toString(), u"first line\u2026"_s);
    EXPECT_EQ(twoLines.data(Qt::ToolTipRole).toString(), u"first line\nsecond line"_s);
    for (int sorts = 0; sorts < 2; ++sorts) {
        const int first = form.ListView1->visualRect(rows->index(0, 0)).height();
        EXPECT_EQ(form.ListView1->visualRect(rows->index(1, 0)).height(), first);
        EXPECT_LT(first, 2 * form.ListView1->fontMetrics().lineSpacing());
        clickHeading(1);
    }
}

// What assistive technology reads: every control it can reach has a name, and the list offers
// the six columns it shows, each with its heading, and no other.
void collectNamelessControls(QAccessibleInterface* node, QStringList& nameless, int depth = 0)
{
    static const std::set<QAccessible::Role> kControls = {
        QAccessible::PushButton,    QAccessible::EditableText, QAccessible::ComboBox,
        QAccessible::RadioButton,   QAccessible::CheckBox,     QAccessible::Tree,
        QAccessible::Table,         QAccessible::List,         QAccessible::ButtonMenu,
        QAccessible::ProgressBar,   QAccessible::MenuItem,     QAccessible::PageTab,
        QAccessible::ButtonDropDown};
    if (!node || depth > 12 || node->state().invisible)
        return;
    if (kControls.count(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty()) {
        const QObject* object = node->object();
        nameless.append(object ? object->objectName() + u' ' +
                                     QLatin1StringView(object->metaObject()->className())
                               : QString::number(node->role()));
    }
    // The rows of the list are its data, not controls.
    if (node->role() == QAccessible::Tree || node->role() == QAccessible::List)
        return;
    for (int child = 0; child < node->childCount(); ++child)
        collectNamelessControls(node->child(child), nameless, depth + 1);
}

TEST_F(WindowGrowth, AssistiveTechnologyFindsANameForEveryControlAndOnlyTheShownColumns)
{
    openDocument({{u"Armada"_s, u"1588"_s, u""_s, u"Channel"_s, u"notes"_s}});
    QStringList nameless;
    collectNamelessControls(QAccessible::queryAccessibleInterface(&form), nameless);
    EXPECT_TRUE(nameless.isEmpty()) << nameless.join(u", ").toStdString();

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form.ListView1);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->tableInterface(), nullptr);
    EXPECT_EQ(list->tableInterface()->columnCount(), 6);
    for (int column = 0; column < list->tableInterface()->columnCount(); ++column)
        EXPECT_FALSE(list->tableInterface()->columnDescription(column).isEmpty()) << column;
}

// Every date the list holds shows whole in its column, as the list's own cells measure it, and
// the six columns fill the list's width.
void expectEveryDateWhole(Form1& form)
{
    QTreeView* view = form.ListView1;
    const QAbstractItemModel* rows = view->model();
    for (int row = 0; row < rows->rowCount(); ++row) {
        for (const int column : {1, 2}) {
            const QModelIndex cell = rows->index(row, column);
            EXPECT_GE(view->columnWidth(column), view->sizeHintForIndex(cell).width())
                << '"' << cell.data().toString().toStdString() << "\" is cut";
        }
    }
    int columns = 0;
    for (int column = 0; column < 6; ++column)
        columns += view->columnWidth(column);
    EXPECT_EQ(columns, view->viewport()->width());
}

class DateColumnsTable : public testing::TestWithParam<int>
{};

// A window at the first size it takes without a window manager on a small screen.
TEST_P(DateColumnsTable, ShowEveryDateWholeInASmallWindowTheTextColumnsGivingWay)
{
    const ScopedFontSize fontSize(GetParam());
    FormFixture window;
    Form1& form = window.form;
    window.openDocument({{u"Siege"_s, u"30 Sep 9999"_s, u"15 Jun 1850"_s, u"Limerick"_s},
                         {u"Famine"_s, u"15 Jun 1850"_s, u"30 Sep 9999"_s, u"Ireland"_s}});
    form.resize(640, 480);
    QCoreApplication::processEvents();
    expectEveryDateWhole(form);
    const QTreeView* view = form.ListView1;
    const int dateWidth = view->columnWidth(1);
    EXPECT_EQ(view->columnWidth(2), dateWidth);
    // The dates took more than their share, from the text columns, which keep their proportions.
    EXPECT_GT(dateWidth, 0.12 * view->viewport()->width());
    EXPECT_NEAR(view->columnWidth(0) / 0.185, view->columnWidth(3) / 0.167, 8);
    EXPECT_NEAR(view->columnWidth(4), view->columnWidth(5), 1);

    // A file's date wider than any of four digits widens both columns while the list holds it.
    std::vector<HistoryEvent> farFuture;
    farFuture.push_back(eventFrom({u"Far future"_s, u""_s, u"30 Sep 12345"_s}));
    form.list().appendEvents(std::move(farFuture));
    QCoreApplication::processEvents();
    expectEveryDateWhole(form);
    EXPECT_GT(view->columnWidth(1), dateWidth);
    form.list().removeRowAt(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->columnWidth(1), dateWidth);
}

INSTANTIATE_TEST_SUITE_P(FontSizes, DateColumnsTable, testing::Values(9, 16, 20),
                         [](const auto& info) { return std::to_string(info.param) + "pt"; });

TEST(ColumnWidths, KeepTheSharesUntilADateNeedsMoreThenTakeItFromTheTextColumns)
{
    struct Case
    {
        int width;
        int dateWidth;
        int textFloor;
        std::array<int, 6> widths;
    };
    const Case cases[] = {
        // Wide enough: the design shares.
        {1000, 84, 20, {185, 120, 120, 167, 204, 204}},
        // The dates widen, the text columns share what is left by their shares.
        {600, 84, 20, {105, 84, 84, 95, 116, 116}},
        {300, 84, 20, {32, 84, 84, 29, 36, 35}},
        // The narrowest text column (Place) at the floor stops the dates widening.
        {200, 84, 20, {22, 54, 54, 21, 24, 25}},
        {0, 84, 20, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& expected : cases) {
        EXPECT_EQ(columnWidths(expected.width, expected.dateWidth, expected.textFloor),
                  expected.widths)
            << expected.width;
    }
}

TEST(ListShare, IsAQuarterOnScreensUpTo640PixelsWide)
{
    EXPECT_DOUBLE_EQ(listShareOfHeight(320), 0.25);
    EXPECT_DOUBLE_EQ(listShareOfHeight(640), 0.25);
    EXPECT_DOUBLE_EQ(listShareOfHeight(641), 0.4);
    EXPECT_DOUBLE_EQ(listShareOfHeight(2560), 0.4);
}

} // namespace
