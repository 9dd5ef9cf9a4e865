// Every menu entry, toolbar button and pop-up entry of the main window: whether it does nothing
// before a document is open, whether it settles an unaccepted edit first, and that it reaches
// the command it names.
#include "file_commands.h"
#include "form_fixture.h"
#include "help_commands.h"
#include "sample_events.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The exact wording of the question that settles an unaccepted edit. The tests compare the first
// message shown against it, and the per-answer test uses it to decide which question gets the
// chosen answer.
const QString kAcceptQuestion = u"Accept changes to details?"_s;

// One way into a command, described by a name, an action to perform, two flags and a check. The
// tests branch on the flags and then call the check to see whether the command ran.
struct Route
{
    // Becomes the test name through the instantiations and routeAndAnswerName, so each entry needs
    // a distinct name made only of letters and digits, as gtest requires.
    const char* name;
    // Only performs the route on the fixture and checks nothing; the result is judged afterwards
    // by the recorders that reached reads.
    void (*run)(FormFixture&);
    // The command does nothing while no document is open.
    bool needsDocument;
    // The command asks "Accept changes to details?" before it acts.
    bool settlesEditFirst;
    // True once the command has done what it is for.
    bool (*reached)(FormFixture&);
};

// gtest finds this through argument-dependent lookup and uses it in failure output, so a failing
// route is shown by its name rather than as raw function-pointer bytes.
void PrintTo(const Route& route, std::ostream* out)
{
    *out << route.name;
}

// Counts as reached only when exactly one print was recorded and its path ends with report. No
// print, or a second print, both give false.
bool printed(FormFixture& f, const char* report)
{
    return f.platform.printed.size() == 1 &&
           f.platform.printed.constFirst().endsWith(QLatin1StringView(report));
}

// Needs an exact match of the whole text among every message recorded so far, not just the latest
// one.
bool messageShown(FormFixture& f, const QString& text)
{
    return f.platform.messageTexts().contains(text);
}

// Matches on the start of the text only, for questions whose fixed part is followed by text that
// varies.
bool messageStartsWith(FormFixture& f, const QString& start)
{
    const QStringList texts = f.platform.messageTexts();
    return std::any_of(texts.begin(), texts.end(),
                       [&start](const QString& text) { return text.startsWith(start); });
}

// findChild searches all of the form's descendants by object name. A dialog that was never
// created, or was created but then hidden, both give false.
bool dialogShown(FormFixture& f, const char* name)
{
    const auto* dialog = f.form.findChild<QWidget*>(QLatin1StringView(name));
    return dialog && dialog->isVisible();
}

// The About box is modal: it is recorded and closed as soon as it shows.
void runAbout(FormFixture& f)
{
    // The timer is queued before the trigger because a modal box keeps triggerMenu from returning.
    // The zero-delay timer runs inside the box's own event loop, notes which box was active, and
    // closes it so the route can finish.
    QTimer::singleShot(0, [&f] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stored as a dynamic property on the form, which is where the MenuAbout check reads
            // it to compare with "Form2".
            f.form.setProperty("modalSeen", modal->objectName());
            modal->close();
        }
    });
    f.triggerMenu("mnuAbout");
}

void runRecentFile(FormFixture& f)
{
    // Stores a path in a folder that does not exist, so opening it must fail and show an error
    // that names that same path.
    f.platform.settings.insert(u"Annalex/PrevFile/File1"_s, u"/no/such/folder/recent.hst"_s);
    // Rebuilds the recent-file entries from the settings just changed, so mnuPreviousFiles0
    // carries the inserted path when it is triggered.
    f.form.files().UpdateRecentFiles(2);
    f.triggerMenu("mnuPreviousFiles0");
}

bool newDocumentShown(FormFixture& f)
{
    // Both parts are needed: the caption names the default new file, and the list holds no events.
    return f.form.caption() == u"Annalex - newfile.hst"_s && f.form.list().count() == 0;
}

