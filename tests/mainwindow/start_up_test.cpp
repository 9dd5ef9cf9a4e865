/*
 * Checks the main window as it starts: the caption, a panel whose edit boxes are disabled and
 * grey, no file and no edit mode, some menu items off, and the toolbar buttons in order. Other
 * tests check that unlocking gives the boxes the application's Base colour and keeps it after a
 * palette change, and that a click on the notes caption only moves the focus. A parameterized
 * suite fills the list with the sample events but opens no document, then runs each command and
 * expects all observed state unchanged.
 */
#include "form_fixture.h"
#include "sample_events.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::Literals::StringLiterals;

namespace {

// The seven boxes of the panel, so the enabled state and colour of each can be checked in one
// loop.
std::vector<QWidget*> editBoxes(EditPanel& panel)
{
    return {panel.TitleEd, panel.StartDateEd, panel.EndDateEd, panel.PlaceEd,
            panel.NotesEd, panel.SourceEd,    panel.SubTagEd};
}

QColor backgroundOf(const QWidget* box)
{
    // The Base role is the colour a box paints behind its text, so it shows whether the panel is
    // grey or has been unlocked.
    return box->palette().color(QPalette::Base);
}

TEST_F(FormTest, StartsWithALockedGreyPanelNoDocumentAndNoEditMode)
{
    EXPECT_EQ(form.caption(), u"Annalex"_s);
    // The whole edit state is compared at once, so any single field set at start-up fails the
    // test.
    EXPECT_EQ(editState(),
              (EditState{-1, EditModeUnset, true, false, u""_s, u"Accept Changes"_s, u""_s}));
    EXPECT_EQ(form.state().CurrentFile, u""_s);
    for (QWidget* box : editBoxes(form.panel())) {
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
        // Each failing box is reported by its object name, since the loop would otherwise give no
        // hint which one broke.
        EXPECT_EQ(backgroundOf(box), QColor(192, 192, 192)) << box->objectName().toStdString();
    }
    for (const char* disabled : {"mnuSave", "mnuSaveAs", "mnuAuthor"})
        EXPECT_FALSE(action(disabled)->isEnabled()) << disabled;
    EXPECT_EQ(form.Combo1->currentText(), u"Select File"_s);
    EXPECT_EQ(form.sorting().hClick(), 0);
    EXPECT_TRUE(platform.messages.isEmpty());
}

TEST_F(FormTest, TheToolbarOffersItsButtonsByKeyInOrder)
{
    QStringList keys, toolTips;
    for (const QAction* button : form.Toolbar1->actions()) {
        if (!button->isSeparator()) {
            keys.append(button->objectName());
            toolTips.append(button->toolTip());
        }
    }
    EXPECT_EQ(keys,
              (QStringList{u"NewFile"_s, u"OpenFile"_s, u"AddEvent"_s, u"DeleteEvent"_s, u"Undo"_s,
                           u"Redo"_s, u"SaveFile"_s, u"Print"_s, u"Help"_s, u"CancelScan"_s}));
    EXPECT_EQ(toolTips, (QStringList{u"New File"_s, u"Open File"_s, u"Add Event"_s,
                                     u"Delete Event"_s, u"Undo"_s, u"Redo"_s, u"Save File"_s,
                                     u"Print"_s, u"Help"_s, u"Cancel Scan (Esc)"_s}));
    // The count includes separators: the two lists above hold ten buttons, so sixteen actions
    // means six separators.
    EXPECT_EQ(form.Toolbar1->actions().size(), 16);
    // Only a scan under way can be cancelled.
    EXPECT_FALSE(action("CancelScan")->isEnabled());
}

TEST_F(FormTest, UnlockingGivesTheBoxesTheWindowBackgroundOnce)
{
    const QColor windowBackground = QApplication::palette().color(QPalette::Base);
    // Called with no document open; the checks after it expect every box enabled with the
    // application's Base colour.
    form.editing().PendingEditPrompt();
    for (QWidget* box : editBoxes(form.panel())) {
        EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
        EXPECT_EQ(backgroundOf(box), windowBackground) << box->objectName().toStdString();
    }

    // A panel already unlocked keeps its colours even when the colour scheme changes.
    const QPalette scheme = QApplication::palette();
    QPalette changed = scheme;
    changed.setColor(QPalette::Base, Qt::yellow);
    QApplication::setPalette(changed);
    // The second call runs while the palette's Base is yellow, so a panel that repainted on each
    // call would turn yellow here.
    form.editing().PendingEditPrompt();
    const QColor titleBackground = backgroundOf(form.panel().TitleEd);
    // The palette is restored before the check, so a failing expectation does not leave yellow
    // boxes for later tests.
    QApplication::setPalette(scheme);
    EXPECT_EQ(titleBackground, windowBackground);
}

TEST_F(FormTest, AClickOnTheNotesCaptionPutsTheFocusInTheNotesBoxAndChangesNothing)
{
    // One event is loaded and its row selected, so the panel shows an event before the caption is
    // clicked.
    loadHistoryFile("notes.hst", {{"Event", {1850}}});
    clickRow(1);
    const EditState before = editState();
    QTest::mouseClick(form.panel().NotesSt, Qt::LeftButton);
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), form.panel().NotesEd);
    EXPECT_EQ(editState(), before);
}

