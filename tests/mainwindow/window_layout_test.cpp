// The main window at every window size and font size, under the scale factor the test run sets
// (QT_SCALE_FACTOR): every control lies whole inside the window, the edit panel scrolled to it
// where the panel has to scroll, no control is squeezed below what its contents need, and no
// two controls overlap.
#include "form_fixture.h"
#include "form_layout.h"
#include "list_columns.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>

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