bool fileDialogTitled(FormFixture& f, const QString& title)
{
    // Exactly one file dialog must have been shown, so a route that opens two dialogs, or none, is
    // not counted as reached.
    return f.platform.fileDialogs.size() == 1 &&
           f.platform.fileDialogs.constFirst().options.title == title;
}

// Each entry gives name, action, needsDocument, settlesEditFirst and check. For example, MenuSave
// needs a document, saves without asking about the edit, and counts as reached when a "Save As"
// dialog appears.
const Route kRoutes[] = {
    {"MenuNew", [](FormFixture& f) { f.triggerMenu("mnuNew"); }, false, true, newDocumentShown},
    {"MenuOpen", [](FormFixture& f) { f.triggerMenu("mnuOpen"); }, false, true,
     [](FormFixture& f) { return fileDialogTitled(f, u"Open"_s); }},
    {"MenuScan", [](FormFixture& f) { f.triggerMenu("mnuScan"); }, false, false,
     [](FormFixture& f) { return messageShown(f, u"Scan for history files?"_s); }},
    {"MenuSave", [](FormFixture& f) { f.triggerMenu("mnuSave"); }, true, false,
     [](FormFixture& f) { return fileDialogTitled(f, u"Save As"_s); }},
    {"MenuSaveAs", [](FormFixture& f) { f.triggerMenu("mnuSaveAs"); }, true, false,
     [](FormFixture& f) { return fileDialogTitled(f, u"Save As"_s); }},
    {"MenuPrint", [](FormFixture& f) { f.triggerMenu("mnuPrint"); }, true, true,
     [](FormFixture& f) { return printed(f, "/report.htm"); }},
    {"MenuImportCsv", [](FormFixture& f) { f.triggerMenu("mnuImportCsv"); }, true, true,
     [](FormFixture& f) { return fileDialogTitled(f, u"Import CSV"_s); }},
    {"MenuExportCsv", [](FormFixture& f) { f.triggerMenu("mnuExportCsv"); }, true, true,
     [](FormFixture& f) { return fileDialogTitled(f, u"Export CSV"_s); }},
    {"MenuRecentFile", runRecentFile, false, true,
     [](FormFixture& f) {
         // The full text is compared, so the path here must match the one runRecentFile inserts,
         // character for character.
         return messageShown(f, u"Error: could not open file /no/such/folder/recent.hst"_s);
     }},
    {"MenuExit", [](FormFixture& f) { f.triggerMenu("mnuExit"); }, false, true,
     [](FormFixture& f) { return !f.form.isVisible(); }},
    {"MenuAdd", [](FormFixture& f) { f.triggerMenu("mnuAddHistEvent"); }, true, true,
     [](FormFixture& f) { return f.form.state().EditMode == EditModeAdding; }},
    {"MenuDelete", [](FormFixture& f) { f.triggerMenu("mnuDelHistEvent"); }, true, false,
     [](FormFixture& f) { return messageStartsWith(f, u"Delete this event?\r"_s); }},
    {"MenuSimple", [](FormFixture& f) { f.triggerMenu("mnuDetailed"); }, true, true,
     [](FormFixture& f) { return dialogShown(f, "frmSimpleprint"); }},
    {"MenuDetailed", [](FormFixture& f) { f.triggerMenu("mnuViewPrint"); }, true, true,
     [](FormFixture& f) { return dialogShown(f, "frmDetailedprint"); }},
    {"MenuPrintSelected", [](FormFixture& f) { f.triggerMenu("mnuPrintSelectedEvent"); }, true,
     false, [](FormFixture& f) { return printed(f, "/specreport.htm"); }},
    {"MenuContents", [](FormFixture& f) { f.triggerMenu("mnuHelpContents"); }, false, false,
     [](FormFixture& f) { return f.platform.opened.value(0).endsWith(u"/annalexhelp.htm"_s); }},
    {"MenuWebSite", [](FormFixture& f) { f.triggerMenu("mnuVisitWeb"); }, false, false,
     [](FormFixture& f) { return f.platform.opened.value(0) == HelpCommands::defaultWebSite(); }},
    {"MenuAbout", runAbout, false, false,
     [](FormFixture& f) { return f.form.property("modalSeen").toString() == u"Form2"_s; }},
    {"ToolbarNewFile", [](FormFixture& f) { f.clickToolbarButton("NewFile"); }, false, true,
     newDocumentShown},
    {"ToolbarOpenFile", [](FormFixture& f) { f.clickToolbarButton("OpenFile"); }, false, true,
     [](FormFixture& f) { return fileDialogTitled(f, u"Open"_s); }},
    {"ToolbarAddEvent", [](FormFixture& f) { f.clickToolbarButton("AddEvent"); }, true, true,
     [](FormFixture& f) { return f.form.state().EditMode == EditModeAdding; }},
    {"ToolbarDeleteEvent", [](FormFixture& f) { f.clickToolbarButton("DeleteEvent"); }, true, false,
     [](FormFixture& f) { return messageStartsWith(f, u"Delete this event?\r"_s); }},
    {"ToolbarSaveFile", [](FormFixture& f) { f.clickToolbarButton("SaveFile"); }, true, false,
     [](FormFixture& f) { return fileDialogTitled(f, u"Save As"_s); }},
    {"ToolbarPrint", [](FormFixture& f) { f.clickToolbarButton("Print"); }, true, false,
     [](FormFixture& f) { return printed(f, "/report.htm"); }},
    {"ToolbarHelp", [](FormFixture& f) { f.clickToolbarButton("Help"); }, false, false,
     [](FormFixture& f) { return f.platform.opened.value(0).endsWith(u"/annalexhelp.htm"_s); }},
    {"PopUpAdd", [](FormFixture& f) { f.triggerMenu("ppU0"); }, true, true,
     [](FormFixture& f) { return f.form.state().EditMode == EditModeAdding; }},
    {"PopUpDelete", [](FormFixture& f) { f.triggerMenu("ppU1"); }, true, false,
     [](FormFixture& f) { return messageStartsWith(f, u"Delete this event?\r"_s); }},
    {"PopUpPrint", [](FormFixture& f) { f.triggerMenu("ppU2"); }, false, false,
     [](FormFixture& f) { return printed(f, "/report.htm"); }},
};