// Before a document exists, every command of the panel and the list does nothing at all.
struct LockedCommand
{
    const char* name;
    void (*run)(FormFixture&);
};

// GoogleTest prints parameters through PrintTo; printing the name makes a failure show which
// command ran.
void PrintTo(const LockedCommand& c, std::ostream* out)
{
    *out << c.name;
}

class LockedPanel : public FormTestWithParam<LockedCommand>
{
protected:
    void SetUp() override
    {
        // Rows in the list, yet no document: the panel stays locked.
        std::vector<HistoryEvent> rows;
        for (const TypedEvent& texts : sampleEvents())
            rows.push_back(eventFrom(texts));
        // The rows go straight into the list and the combo gets a file name, while no document is
        // opened, so the panel stays locked.
        form.list().appendEvents(std::move(rows));
        form.Combo1->setEditText(u"EVENTS.HST"_s);
    }
};

TEST_P(LockedPanel, DoesNothing)
{
    const EditState before = editState();
    const QStringList order = titles();
    GetParam().run(*this);
    EXPECT_EQ(editState(), before);
    EXPECT_EQ(titles(), order);
    EXPECT_TRUE(form.panel().isLocked());
    EXPECT_EQ(panelTexts(), EditPanelTexts{});
    EXPECT_EQ(form.sorting().hClick(), 0);
    // Each of headings 1 to 9 must still show image 0, as at start-up.
    for (int heading = 1; heading <= 9; ++heading)
        EXPECT_EQ(form.headings().headingImage(heading), 0) << heading;
    EXPECT_EQ(form.list().sortOrder(), Qt::AscendingOrder);
    EXPECT_FALSE(form.list().isSorted());
    EXPECT_TRUE(platform.messages.isEmpty());
}

// Each entry reaches the panel or list by a different route: row clicks and keys, heading clicks,
// panel buttons, menu, toolbar and pop-up items.
const LockedCommand kLockedCommands[] = {
    {"ListClick", [](FormFixture& f) { f.clickRow(2); }},
    {"DownKey",
     [](FormFixture& f) {
         // Row index 1 is made current first, so a Down key that acted would move the selection on
         // to the third row.
         f.form.ListView1->setCurrentIndex(f.form.ListView1->model()->index(1, 0));
         f.pressInList(Qt::Key_Down);
     }},
    {"PlaceHeading", [](FormFixture& f) { f.clickHeading(4); }},
    {"StartDateHeadingTwice",
     [](FormFixture& f) {
         // A second click on the same heading would turn the order around if sorting ran; the test
         // expects ascending and unsorted.
         f.clickHeading(2);
         f.clickHeading(2);
     }},
    {"Accept", [](FormFixture& f) { f.clickAccept(); }},
    {"Cancel", [](FormFixture& f) { f.clickCancel(); }},
    {"MenuAdd", [](FormFixture& f) { f.triggerMenu("mnuAddHistEvent"); }},
    {"MenuDelete", [](FormFixture& f) { f.triggerMenu("mnuDelHistEvent"); }},
    {"ToolbarAdd", [](FormFixture& f) { f.clickToolbarButton("AddEvent"); }},
    {"ToolbarDelete", [](FormFixture& f) { f.clickToolbarButton("DeleteEvent"); }},
    {"PopUpAdd", [](FormFixture& f) { f.form.ppU_Click(0); }},
    {"PopUpDelete", [](FormFixture& f) { f.form.ppU_Click(1); }},
};

// Each entry's name becomes the test name suffix, so every name must be unique and usable in a
// test name.
INSTANTIATE_TEST_SUITE_P(MainWindow, LockedPanel, testing::ValuesIn(kLockedCommands),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
