// What the window shows of the document at a glance (the modified marker in the caption, the
// number of events), where it opens, and the names it gives assistive tools.
#include "form_fixture.h"
#include "sample_events.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>
#include <QUndoStack>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST_F(FormTest, TheCaptionMarksUnsavedChangesWhileTheFileHasThem)
{
    EXPECT_EQ(form.caption(), u"Annalex"_s);
    triggerMenu("mnuNew");
    EXPECT_EQ(form.caption(), u"Annalex - newfile.hst"_s);

    // A new list differs from no file until it holds an event.
    triggerMenu("mnuAddHistEvent");
    EXPECT_EQ(form.caption(), u"Annalex - newfile.hst"_s);
    typeInto(form.panel().TitleEd, u"Coronation"_s);
    typeInto(form.panel().StartDateEd, u"2 Jun 1953"_s);
    clickAccept();
    EXPECT_EQ(form.caption(), u"Annalex - newfile.hst*"_s);
    triggerMenu("mnuUndo");
    EXPECT_EQ(form.caption(), u"Annalex - newfile.hst"_s);
    triggerMenu("mnuRedo");
    EXPECT_EQ(form.caption(), u"Annalex - newfile.hst*"_s);

    // The file name holds the characters Qt uses as a window-title placeholder for the modified
    // mark; the last check expects the caption to show the path exactly as given, with no marker
    // added or stripped.
    const QString path = QString::fromStdString(folder.file("[*] coronation.hst"));
    // Queued before the menu is triggered, so the scripted file dialog has a name to return when
    // save-as asks for one.
    platform.fileDialogAnswers.enqueue(path);
    triggerMenu("mnuSaveAs");
    // Saving under the new name clears FileChanged, and with it the asterisk that redo had brought
    // back.
    EXPECT_FALSE(form.state().FileChanged);
    EXPECT_EQ(form.caption(), u"Annalex - "_s + path);
}

// The marker, and the question before leaving the file, follow what a save would write.
struct MarkerCase
{
    // Names the generated test and is what PrintTo prints when a case fails.
    const char* name;
    // Runs against the fixture after the three-event file has been loaded and the message answers
    // installed.
    void (*steps)(FormFixture&);
    // Whether the list should then differ from the file, and so carry the marker and prompt on
    // exit.
    bool differs;
};

// Gives googletest the case name to print instead of a dump of the struct's bytes.
void PrintTo(const MarkerCase& c, std::ostream* out)
{
    *out << c.name;
}

class TheMarker : public FormTestWithParam<MarkerCase>
{};

TEST_P(TheMarker, ShowsExactlyWhenTheListDiffersFromTheFile)
{
    // The titles stand in alphabetical order in the file while the dates do not, so sorting on one
    // heading can reproduce the file's order and sorting on another cannot.
    loadHistoryFile("events.hst", {{"Armistice", {1918, 11, 11}, {}, "Rethondes"},
                                   {"Battle of Hastings", {1066, 10, 14}, {}, "Hastings"},
                                   {"Great Fire", {1666, 9, 2}, {}, "London"}});
    // Every message raised during the steps is answered: Ok for OkCancel prompts and Yes for all
    // others, so confirmations such as deletion pass without each case scripting them.
    platform.onMessage = [this](const ScriptedPlatformServices::Message& message) {
        platform.messageAnswers.enqueue(
            message.buttons == MessageButtons::OkCancel ? MessageAnswer::Ok : MessageAnswer::Yes);
    };
    GetParam().steps(*this);
    // Cleared before the exit check, so the single Cancel queued below is the only answer given
    // there.
    platform.onMessage = nullptr;
    EXPECT_EQ(bool(form.state().FileChanged), GetParam().differs);
    EXPECT_EQ(form.caption().endsWith(u'*'), GetParam().differs);

    // Earlier messages are dropped so the check sees only what exit asks; the save question must
    // appear exactly when the marker does.
    platform.messages.clear();
    answerMessages({MessageAnswer::Cancel});
    triggerMenu("mnuExit");
    EXPECT_EQ(platform.messageTexts().contains(u"Save changes to this file?"_s),
              GetParam().differs);
}