// Runs every entry of kRoutes through three situations: no document open, an unaccepted edit, and
// an open document with nothing pending.
class EveryRoute : public FormTestWithParam<Route>
{
protected:
    // A new document of four events, the second shown for changing.
    void openSampleDocument()
    {
        // A new document comes first; the four sample events are then loaded into it, and row 2 is
        // clicked to put the second event in the panel.
        triggerMenu("mnuNew");
        openDocument(sampleEvents());
        clickRow(2);
        // Clears whatever the setup itself asked, so the checks that follow see only the messages
        // the route causes.
        platform.messages.clear();
    }

    // Every recorder is empty, the window is still open, the caption is the bare "Annalex" with no
    // file name, and no edit mode is set. A route that did anything leaves at least one of these
    // changed.
    bool nothingHappened()
    {
        return platform.messages.isEmpty() && platform.fileDialogs.isEmpty() &&
               platform.printed.isEmpty() && platform.opened.isEmpty() && form.isVisible() &&
               form.caption() == u"Annalex"_s && form.state().EditMode == EditModeUnset;
    }
};

TEST_P(EveryRoute, BeforeADocumentIsOpenOnlyTheCommandsThatNeedNoneRun)
{
    // One Cancel answers the first question, if one is asked, so no route waits for an answer that
    // never comes.
    answerMessages({MessageAnswer::Cancel});
    GetParam().run(*this);
    // Routes that need a document must leave no trace at all; the others must still reach their
    // command with nothing open.
    if (GetParam().needsDocument)
        EXPECT_TRUE(nothingHappened());
    else
        EXPECT_TRUE(GetParam().reached(*this));
}

