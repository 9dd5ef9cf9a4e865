/*
 * Tests how the edit panel's state follows list clicks, list keys, Add, Accept, Cancel and Delete,
 * and when the panel counts as changed. Each test opens the sample events with the selector
 * showing a file name, drives the form through the fixture, and compares an EditState snapshot,
 * the panel texts, the selected row and the questions recorded by the platform. Parameterised
 * suites hold one row of a table per case: transitions, keys, edits made without keys, answers to
 * the leave question, and Yes answers whose Accept is refused. The answer to a question is queued
 * with answerMessages before the command that asks it.
 */
#include "form_fixture.h"
#include "sample_events.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>

using namespace Qt::Literals::StringLiterals;

namespace {

// Captions and status texts that the EditState snapshots expect.
const QString kAcceptChanges = u"Accept Changes"_s;
const QString kAddEvent = u"Add Event"_s;
const QString kChangingEvent = u"Changing Event"_s;
const QString kAddingEvent = u"Adding Event"_s;
// Asked when a command would leave changes that were not accepted.
const QString kQuestion = u"Accept changes to details?"_s;
// Shown when Accept finds a start date it cannot read.
const QString kInvalidDate = u"Please enter a valid date.\rie: dd mmm yyyy"_s;

// The sample events, opened from a file whose name the selector shows.
class EditPanelTest : public FormTest
{
protected:
    void SetUp() override
    {
        openDocument(sampleEvents());
        form.Combo1->setEditText(u"EVENTS.HST"_s);
    }
};

TEST_F(EditPanelTest, AListClickLoadsTheEventAndPutsTheCursorInTheTitle)
{
    // A click with nothing pending loads the row, puts the cursor in the title and asks nothing.
    clickRow(3);
    EXPECT_EQ(panelTexts(), sampleEvent(3));
    EXPECT_TRUE(form.panel().TitleEd->hasFocus());
    EXPECT_EQ(selectedRow(), 3);
    EXPECT_EQ(editState(), (EditState{3, EditModeChanging, true, false, u"Great Fire"_s,
                                      kAcceptChanges, kChangingEvent}));
    EXPECT_TRUE(platform.messages.isEmpty());
}

// The edit state after each command, from the sample document with nothing selected.
struct Transition
{
    const char* name;
    void (*steps)(FormFixture&);
    // Snapshot checked once the steps have run.
    EditState expected;
};

void PrintTo(const Transition& c, std::ostream* out)
{
    *out << c.name;
}

class EditTransitions : public EditPanelTest, public testing::WithParamInterface<Transition>
{};

// Each case starts from the freshly opened document with no row selected.
TEST_P(EditTransitions, LeaveTheStateOfTheTable)
{
    GetParam().steps(*this);
    EXPECT_EQ(editState(), GetParam().expected);
}

// Add and Delete both go through the Edit menu entries.
void addEvent(FormFixture& f)
{
    f.triggerMenu("mnuAddHistEvent");
}

void deleteEvent(FormFixture& f)
{
    f.triggerMenu("mnuDelHistEvent");
}

// Rows with a typed change stay unsaved (third field false); only a stored or deleted event marks
// the file changed (fourth field true).
const Transition kTransitions[] = {
    {"ListClick",
     [](FormFixture& f) { f.clickRow(2); },
     {2, EditModeChanging, true, false, u"Battle of Hastings"_s, kAcceptChanges, kChangingEvent}},
    {"KeyInABox",
     [](FormFixture& f) {
         f.clickRow(2);
         f.typeInto(f.form.panel().PlaceEd, u"x"_s);
     },
     {2, EditModeChanging, false, false, u"Battle of Hastings"_s, kAcceptChanges, kChangingEvent}},
    {"DownKey",
     [](FormFixture& f) {
         f.clickRow(2);
         // With nothing pending, Down from row 2 goes straight to row 3.
         f.pressInList(Qt::Key_Down);
     },
     {3, EditModeChanging, true, false, u"Great Fire"_s, kAcceptChanges, kChangingEvent}},
    {"UpKey",
     [](FormFixture& f) {
         f.clickRow(2);
         f.pressInList(Qt::Key_Up);
     },
     {1, EditModeChanging, true, false, u"Armistice"_s, kAcceptChanges, kChangingEvent}},
    {"DownOnTheLast",
     [](FormFixture& f) {
         f.clickRow(4);
         // Down on the last row and Up on the first leave the row shown as it was.
         f.pressInList(Qt::Key_Down);
     },
     {4, EditModeChanging, true, false, u"Moon landing"_s, kAcceptChanges, kChangingEvent}},
    {"UpOnTheFirst",
     [](FormFixture& f) {
         f.clickRow(1);
         f.pressInList(Qt::Key_Up);
     },
     {1, EditModeChanging, true, false, u"Armistice"_s, kAcceptChanges, kChangingEvent}},
    {"EndKeyShowsTheLastEvent",
     [](FormFixture& f) {
         f.clickRow(2);
         f.pressInList(Qt::Key_End);
     },
     {4, EditModeChanging, true, false, u"Moon landing"_s, kAcceptChanges, kChangingEvent}},
    {"CancelWhileAdding",
     [](FormFixture& f) {
         // Yes answers the discard question that Cancel asks over the typed title; the panel goes
         // idle while Accept keeps reading Add Event.
         addEvent(f);
         f.typeInto(f.form.panel().TitleEd, u"Coronation"_s);
         f.answerMessages({MessageAnswer::Yes});
         f.clickCancel();
     },
     {-1, EditModeIdle, true, false, u""_s, kAddEvent, u""_s}},
    {"CancelWhileChanging",
     [](FormFixture& f) {
         f.clickRow(2);
         // Erasing and retyping leaves a changed title; after Cancel and Yes, the stored title is
         // loaded again and the panel counts as saved.
         f.eraseByKeyboard(f.form.panel().TitleEd);
         f.typeInto(f.form.panel().TitleEd, u"Hastings"_s);
         f.answerMessages({MessageAnswer::Yes});
         f.clickCancel();
     },
     {2, EditModeChanging, true, false, u"Battle of Hastings"_s, kAcceptChanges, kChangingEvent}},
    {"Add",
     [](FormFixture& f) {
         f.clickRow(2);
         addEvent(f);
     },
     {-1, EditModeAdding, true, false, u""_s, kAddEvent, kAddingEvent}},
    {"AcceptValid",
     [](FormFixture& f) {
         f.clickRow(2);
         f.typeInto(f.form.panel().PlaceEd, u", Sussex"_s);
         f.clickAccept();
     },
     {2, EditModeChanging, true, true, u"Battle of Hastings"_s, kAcceptChanges, kChangingEvent}},
    {"AcceptValidNewEvent",
     [](FormFixture& f) {
         addEvent(f);
         f.typeInto(f.form.panel().TitleEd, u"Coronation"_s);
         f.typeInto(f.form.panel().StartDateEd, u"2 Jun 1953"_s);
         // Coronation sorts between Battle of Hastings and Great Fire, so the stored event is
         // shown as row 3.
         f.clickAccept();
     },
     {3, EditModeChanging, true, true, u"Coronation"_s, kAcceptChanges, kChangingEvent}},
    {"AcceptRefusedWhileChanging",
     [](FormFixture& f) {
         f.clickRow(2);
         // The appended "x" makes the start date unreadable, so Accept is refused and the typing
         // stays.
         f.typeInto(f.form.panel().StartDateEd, u"x"_s);
         f.clickAccept();
     },
     {2, EditModeChanging, false, false, u"Battle of Hastings"_s, kAcceptChanges, kChangingEvent}},
    {"AcceptRefusedWhileAdding",
     [](FormFixture& f) {
         addEvent(f);
         f.typeInto(f.form.panel().TitleEd, u"Coronation"_s);
         // With only a title typed, Accept is refused and the panel stays in adding mode.
         f.clickAccept();
     },
     {-1, EditModeAdding, false, false, u"Coronation"_s, kAddEvent, kAddingEvent}},
    {"DeleteConfirmed",
     [](FormFixture& f) {
         f.clickRow(2);
         f.answerMessages({MessageAnswer::Ok});
         deleteEvent(f);
     },
     {-1, EditModeIdle, true, true, u""_s, kAcceptChanges, u""_s}},
    {"DeleteCancelled",
     [](FormFixture& f) {
         f.clickRow(2);
         f.answerMessages({MessageAnswer::Cancel});
         deleteEvent(f);
     },
     {2, EditModeChanging, true, false, u"Battle of Hastings"_s, kAcceptChanges, kChangingEvent}},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, EditTransitions, testing::ValuesIn(kTransitions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditPanelTest, CancelBringsBackTheStoredEventAndSelectsItAgain)
{
    clickRow(2);
    typeInto(form.panel().NotesEd, u" typed"_s);
    // Cancel to the question End asks keeps the edit, and the list stays on row 2.
    answerMessages({MessageAnswer::Cancel});
    pressInList(Qt::Key_End); // the edit is kept, and the list stays on its event
    ASSERT_EQ(selectedRow(), 2);
    // Yes answers the discard question that Cancel asks.
    answerMessages({MessageAnswer::Yes});
    clickCancel();
    EXPECT_EQ(panelTexts(), sampleEvent(2));
    EXPECT_EQ(selectedRow(), 2);
    // The leave question from End, then the discard question from Cancel, in that order.
    EXPECT_EQ(platform.messageTexts(), (QStringList{kQuestion, u"Discard changes to details?"_s}));
}

TEST_F(EditPanelTest, AnEditModeWithoutATextLeavesTheStatusAsItWas)
{
    clickRow(2);
    // 7 is a mode with no status text: it is stored, and the status keeps the text it had.
    form.editing().SetEditMode(7);
    EXPECT_EQ(form.state().EditMode, 7);
    EXPECT_EQ(form.statusText(), kChangingEvent);
}

// A key marks the panel changed when it changes a text; keys that change none never do.
struct KeyCase
{
    const char* name;
    const char* box;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Whether the key should leave the panel unsaved and make the next click ask.
    bool marksChanged;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeysInTheBoxes : public EditPanelTest, public testing::WithParamInterface<KeyCase>
{};

TEST_P(KeysInTheBoxes, MarkThePanelChangedOnlyWhenTheyChangeAText)
{
    const KeyCase& c = GetParam();
    clickRow(2);
    const EditPanelTexts loaded = panelTexts();
    // The box is found by its object name on the form.
    QTest::keyClick(form.findChild<QWidget*>(QLatin1StringView(c.box)), c.key, c.modifiers);
    EXPECT_EQ(form.state().DetailsSaved, !c.marksChanged);
    // The extra SubTag check catches a letter typed there, compared with the empty text row 2
    // loads with.
    EXPECT_EQ(panelTexts() != loaded || form.panel().SubTagEd->text() != u""_s, c.marksChanged);

    // Clicking another row asks only when the key changed a text.
    clickRow(3);
    EXPECT_EQ(platform.messageTexts(), c.marksChanged ? QStringList{kQuestion} : QStringList{});
}

// Keys that insert or delete text are true; moves, bare modifiers, copy, select all, Tab, and a
// Backspace with nothing to delete are false.
const KeyCase kKeys[] = {
    {"LetterInTitle", "TitleEd", Qt::Key_X, {}, true},
    {"LetterInSubTag", "SubTagEd", Qt::Key_X, {}, true},
    {"ReturnInNotes", "NotesEd", Qt::Key_Return, {}, true},
    {"BackspaceInPlace", "PlaceEd", Qt::Key_Backspace, {}, true},
    {"LeftInTitle", "TitleEd", Qt::Key_Left, {}, false},
    {"HomeInPlace", "PlaceEd", Qt::Key_Home, {}, false},
    {"ShiftInStartDate", "StartDateEd", Qt::Key_Shift, {}, false},
    {"ControlInEndDate", "EndDateEd", Qt::Key_Control, {}, false},
    {"AltInSource", "SourceEd", Qt::Key_Alt, {}, false},
    {"CopyInTitle", "TitleEd", Qt::Key_C, Qt::ControlModifier, false},
    {"SelectAllInNotes", "NotesEd", Qt::Key_A, Qt::ControlModifier, false},
    {"DownInNotes", "NotesEd", Qt::Key_Down, {}, false},
    {"EndInSource", "SourceEd", Qt::Key_End, {}, false},
    {"TabInTitle", "TitleEd", Qt::Key_Tab, {}, false},
    {"TabInNotes", "NotesEd", Qt::Key_Tab, {}, false},
    {"BackspaceInEmptySubTag", "SubTagEd", Qt::Key_Backspace, {}, false},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, KeysInTheBoxes, testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// Changes that are no key presses count as well: each is asked about before it is dropped.
struct EditCase
{
    const char* name;
    // Changes one box of the panel without a key press.
    void (*edit)(EditPanel&);
};

void PrintTo(const EditCase& c, std::ostream* out)
{
    *out << c.name;
}

class EditsWithoutKeys : public EditPanelTest, public testing::WithParamInterface<EditCase>
{};

TEST_P(EditsWithoutKeys, MarkThePanelChanged)
{
    clickRow(2);
    GetParam().edit(form.panel());
    EXPECT_FALSE(form.state().DetailsSaved);
    // Cancel keeps the edit, so row 2 stays selected after the click on row 3.
    answerMessages({MessageAnswer::Cancel});
    clickRow(3);
    EXPECT_EQ(platform.messageTexts(), QStringList{kQuestion});
    EXPECT_EQ(form.state().SelectedIndex, 2);
}

void commitInputMethodText(QWidget* box, const QString& text)
{
    // A commit string inserts its text as an input method would, with no key event.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(box, &event);
}

void dropText(QWidget* box, const QString& text)
{
    // The same data is shared by all three events and freed once the drop has been sent.
    auto* data = new QMimeData;
    data->setText(text);
    const QPoint where = box->rect().center();
    // Enter, move and drop are sent in the order a drag delivers them.
    QDragEnterEvent enter(where, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(box, &enter);
    QDragMoveEvent move(where, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(box, &move);
    QDropEvent drop(QPointF(where), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(box, &drop);
    delete data;
}

const EditCase kEditsWithoutKeys[] = {
    {"PasteInTitle",
     [](EditPanel& p) {
         // The clipboard is filled first so paste has text to insert.
         QGuiApplication::clipboard()->setText(u"pasted"_s);
         p.TitleEd->paste();
     }},
    {"PasteInNotes",
     [](EditPanel& p) {
         QGuiApplication::clipboard()->setText(u"pasted"_s);
         p.NotesEd->paste();
     }},
    {"InputMethodInPlace", [](EditPanel& p) { commitInputMethodText(p.PlaceEd, u"é"_s); }},
    {"InputMethodInNotes", [](EditPanel& p) { commitInputMethodText(p.NotesEd, u"é"_s); }},
    {"DropInSource", [](EditPanel& p) { dropText(p.SourceEd, u"dropped"_s); }},
    {"DropInNotes", [](EditPanel& p) { dropText(p.NotesEd->viewport(), u"dropped"_s); }},
    {"UndoRedoInTitle",
     [](EditPanel& p) {
         // Insert, undo then redo leaves the "x" in place, so the text still differs from the
         // loaded one.
         p.TitleEd->insert(u"x"_s);
         p.TitleEd->undo();
         p.TitleEd->redo();
     }},
    {"UndoRedoInNotes",
     [](EditPanel& p) {
         p.NotesEd->insertPlainText(u"x"_s);
         p.NotesEd->undo();
         p.NotesEd->redo();
     }},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, EditsWithoutKeys, testing::ValuesIn(kEditsWithoutKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditPanelTest, TypingBackWhatWasThereLeavesNothingToAsk)
{
    clickRow(2);
    typeInto(form.panel().TitleEd, u"!"_s);
    ASSERT_FALSE(form.state().DetailsSaved);
    // Backspace removes the "!", giving back the loaded title, so the panel counts as saved again.
    QTest::keyClick(form.panel().TitleEd, Qt::Key_Backspace);
    EXPECT_TRUE(form.state().DetailsSaved);
    clickRow(3);
    EXPECT_TRUE(platform.messages.isEmpty());
}

// Leaving an unaccepted edit by a click on another event, or by Down, which leads to the same
// event: the question, then what each answer does.
enum class Leave
{
    ByClick,
    ByDownKey
};

struct PromptCase
{
    const char* name;
    Leave leave;
    MessageAnswer answer;
    QString storedTitle; // of the edited event, still second in the list
    EditState expected;
    // Row expected to be selected once the answer is followed.
    int selectedRow;
};

void PrintTo(const PromptCase& c, std::ostream* out)
{
    *out << c.name;
}

class LeavingAnEdit : public EditPanelTest, public testing::WithParamInterface<PromptCase>
{};

TEST_P(LeavingAnEdit, AsksAndFollowsTheAnswer)
{
    const PromptCase& c = GetParam();
    clickRow(2);
    typeInto(form.panel().TitleEd, u"!"_s);
    answerMessages({c.answer});
    if (c.leave == Leave::ByClick)
        clickRow(3);
    else
        pressInList(Qt::Key_Down);

    // ASSERT stops the test if no question was recorded, so the first() reads below always have a
    // message.
    ASSERT_EQ(platform.messageTexts(), QStringList{kQuestion});
    EXPECT_EQ(platform.messages.first().buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(platform.messages.first().defaultAnswer, MessageAnswer::Yes);
    EXPECT_EQ(platform.messages.first().title, u"Annalex"_s);
    EXPECT_EQ(form.list().title(2), c.storedTitle);
    EXPECT_EQ(form.list().count(), 4);
    EXPECT_EQ(editState(), c.expected);
    EXPECT_EQ(selectedRow(), c.selectedRow);
}

// No drops the typing and shows row 3, saved and with the file unchanged.
const EditState kShowsTheNextEvent{
    3, EditModeChanging, true, false, u"Great Fire"_s, kAcceptChanges, kChangingEvent};
// Cancel keeps "Battle of Hastings!" unsaved on row 2.
const EditState kKeepsTheEdit{
    2, EditModeChanging, false, false, u"Battle of Hastings!"_s, kAcceptChanges, kChangingEvent};
// Yes stores the title, marks the file changed and then shows row 3.
const EditState kStoredThenShowsTheNextEvent{
    3, EditModeChanging, true, true, u"Great Fire"_s, kAcceptChanges, kChangingEvent};

const PromptCase kPromptCases[] = {
    {"ClickYes", Leave::ByClick, MessageAnswer::Yes, u"Battle of Hastings!"_s,
     kStoredThenShowsTheNextEvent, 3},
    {"ClickNo", Leave::ByClick, MessageAnswer::No, u"Battle of Hastings"_s, kShowsTheNextEvent, 3},
    {"ClickCancel", Leave::ByClick, MessageAnswer::Cancel, u"Battle of Hastings"_s, kKeepsTheEdit,
     2},
    {"DownYes", Leave::ByDownKey, MessageAnswer::Yes, u"Battle of Hastings!"_s,
     kStoredThenShowsTheNextEvent, 3},
    {"DownNo", Leave::ByDownKey, MessageAnswer::No, u"Battle of Hastings"_s, kShowsTheNextEvent, 3},
    {"DownCancel", Leave::ByDownKey, MessageAnswer::Cancel, u"Battle of Hastings"_s, kKeepsTheEdit,
     2},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, LeavingAnEdit, testing::ValuesIn(kPromptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditPanelTest, YesStoresAnEditThatMovesTheEventAndLoadsTheClickedEventWhereverItIs)
{
    // Row 1 is Armistice; renamed Zeppelin raid, it sorts last once stored.
    clickRow(1);
    eraseByKeyboard(form.panel().TitleEd);
    typeInto(form.panel().TitleEd, u"Zeppelin raid"_s);
    answerMessages({MessageAnswer::Yes});
    clickRow(2); // Battle of Hastings, first once the list is sorted again
    EXPECT_EQ(titles(), (QStringList{u"Battle of Hastings"_s, u"Great Fire"_s, u"Moon landing"_s,
                                     u"Zeppelin raid"_s}));
    EXPECT_EQ(panelTexts(), sampleEvent(2));
    // After the re-sort Battle of Hastings is first, so the panel shows index 1, not the 2 that
    // was clicked.
    EXPECT_EQ(form.state().SelectedIndex, 1);
    EXPECT_EQ(selectedRow(), 1);
}

// A Yes whose Accept is refused keeps the typing as Cancel would, whichever command asked.
struct RefusedYesCase
{
    const char* name;
    void (*command)(FormFixture&);
    // Whether the file should count as changed afterwards; false in every case here.
    bool marksFileChanged;
};

void PrintTo(const RefusedYesCase& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedYes : public EditPanelTest, public testing::WithParamInterface<RefusedYesCase>
{};

TEST_P(RefusedYes, KeepsTheTypingAndTheEditedEvent)
{
    clickRow(2);
    // The "x" makes the start date unreadable, so the Accept behind Yes is refused with the
    // invalid date message.
    typeInto(form.panel().StartDateEd, u"x"_s);
    answerMessages({MessageAnswer::Yes});
    GetParam().command(*this);

    EXPECT_EQ(platform.messageTexts(), (QStringList{kQuestion, kInvalidDate}));
    EXPECT_EQ(form.panel().StartDateEd->text(), u"14 Oct 1066x"_s);
    EXPECT_EQ(editState(), (EditState{2, EditModeChanging, false, GetParam().marksFileChanged,
                                      u"Battle of Hastings"_s, kAcceptChanges, kChangingEvent}));
    EXPECT_EQ(selectedRow(), 2);
    // The list row still holds the stored event, not the typing.
    EXPECT_EQ(rowTexts(2), sampleEvent(2));

    // The edit is still pending: the next command asks again.
    platform.messages.clear();
    // Cancel keeps the edit, so only the question is recorded.
    answerMessages({MessageAnswer::Cancel});
    clickRow(4);
    EXPECT_EQ(platform.messageTexts(), QStringList{kQuestion});
}

const RefusedYesCase kRefusedYesCases[] = {
    {"ListClick", [](FormFixture& f) { f.clickRow(3); }, false},
    {"DownKey", [](FormFixture& f) { f.pressInList(Qt::Key_Down); }, false},
    {"Add", addEvent, false},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, RefusedYes, testing::ValuesIn(kRefusedYesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditPanelTest, ReloadingTheListForgetsTheEditedEvent)
{
    // Builds an event dated 15 June of the given year.
    const auto event = [](const char* title, int32_t year) {
        return FileEvent{.title = title, .start = {.year = year, .month = 6, .day = 15}};
    };
    loadHistoryFile("first.hst", {event("Coronation", 1838), event("Jubilee", 1887)});
    EXPECT_EQ(titles(), (QStringList{u"Coronation"_s, u"Jubilee"_s}));
    clickRow(2);
    EXPECT_EQ(form.panel().StartDateEd->text(), u"15 Jun 1887"_s);
    EXPECT_EQ(form.state().SelectedIndex, 2);

    loadHistoryFile("second.hst", {event("Landing", 1620)});
    EXPECT_EQ(titles(), QStringList{u"Landing"_s});
    // The new list drops the selection held on the first file's row 2.
    EXPECT_EQ(form.state().SelectedIndex, -1);
    // After a load the status shows the loaded file's name.
    EXPECT_EQ(form.statusText(), u"second.hst"_s);
}

} // namespace
