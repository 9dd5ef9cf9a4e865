/*
 * Checks the main window's layout at two levels. First, Form_Resize, which turns a window size and
 * a screen width in pixels into a FormLayout of list size, column widths, panel row tops and
 * selector left, all in twips. Second, twipsPerPixel and twipsToPixels, which turn those values
 * into pixels. Finally the live window, which lays itself out after each resize and is compared
 * with the same formulas. The pure tests pin exact numbers; the window tests allow a pixel or
 * three of rounding.
 */
#include "form_fixture.h"
#include "form_layout.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <numeric>

namespace {

// The design size in twips. At 96 dpi, 9630 twips come to 642 pixels, as the conversion test below
// shows.
constexpr double kDesignWidth = 9630;
constexpr double kDesignHeight = 7920;
// Wider than 640 pixels, so under this screen width the list takes 0.4 of the window height rather
// than a quarter.
constexpr double kWideScreen = 1024;

struct ScreenCase
{
    double screenPixels;
    double listShareOfHeight;
};

void PrintTo(const ScreenCase& c, std::ostream* out)
{
    *out << c.screenPixels << " pixels";
}

class ListHeightByScreen : public testing::TestWithParam<ScreenCase>
{};

TEST_P(ListHeightByScreen, TheListTakesAQuarterOfTheHeightOnScreensUpTo640Pixels)
{
    const FormLayout layout = Form_Resize(kDesignWidth, kDesignHeight, GetParam().screenPixels);
    EXPECT_DOUBLE_EQ(layout.listHeight, GetParam().listShareOfHeight * kDesignHeight);
    EXPECT_DOUBLE_EQ(layout.titleTop, 480 + 1.05 * layout.listHeight);
}

INSTANTIATE_TEST_SUITE_P(FormLayout, ListHeightByScreen,
                         testing::Values(ScreenCase{320, 0.25}, ScreenCase{640, 0.25},
                                         ScreenCase{641, 0.4}, ScreenCase{1920, 0.4}));

TEST(FormLayout, TheListAndItsSixColumnsShareNinetySevenHundredthsOfTheWidth)
{
    const FormLayout layout = Form_Resize(12000, kDesignHeight, kWideScreen);
    // 0.97 × 12000 = 11640.
    EXPECT_DOUBLE_EQ(layout.listWidth, 11640);
    // The six shares add up to exactly 1, so together the columns fill the list's whole width.
    const double shares[] = {0.185, 0.12, 0.12, 0.167, 0.204, 0.204};
    for (int column = 0; column < 6; ++column)
        EXPECT_DOUBLE_EQ(layout.columnWidths[column], shares[column] * 11640) << column;
    EXPECT_DOUBLE_EQ(std::accumulate(layout.columnWidths.begin(), layout.columnWidths.end(), 0.0),
                     11640);
}

TEST(FormLayout, PanelRowsFollowEachOtherAtTheirPitchWithTheGapUnderTheNotes)
{
    const FormLayout layout = Form_Resize(kDesignWidth, kDesignHeight, kWideScreen);
    constexpr double kRounding = 1e-9;
    EXPECT_NEAR(layout.datesTop - layout.titleTop, 370.5, kRounding);
    EXPECT_NEAR(layout.placeTop - layout.datesTop, 370.5, kRounding);
    EXPECT_NEAR(layout.notesTop - layout.placeTop, 370.5, kRounding);
    // Below the notes, the step is the notes box height of 1455 plus a gap of 85.5, instead of the
    // usual 370.5.
    EXPECT_NEAR(layout.sourceTop - layout.notesTop, 1455 + 85.5, kRounding);
    EXPECT_NEAR(layout.subTagTop - layout.sourceTop, 370.5, kRounding);
}

TEST(FormLayout, TheSelectorEndsAtTheListsWidth)
{
    for (const double width : {kDesignWidth, 20000.0, 3000.0}) {
        const FormLayout layout = Form_Resize(width, kDesignHeight, kWideScreen);
        // At the design width the list is 9341.1 twips, so the selector starts at 2726.1. At a
        // width of 3000 it starts at 2910 − 6615 = −3705.
        EXPECT_DOUBLE_EQ(layout.comboLeft, layout.listWidth - 6615) << width;
    }
}

struct TinyWindow
{
    double width;
    double height;
};

void PrintTo(const TinyWindow& c, std::ostream* out)
{
    *out << c.width << " x " << c.height;
}

class TinyWindowLayout : public testing::TestWithParam<TinyWindow>
{};

TEST_P(TinyWindowLayout, GivesNoNegativeSize)
{
    for (const double screen : {640.0, kWideScreen}) {
        const FormLayout layout = Form_Resize(GetParam().width, GetParam().height, screen);
        EXPECT_GE(layout.listWidth, 0);
        EXPECT_GE(layout.listHeight, 0);
        for (const double columnWidth : layout.columnWidths)
            EXPECT_GE(columnWidth, 0);
        // Rows still stand below the list, one pitch apart.
        EXPECT_GE(layout.titleTop, 480);
        // 4 × 370.5 + 1455 + 85.5 = 3022.5 twips from the title row down to the sub-tag row, at
        // any window size.
        EXPECT_NEAR(layout.subTagTop - layout.titleTop, 4 * 370.5 + 1455 + 85.5, 1e-9);
        // A position, not a size: the selector may start left of the window.
        EXPECT_DOUBLE_EQ(layout.comboLeft, layout.listWidth - 6615);
    }
}

INSTANTIATE_TEST_SUITE_P(FormLayout, TinyWindowLayout,
                         testing::Values(TinyWindow{0, 0}, TinyWindow{1, 1}, TinyWindow{-15, -15},
                                         TinyWindow{-9630, 7920}));

TEST(FormLayout, TwipsBecomePixelsAtTheLogicalResolution)
{
    // 96 × 15 and 144 × 10 both equal 1440 twips per logical inch.
    EXPECT_DOUBLE_EQ(twipsPerPixel(96), 15);
    EXPECT_DOUBLE_EQ(twipsPerPixel(144), 10);
    EXPECT_EQ(twipsToPixels(9630, 96), 642);
    // 370.5 / 15 = 24.7 becomes 25, so the conversion rounds to the nearest pixel instead of
    // truncating.
    EXPECT_EQ(twipsToPixels(370.5, 96), 25);
    EXPECT_EQ(twipsToPixels(0, 96), 0);
}

// The window lays itself out whenever it is resized.
class WindowLayout : public FormTest
{
protected:
    void resizeTo(int width, int height)
    {
        form.resize(width, height);
        // Lets the window handle the resize before its geometry is read.
        QCoreApplication::processEvents();
    }