TEST_P(EveryRoute, WithAnUnacceptedEditOnlyTheCommandsThatSettleItAsk)
{
    openSampleDocument();
    // Typing one character into the place box turns the shown event into an unaccepted edit.
    typeInto(form.panel().PlaceEd, u"!"_s);
    // The first Cancel goes to the accept question if it comes; the second goes to any question
    // the command then asks of its own.
    answerMessages({MessageAnswer::Cancel, MessageAnswer::Cancel});

    GetParam().run(*this);

    if (GetParam().settlesEditFirst) {
        // Cancelling the accept question must stop the command before it acts, and the details
        // stay unsaved.
        EXPECT_EQ(platform.messageTexts().value(0), kAcceptQuestion);
        EXPECT_FALSE(GetParam().reached(*this)) << "Cancel stops the command";
        EXPECT_FALSE(form.state().DetailsSaved);
    } else {
        // The first message, if there is one, must be some other question; the command then runs
        // with the edit still pending.
        EXPECT_NE(platform.messageTexts().value(0), kAcceptQuestion);
        EXPECT_TRUE(GetParam().reached(*this));
    }
}

TEST_P(EveryRoute, WithADocumentOpenEveryRouteReachesItsCommand)
{
    openSampleDocument();
    // The single Cancel is enough here, because the checks of routes that ask a question only look
    // at which question was shown.
    answerMessages({MessageAnswer::Cancel});
    GetParam().run(*this);
    EXPECT_TRUE(GetParam().reached(*this));
}

// No answer to any question changes an event other than the one asked about: whatever a route
// and the answers leave in the panel is either the stored event the panel names, or an empty
// panel where a typed event is added as a new one.
class EveryRouteAndAnswer : public FormTestWithParam<std::tuple<Route, MessageAnswer>>
{};

TEST_P(EveryRouteAndAnswer, LeavesThePanelOnTheEventItNamesOrEmptyForANewOne)
{
    // Each route runs three times, once with each answer to the accept question.
    const auto& [route, answer] = GetParam();
    triggerMenu("mnuNew");
    openDocument(sampleEvents());
    clickRow(2);
    // Makes event 2 an unaccepted edit, so the routes that settle edits first will ask the accept
    // question.
    typeInto(form.panel().TitleEd, u"!"_s);
    // The edit is answered as the test says; every other question is cancelled.
    platform.onMessage = [this, answer](const ScriptedPlatformServices::Message& message) {
        // The hook queues one answer per message as it is shown. The accept question gets the
        // test's answer; scan, delete and every other question get Cancel.
        platform.messageAnswers.enqueue(message.text == kAcceptQuestion ? answer
                                                                        : MessageAnswer::Cancel);
    };
    route.run(*this);
    // Clearing the hook makes the typing and Accept further down run without scripted answers; the
    // hook captures this fixture.
    platform.onMessage = nullptr;
    // If the route closed the window or locked the panel, the panel names no event and there is
    // nothing left to compare.
    if (!form.isVisible() || form.panel().isLocked())
        return;

    const int selected = form.state().SelectedIndex;
    if (selected != -1) {
        // Typing kept after Cancel belongs to the event that was asked about.
        const EditPanelTexts expected =
            form.state().DetailsSaved ? rowTexts(selected) : sampleEvent(2);
        EXPECT_EQ(form.list().title(selected), expected.title);
        if (form.state().DetailsSaved) {
            EXPECT_EQ(panelTexts(), expected);
        }
        return;
    }
    // With nothing selected, the panel must be both settled and empty, because only an empty panel
    // makes the next Accept add a new event.
    ASSERT_TRUE(form.state().DetailsSaved);
    ASSERT_EQ(panelTexts(), EditPanelTexts{}) << "an empty panel names no stored event";
    // A snapshot of every stored event, so the check below can prove that typing into the empty
    // panel only adds one event.
    std::vector<EditPanelTexts> before;
    for (int position = 1; position <= form.list().count(); ++position)
        before.push_back(rowTexts(position));
    typeInto(form.panel().TitleEd, u"Typed afterwards"_s);
    typeInto(form.panel().StartDateEd, u"1900"_s);
    clickAccept();
    ASSERT_EQ(form.list().count(), static_cast<int>(before.size()) + 1);
    std::vector<EditPanelTexts> after;
    for (int position = 1; position <= form.list().count(); ++position) {
        // The new row is left out by its title. Both sides are then sorted by title, so any
        // reordering caused by Accept is not counted as a change.
        if (form.list().title(position) != u"Typed afterwards"_s)
            after.push_back(rowTexts(position));
    }
    const auto byTitle = [](const EditPanelTexts& a, const EditPanelTexts& b) {
        return a.title < b.title;
    };
    std::sort(before.begin(), before.end(), byTitle);
    std::sort(after.begin(), after.end(), byTitle);
    EXPECT_EQ(after, before);
}