void changePlace(FormFixture& f, int position, const QString& place)
{
    f.clickRow(position);
    // Selecting all first makes the typing replace the old place rather than add to it.
    f.form.panel().PlaceEd->selectAll();
    f.typeInto(f.form.panel().PlaceEd, place);
    f.clickAccept();
}

void addEvent(FormFixture& f)
{
    f.triggerMenu("mnuAddHistEvent");
    f.typeInto(f.form.panel().TitleEd, u"Coronation"_s);
    f.typeInto(f.form.panel().StartDateEd, u"2 Jun 1953"_s);
    f.clickAccept();
}

const MarkerCase kMarkerCases[] = {
    {"Nothing", [](FormFixture&) {}, false},
    {"AddThenCancel",
     [](FormFixture& f) {
         f.triggerMenu("mnuAddHistEvent");
         f.clickCancel();
     },
     false},
    {"AddTypeThenEscape",
     [](FormFixture& f) {
         f.triggerMenu("mnuAddHistEvent");
         f.typeInto(f.form.panel().TitleEd, u"Coronation"_s);
         QTest::keyClick(f.form.panel().TitleEd, Qt::Key_Escape);
     },
     false},
    {"AddThenAClickOnARow",
     [](FormFixture& f) {
         f.triggerMenu("mnuAddHistEvent");
         f.clickRow(2);
     },
     false},
    {"AcceptWithNothingChanged",
     [](FormFixture& f) {
         f.clickRow(2);
         f.clickAccept();
     },
     false},
    {"AChangeAccepted", [](FormFixture& f) { changePlace(f, 2, u"Senlac"_s); }, true},
    {"AChangeAcceptedThenTypedBack",
     [](FormFixture& f) {
         // The list is compared with the file by content, not by the number of edits: typing the
         // old place back leaves nothing to mark.
         changePlace(f, 2, u"Senlac"_s);
         changePlace(f, 2, u"Hastings"_s);
     },
     false},
    {"AChangeUndone",
     [](FormFixture& f) {
         changePlace(f, 2, u"Senlac"_s);
         f.triggerMenu("mnuUndo");
     },
     false},
    {"AnEventAdded", addEvent, true},
    {"AnEventAddedThenDeleted",
     [](FormFixture& f) {
         addEvent(f);
         // No row is clicked; the delete acts on the event Accept just stored, returning the list
         // to the file's three.
         f.triggerMenu("mnuDelHistEvent");
     },
     false},
    {"ADeletionUndone",
     [](FormFixture& f) {
         f.clickRow(1);
         f.triggerMenu("mnuDelHistEvent");
         f.triggerMenu("mnuUndo");
     },
     false},
    {"SortedIntoAnotherOrder", [](FormFixture& f) { f.clickHeading(2); }, true},
    {"SortedIntoTheFilesOrder", [](FormFixture& f) { f.clickHeading(1); }, false},
    {"SortedAndBack",
     [](FormFixture& f) {
         // Three clicks on the one heading must land on an order equal to the file's, as a single
         // click does.
         f.clickHeading(1);
         f.clickHeading(1);
         f.clickHeading(1);
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, TheMarker, testing::ValuesIn(kMarkerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormTest, AcceptWithNothingChangedMakesNoStepToUndo)
{
    loadHistoryFile("events.hst", {{"Armistice", {1918, 11, 11}, {}, "Rethondes"}});
    clickRow(1);
    clickAccept();
    // The character and the backspace cancel out, so the text matches what was stored; Accept must
    // compare values rather than note keystrokes, and push nothing onto the undo stack.
    typeInto(form.panel().PlaceEd, u"!"_s);
    QTest::keyClick(form.panel().PlaceEd, Qt::Key_Backspace);
    clickAccept();
    EXPECT_EQ(form.listUndo().stack().count(), 0);
    EXPECT_FALSE(action("mnuUndo")->isEnabled());
}

TEST_F(FormTest, TheStatusBarCountsTheEvents)
{
    EXPECT_EQ(form.eventCountText(), u"0 events"_s);
    openDocument(sampleEvents());
    EXPECT_EQ(form.eventCountText(), u"4 events"_s);

    clickRow(1);
    // Answers the confirmation that deleting an event asks for.
    answerMessages({MessageAnswer::Ok});
    triggerMenu("mnuDelHistEvent");
    EXPECT_EQ(form.eventCountText(), u"3 events"_s);

    openDocument({sampleEvents()[0]});
    // One event takes the singular word.
    EXPECT_EQ(form.eventCountText(), u"1 event"_s);
    triggerMenu("mnuAddHistEvent");
    typeInto(form.panel().TitleEd, u"Coronation"_s);
    typeInto(form.panel().StartDateEd, u"2 Jun 1953"_s);
    clickAccept();
    EXPECT_EQ(form.eventCountText(), u"2 events"_s);

    // 1234 copies show both the plural and the thousands separator in the count.
    openDocument(std::vector<TypedEvent>(1234, sampleEvents()[1]));
    EXPECT_EQ(form.eventCountText(), u"1,234 events"_s);
}

TEST_F(FormTest, EveryBoxAndToolbarButtonHasAnAccessibleName)
{
    EditPanel& panel = form.panel();
    const std::pair<QLabel*, QWidget*> rows[] = {
        {panel.TitleSt, panel.TitleEd},     {panel.StartDateSt, panel.StartDateEd},
        {panel.EndDateSt, panel.EndDateEd}, {panel.PlaceSt, panel.PlaceEd},
        {panel.NotesSt, panel.NotesEd},     {panel.SourceSt, panel.SourceEd},
        {panel.SubTagSt, panel.SubTagEd},
    };
    QStringList names;
    for (const auto& [caption, box] : rows) {
        // Each caption's buddy is its box, so a shortcut on the caption moves focus to that box.
        EXPECT_EQ(caption->buddy(), box) << box->objectName().toStdString();
        names.append(box->accessibleName());
    }
    EXPECT_EQ(names, (QStringList{u"Event"_s, u"Start Date"_s, u"End Date"_s, u"Place"_s,
                                  u"Notes"_s, u"Source"_s, u"Sub Tag"_s}));
    for (QAction* button : form.Toolbar1->actions()) {
        if (!button->isSeparator()) {
            EXPECT_EQ(form.Toolbar1->widgetForAction(button)->accessibleName(), button->toolTip());
        }
    }
    EXPECT_FALSE(form.Combo1->accessibleName().isEmpty());
}

// A second window with the same settings stands for the program started again.
class SavedGeometry : public FormTest
{
protected:
    // The new window shares the platform, and with it the settings the closed window wrote, as a
    // real restart would read them.
    std::unique_ptr<Form1> restart()
    {
        auto restarted = std::make_unique<Form1>(platform);
        restarted->showWithSavedGeometry();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(restarted.get()));
        return restarted;
    }
};

TEST_F(SavedGeometry, TheFirstStartOpensMaximised)
{
    // Closing first lets the window write its geometry; clearing afterwards leaves the restart
    // with nothing saved.
    form.close();
    platform.settings.clear();
    EXPECT_TRUE(restart()->isMaximized());
}

TEST_F(SavedGeometry, ARestartOpensWhereTheWindowWasClosed)
{
    form.setGeometry(40, 50, 700, 500);
    // Lets the new geometry settle before it is read and compared after the restart.
    QCoreApplication::processEvents();
    const QRect closedAt = form.geometry();
    ASSERT_TRUE(form.close());

    const std::unique_ptr<Form1> restarted = restart();
    EXPECT_FALSE(restarted->isMaximized());
    EXPECT_EQ(restarted->geometry(), closedAt);
}

TEST_F(SavedGeometry, AWindowClosedMaximisedOpensMaximised)
{
    form.showMaximized();
    // Waits because maximising can be applied by the platform only after the call returns.
    ASSERT_TRUE(QTest::qWaitFor([this] { return form.isMaximized(); }));
    ASSERT_TRUE(form.close());
    EXPECT_TRUE(restart()->isMaximized());
}

TEST_F(SavedGeometry, APlaceOnNoScreenNowFallsBackToMaximised)
{
    const QRect screen = form.screen()->virtualGeometry();
    // Puts the window 500 pixels past the bottom right of the whole virtual desktop, so no screen
    // contains the saved place.
    form.setGeometry(screen.right() + 500, screen.bottom() + 500, 700, 500);
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.close());
    EXPECT_TRUE(restart()->isMaximized());
}

} // namespace