    // The list's width in pixels for the window's present outer width.
    int expectedListWidth() const
    {
        const double dpi = form.logicalDpiX();
        const double perPixel = twipsPerPixel(dpi);
        // The same formula the layout uses: 0.97 of the outer frame width, including the frame. At
        // 96 dpi a 1000-pixel frame is 15000 twips, 0.97 of that is 14550, and that comes to 970
        // pixels.
        return twipsToPixels(0.97 * form.frameGeometry().width() * perPixel, dpi);
    }

    std::vector<QWidget*> boxes()
    {
        EditPanel& panel = form.panel();
        // Kept in the same order as labels(), so index i pairs each label with its box.
        return {panel.TitleEd, panel.StartDateEd, panel.EndDateEd, panel.PlaceEd,
                panel.NotesEd, panel.SourceEd,    panel.SubTagEd};
    }
    std::vector<QWidget*> labels()
    {
        EditPanel& panel = form.panel();
        return {panel.TitleSt, panel.StartDateSt, panel.EndDateSt, panel.PlaceSt,
                panel.NotesSt, panel.SourceSt,    panel.SubTagSt};
    }
};

TEST_F(WindowLayout, ResizingMovesTheListAndTheRowsButNotTheBoxWidthsOrTheLabelLefts)
{
    resizeTo(700, 500);
    const QRect listBefore = form.ListView1->geometry();
    const int titleTopBefore = form.panel().TitleEd->y();
    std::vector<int> boxWidths, labelLefts;
    for (QWidget* box : boxes())
        boxWidths.push_back(box->width());
    for (QWidget* label : labels())
        labelLefts.push_back(label->x());

    resizeTo(1000, 800);
    EXPECT_EQ(form.ListView1->width(), expectedListWidth());
    EXPECT_GT(form.ListView1->height(), listBefore.height());
    EXPECT_EQ(form.ListView1->pos(), listBefore.topLeft());
    EXPECT_GT(form.panel().TitleEd->y(), titleTopBefore);
    for (std::size_t i = 0; i < boxes().size(); ++i) {
        EXPECT_EQ(boxes()[i]->width(), boxWidths[i]) << boxes()[i]->objectName().toStdString();
        EXPECT_EQ(labels()[i]->x(), labelLefts[i]) << labels()[i]->objectName().toStdString();
        // Each label must also share its box's top, so the two move down together as the rows
        // move.
        EXPECT_EQ(labels()[i]->y(), boxes()[i]->y()) << labels()[i]->objectName().toStdString();
    }
    int columnsWidth = 0;
    for (int column = 0; column < 6; ++column)
        columnsWidth += form.ListView1->columnWidth(column);
    // Each of the six columns is rounded on its own, so their total may miss the list width by a
    // few pixels.
    EXPECT_NEAR(columnsWidth, form.ListView1->width(), 3);
    EXPECT_NEAR(form.ListView1->columnWidth(0), 0.185 * form.ListView1->width(), 1);
}

TEST_F(WindowLayout, TheSelectorEndsAtTheListsWidthInAWideWindow)
{
    resizeTo(1000, 600);
    const QRect selector = form.Combo1->geometry();
    EXPECT_NEAR(selector.x() + selector.width(), form.ListView1->width(), 1);
}

TEST_F(WindowLayout, TheSelectorStopsAtTheToolbarButtonsInANarrowWindow)
{
    // At 300 pixels the selector's computed left would overlap the toolbar buttons. The window
    // starts it instead right after the rightmost button, found from each button widget's right
    // edge plus one.
    resizeTo(300, 400);
    int buttonsEnd = 0;
    for (QAction* button : form.Toolbar1->actions()) {
        if (const QWidget* widget = form.Toolbar1->widgetForAction(button))
            buttonsEnd = std::max(buttonsEnd, widget->geometry().right() + 1);
    }
    EXPECT_GT(buttonsEnd, 0);
    EXPECT_EQ(form.Combo1->x(), buttonsEnd);
}

} // namespace