// The routes of the list and the panel themselves, besides the commands; only their names and
// steps count here.
const Route kListAndPanelRoutes[] = {
    {"ListClick", [](FormFixture& f) { f.clickRow(3); }, false, false, nullptr},
    {"ListDown", [](FormFixture& f) { f.pressInList(Qt::Key_Down); }, false, false, nullptr},
    {"ListUp", [](FormFixture& f) { f.pressInList(Qt::Key_Up); }, false, false, nullptr},
    {"ListEnd", [](FormFixture& f) { f.pressInList(Qt::Key_End); }, false, false, nullptr},
    {"CancelButton", [](FormFixture& f) { f.clickCancel(); }, false, false, nullptr},
    {"AcceptButton", [](FormFixture& f) { f.clickAccept(); }, false, false, nullptr},
    {"HeadingClick", [](FormFixture& f) { f.clickHeading(2); }, false, false, nullptr},
    {"CloseBox", [](FormFixture& f) { f.form.close(); }, false, false, nullptr},
};

// Every route is paired with each of the three answers.
const auto kAnswers = testing::Values(MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel);

// Joins the route name and the answer word; MenuNew with No, for example, becomes "MenuNewNo".
std::string routeAndAnswerName(const testing::TestParamInfo<std::tuple<Route, MessageAnswer>>& info)
{
    const MessageAnswer answer = std::get<1>(info.param);
    return std::string(std::get<0>(info.param).name) + (answer == MessageAnswer::Yes  ? "Yes"
                                                        : answer == MessageAnswer::No ? "No"
                                                                                      : "Cancel");
}

// 28 command routes times 3 answers gives 84 cases, all under the prefix Commands.
INSTANTIATE_TEST_SUITE_P(Commands, EveryRouteAndAnswer,
                         testing::Combine(testing::ValuesIn(kRoutes), kAnswers),
                         routeAndAnswerName);
// These routes have no check function. That is why they appear only in this suite, which never
// calls reached.
INSTANTIATE_TEST_SUITE_P(ListAndPanel, EveryRouteAndAnswer,
                         testing::Combine(testing::ValuesIn(kListAndPanelRoutes), kAnswers),
                         routeAndAnswerName);

// Named by the route alone, since each route appears here only once.
INSTANTIATE_TEST_SUITE_P(MainWindow, EveryRoute, testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormTest, TheDisabledAuthorEntryAndThePopUpsCancelDoNothing)
{
    // The document is loaded without mnuNew first; the four sample events are all that the count
    // below depends on.
    openDocument(sampleEvents());
    EXPECT_FALSE(action("mnuAuthor")->isEnabled());
    triggerMenu("mnuAuthor");
    // Triggers the pop-up entry ppU4. Like the disabled author entry, it must leave no message, no
    // print, and all four events in place.
    triggerMenu("ppU4");
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_TRUE(platform.printed.isEmpty());
    EXPECT_EQ(form.list().count(), 4);
}

} // namespace
