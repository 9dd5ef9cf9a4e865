// The window from the keyboard, through real key events: Enter and Ctrl+Enter accept, Escape
// cancels, Insert and Ctrl+Shift+N add, the Delete key deletes in the list, F1 opens the help,
// Shift+F10 and the Menu key open the pop-up menu at the selected row, and every caption's
// mnemonic reaches its box.
#include "find_bar.h"
#include "form_fixture.h"
#include "sample_events.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each test starts from the sample events opened as a document, so the row numbers and titles
// below come from sampleEvents(). For example, row 2 is "Battle of Hastings" and the list holds
// four rows. Tests that use mnuNew or mnuOpen replace that list themselves.
class KeyboardTest : public FormTest
{
protected:
    void SetUp() override { openDocument(sampleEvents()); }

    // Add, then a title and a start date typed into the empty panel.
    void typeNewEvent()
    {
        // Both a title and a start date are typed because a title alone is refused on Accept, as
        // EnterWithAnIncompleteEventGivesTheRefusalAndKeepsTheTyping shows.
        triggerMenu("mnuAddHistEvent");
        typeInto(form.panel().TitleEd, u"Coronation"_s);
        typeInto(form.panel().StartDateEd, u"2 Jun 1953"_s);
    }

    // Searches every list title, so the check holds wherever the sort placed the new event.
    bool stored(const QString& title) { return titles().contains(title); }
};

// One way of accepting: the box given focus and the key combination pressed there.
struct AcceptKey
{
    const char* name;
    // A function of the panel rather than a widget pointer, because the table is built at
    // namespace scope before any fixture has made the form. Captureless lambdas convert to this
    // pointer type.
    QWidget* (*box)(EditPanel&);
    QKeyCombination keys;
};

// Lets gtest print a failing parameter by its name instead of its raw bytes.
void PrintTo(const AcceptKey& c, std::ostream* out)
{
    *out << c.name;
}

class AcceptByKey : public KeyboardTest, public testing::WithParamInterface<AcceptKey>
{};

TEST_P(AcceptByKey, StoresTheEvent)
{
    // The focus goes to the box under test before the key, so the key event is handled by that box
    // and not by whichever box typing left focused.
    typeNewEvent();
    QWidget* box = GetParam().box(form.panel());
    box->setFocus();
    // The combination is split because keyClick takes the key and the modifiers separately; the
    // keypad case keeps KeypadModifier this way.
    QTest::keyClick(box, GetParam().keys.key(), GetParam().keys.keyboardModifiers());
    EXPECT_TRUE(stored(u"Coronation"_s)) << titles().join(u", "_s).toStdString();
    // The position is 1-based: if indexOf finds the title at index 2, the panel must show position
    // 3. A missing title gives 0, which the check above has already reported.
    const int position = static_cast<int>(titles().indexOf(u"Coronation"_s)) + 1;
    EXPECT_EQ(editState(), (EditState{position, EditModeChanging, true, true, u"Coronation"_s,
                                      u"Accept Changes"_s, u"Changing Event"_s}));
}

// Enter is tried in each single-line box and on the Accept button, keypad Enter in the end date,
// and Ctrl+Enter in the notes (where plain Enter breaks the line) and in the title.
const AcceptKey kAcceptKeys[] = {
    {"EnterInTitle", [](EditPanel& p) -> QWidget* { return p.TitleEd; },
     QKeyCombination(Qt::Key_Return)},
    {"EnterInStartDate", [](EditPanel& p) -> QWidget* { return p.StartDateEd; },
     QKeyCombination(Qt::Key_Return)},
    {"KeypadEnterInEndDate", [](EditPanel& p) -> QWidget* { return p.EndDateEd; },
     QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter)},
    {"EnterInPlace", [](EditPanel& p) -> QWidget* { return p.PlaceEd; },
     QKeyCombination(Qt::Key_Return)},
    {"EnterInSource", [](EditPanel& p) -> QWidget* { return p.SourceEd; },
     QKeyCombination(Qt::Key_Return)},
    {"EnterInSubTag", [](EditPanel& p) -> QWidget* { return p.SubTagEd; },
     QKeyCombination(Qt::Key_Return)},
    {"CtrlEnterInNotes", [](EditPanel& p) -> QWidget* { return p.NotesEd; },
     QKeyCombination(Qt::ControlModifier, Qt::Key_Return)},
    {"CtrlEnterInTitle", [](EditPanel& p) -> QWidget* { return p.TitleEd; },
     QKeyCombination(Qt::ControlModifier, Qt::Key_Return)},
    {"EnterOnTheAcceptButton", [](EditPanel& p) -> QWidget* { return p.Accept; },
     QKeyCombination(Qt::Key_Return)},
};

// The naming lambda turns each case into a test name such as
// Keys/AcceptByKey.StoresTheEvent/EnterInPlace.
INSTANTIATE_TEST_SUITE_P(Keys, AcceptByKey, testing::ValuesIn(kAcceptKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, EnterInTheNotesBoxBreaksTheLine)
{
    // Plain Return in the notes box adds a line break instead of accepting, so the event stays
    // unstored and the panel stays in adding mode.
    typeNewEvent();
    QPlainTextEdit* notes = form.panel().NotesEd;
    notes->setFocus();
    typeInto(notes, u"first"_s);
    QTest::keyClick(notes, Qt::Key_Return);
    typeInto(notes, u"second"_s);
    EXPECT_EQ(notes->toPlainText(), u"first\nsecond"_s);
    EXPECT_FALSE(stored(u"Coronation"_s));
    EXPECT_EQ(form.state().EditMode, EditModeAdding);
}

TEST_F(KeyboardTest, EnterWithAnIncompleteEventGivesTheRefusalAndKeepsTheTyping)
{
    triggerMenu("mnuAddHistEvent");
    typeInto(form.panel().TitleEd, u"Coronation"_s);
    QTest::keyClick(form.panel().TitleEd, Qt::Key_Return);
    // Exactly one message is expected; the typed title and the four sample rows must survive the
    // refusal.
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].text.startsWith(u"Empty historical events"_s));
    EXPECT_EQ(form.panel().TitleEd->text(), u"Coronation"_s);
    EXPECT_EQ(form.list().count(), 4);
}

// Typing is dropped only when the user says so; the selector's text has no say in it.
TEST_F(KeyboardTest, EscapeAndEnterOnCancelAskBeforeTheyBringBackTheStoredEvent)
{
    // Escape is pressed in the title box, and Return on the cancel button; both must behave alike.
    for (QWidget* target :
         {static_cast<QWidget*>(form.panel().TitleEd), static_cast<QWidget*>(form.panel().cExit)}) {
        SCOPED_TRACE(target->objectName().toStdString());
        const Qt::Key key = target == form.panel().cExit ? Qt::Key_Return : Qt::Key_Escape;
        form.Combo1->setEditText(u"Select File"_s);
        // Each round selects row 2 afresh and types onto its stored title.
        clickRow(2);
        typeInto(form.panel().TitleEd, u" of 1066"_s);
        target->setFocus();
        // Cleared so the size check counts only the question raised by this press.
        platform.messages.clear();
        answerMessages({MessageAnswer::No});
        QTest::keyClick(target, key);
        ASSERT_EQ(platform.messages.size(), 1);
        EXPECT_EQ(platform.messages[0].text, u"Discard changes to details?"_s);
        EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNo);
        EXPECT_EQ(platform.messages[0].defaultAnswer, MessageAnswer::No);
        // No keeps the typing, so the event stays unsaved.
        EXPECT_EQ(form.panel().TitleEd->text(), u"Battle of Hastings of 1066"_s);
        EXPECT_FALSE(form.state().DetailsSaved);

        // Yes brings back the stored event in the panel and in row 2, and the selection stays on
        // that row.
        answerMessages({MessageAnswer::Yes});
        QTest::keyClick(target, key);
        EXPECT_EQ(panelTexts(), sampleEvent(2));
        EXPECT_TRUE(form.state().DetailsSaved);
        EXPECT_EQ(rowTexts(2), sampleEvent(2));
        EXPECT_EQ(selectedRow(), 2);

        // With nothing typed there is nothing to ask.
        platform.messages.clear();
        // A third press, now with the stored text showing, raises no question at all.
        QTest::keyClick(target, key);
        EXPECT_TRUE(platform.messages.isEmpty());
    }
}

TEST_F(KeyboardTest, EscapeInTheFindBarOnlyClosesItAndInThePanelAsksAsCancelDoes)
{
    clickRow(2);
    // Ctrl+End puts the cursor after "Norman conquest", so the typing is appended there.
    QTest::keyClick(form.panel().NotesEd, Qt::Key_End, Qt::ControlModifier);
    typeInto(form.panel().NotesEd, u" typed"_s);
    triggerMenu("mnuFind");
    // Both the find text box and the Next button close the bar on Escape, without any question and
    // without touching the notes.
    for (QWidget* control : {static_cast<QWidget*>(form.findBar().FindEd),
                             static_cast<QWidget*>(form.findBar().NextBt)}) {
        form.findBar().open();
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_FALSE(form.findBar().isVisible()) << control->objectName().toStdString();
    }
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(form.panel().NotesEd->toPlainText(), u"Norman conquest typed"_s);

    // The bar is open again while the notes box has focus: Escape there asks the discard question
    // and leaves the bar visible.
    triggerMenu("mnuFind");
    form.panel().NotesEd->setFocus();
    QTest::keyClick(form.panel().NotesEd, Qt::Key_Escape);
    EXPECT_EQ(platform.messageTexts(), QStringList{u"Discard changes to details?"_s});
    EXPECT_EQ(form.panel().NotesEd->toPlainText(), u"Norman conquest typed"_s)
        << "No, the default answer, keeps the typing";
    EXPECT_TRUE(form.findBar().isVisible());
}

// Cancel works on any list: a new one, or one opened from the recent files, whatever the
// found-files selector shows.
TEST_F(KeyboardTest, CancelDropsANewEventOnANewList)
{
    triggerMenu("mnuNew");
    ASSERT_EQ(form.Combo1->currentText(), u"Select File"_s);
    triggerMenu("mnuAddHistEvent");
    typeInto(form.panel().TitleEd, u"Coronation"_s);
    answerMessages({MessageAnswer::Yes});
    // Yes discards the new event; the panel goes back to idle with no selection on the empty list.
    QTest::keyClick(form.panel().TitleEd, Qt::Key_Escape);
    EXPECT_EQ(editState(),
              (EditState{-1, EditModeIdle, true, false, u""_s, u"Add Event"_s, u""_s}));
    EXPECT_EQ(form.list().count(), 0);
}

TEST_F(KeyboardTest, NewAndOpenLeaveTheKeyboardInTheListAndAddInTheTitle)
{
    form.panel().TitleEd->setFocus();
    triggerMenu("mnuNew");
    EXPECT_TRUE(form.ListView1->hasFocus());

    // The file is written into the fixture's folder, and its path is queued as the file dialog's
    // answer, so mnuOpen opens it without a real dialog.
    const std::string path = folder.file("two.hst");
    writeLibraryFile(library, path, {{"Coronation", {1953, 6, 2}}, {"Jubilee", {1977}}});
    platform.fileDialogAnswers.enqueue(QString::fromStdString(path));
    form.panel().PlaceEd->setFocus();
    triggerMenu("mnuOpen");
    EXPECT_TRUE(form.ListView1->hasFocus());
    // Nothing is selected after opening, which is why the first Down shows row 1.
    EXPECT_EQ(form.state().SelectedIndex, -1);
    QTest::keyClick(form.ListView1, Qt::Key_Down);
    EXPECT_EQ(panelTexts().title, u"Coronation"_s) << "the first Down shows the first event";
    QTest::keyClick(form.ListView1, Qt::Key_Down);
    EXPECT_EQ(panelTexts().title, u"Jubilee"_s);

    triggerMenu("mnuAddHistEvent");
    EXPECT_TRUE(form.panel().TitleEd->hasFocus());
}

// Tab goes through the window from top to bottom (the selector, the find bar, the list, the
// panel's boxes and buttons) and round again; Shift+Tab the other way. Every stop is a control
// the user sees.
TEST_F(KeyboardTest, TabAndShiftTabReachEveryControlTopToBottomWithoutADeadStop)
{
    // The find bar is opened first so that its controls are part of the Tab chain.
    triggerMenu("mnuFind");
    EditPanel& p = form.panel();
    FindBar& bar = form.findBar();
    form.Combo1->setFocus();
    // The focus may land on a child of the selector rather than on the selector itself, so the
    // widget that actually holds focus is used as the first and last stop.
    QWidget* const selector = QApplication::focusWidget();
    ASSERT_TRUE(selector == form.Combo1 || form.Combo1->isAncestorOf(selector));
    // There are 18 entries, and the selector is both the first and the last, so the chain is
    // checked to wrap round.
    const QList<QWidget*> topToBottom = {
        selector,    bar.FindEd,     bar.FromDateEd, bar.ToDateEd,  bar.PreviousBt, bar.NextBt,
        bar.CloseBt, form.ListView1, p.TitleEd,      p.StartDateEd, p.EndDateEd,    p.PlaceEd,
        p.NotesEd,   p.SourceEd,     p.SubTagEd,     p.Accept,      p.cExit,        selector};
    for (const bool backwards : {false, true}) {
        QList<QWidget*> expected = topToBottom;
        if (backwards)
            std::reverse(expected.begin(), expected.end());
        QList<QWidget*> reached = {QApplication::focusWidget()};
        // Each step presses one Tab from wherever focus now is: 17 presses for 18 entries.
        for (qsizetype step = 1; step < expected.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            backwards ? Qt::ShiftModifier : Qt::NoModifier);
            reached.append(QApplication::focusWidget());
        }
        QStringList names;
        for (const QWidget* widget : reached)
            names.append(widget ? widget->objectName() : u"(none)"_s);
        EXPECT_EQ(reached, expected) << names.join(u", ").toStdString();
        for (const QWidget* widget : reached) {
            EXPECT_TRUE(widget && widget->isVisible()) << "an invisible stop";
        }
    }
}

TEST_F(KeyboardTest, TheViewMenuSortsByAColumnInEitherDirectionWithoutTheMouse)
{
    // Alt+W opens the View menu, B opens its Sort By submenu, and the entry's letter picks the
    // column. An ASSERT failing inside this lambda ends only the lambda.
    const auto chooseInSortBy = [this](Qt::Key entry) {
        form.ListView1->setFocus();
        QTest::keyClick(form.ListView1, Qt::Key_W, Qt::AltModifier);
        ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the View menu";
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_B);
        ASSERT_EQ(QApplication::activePopupWidget()->objectName(), u"mnuSortBy"_s);
        QTest::keyClick(QApplication::activePopupWidget(), entry);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    };
    // P sorts by the fourth column, as hClick reports.
    chooseInSortBy(Qt::Key_P);
    EXPECT_EQ(titles(), (QStringList{u"Moon landing"_s, u"Battle of Hastings"_s, u"Great Fire"_s,
                                     u"Armistice"_s}));
    EXPECT_EQ(form.sorting().hClick(), 4);
    // D reverses the direction on the same column.
    chooseInSortBy(Qt::Key_D);
    EXPECT_EQ(titles(), (QStringList{u"Armistice"_s, u"Great Fire"_s, u"Battle of Hastings"_s,
                                     u"Moon landing"_s}));
    EXPECT_EQ(form.headings().headingImage(4), 5) << "the down triangle";
    // S changes the column while the direction stays descending.
    chooseInSortBy(Qt::Key_S);
    EXPECT_EQ(titles(), (QStringList{u"Moon landing"_s, u"Armistice"_s, u"Great Fire"_s,
                                     u"Battle of Hastings"_s}))
        << "by start date, still descending";

    // The entries show the column and the direction the list is sorted by.
    auto* sortBy = form.findChild<QMenu*>(u"mnuSortBy"_s);
    // aboutToShow is emitted by hand so the entries' check marks are set without opening the menu.
    emit sortBy->aboutToShow();
    EXPECT_TRUE(action("mnuSortBy2")->isChecked());
    EXPECT_FALSE(action("mnuSortBy4")->isChecked());
    EXPECT_TRUE(action("mnuSortDescending")->isChecked());
}

TEST_F(KeyboardTest, EscapeInADialogClosesOnlyTheDialog)
{
    form.Combo1->setEditText(u"events.hst"_s);
    triggerMenu("mnuViewPrint");
    auto* dialog = form.findChild<QDialog*>(u"frmDetailedprint"_s);
    ASSERT_NE(dialog, nullptr);
    clickRow(2);
    typeInto(form.panel().TitleEd, u"!"_s);
    // The dialog is made the active window and waited for, so that Escape reaches the dialog and
    // not the main window.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }));

    // Escape closes only the dialog; the unaccepted "!" typed in the panel stays, and the details
    // stay unsaved.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(form.panel().TitleEd->text(), u"Battle of Hastings!"_s);
    EXPECT_FALSE(form.state().DetailsSaved);
}

TEST_F(KeyboardTest, InsertAndCtrlShiftNAddAnEvent)
{
    for (const QKeyCombination keys :
         {QKeyCombination(Qt::Key_Insert),
          QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_N)}) {
        // A row is selected first, so each key must switch the panel from changing to adding and
        // clear the selection to -1.
        clickRow(3);
        form.ListView1->setFocus();
        QTest::keyClick(form.ListView1, keys.key(), keys.keyboardModifiers());
        EXPECT_EQ(editState(), (EditState{-1, EditModeAdding, true, false, u""_s, u"Add Event"_s,
                                          u"Adding Event"_s}))
            << QKeySequence(keys).toString().toStdString();
        EXPECT_TRUE(form.panel().TitleEd->hasFocus());
    }
}

TEST_F(KeyboardTest, TheDeleteKeyDeletesAnEventInTheListAndTextInABox)
{
    clickRow(2);
    QLineEdit* title = form.panel().TitleEd;
    title->setFocus();
    // With the cursor at the start of the box, Delete removes only the first letter and raises no
    // question.
    title->setCursorPosition(0);
    QTest::keyClick(title, Qt::Key_Delete);
    EXPECT_EQ(title->text(), u"attle of Hastings"_s);
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(form.list().count(), 4);

    // In the list, Delete asks about the selected event and, on Ok, removes it from the four rows.
    answerMessages({MessageAnswer::Ok});
    form.ListView1->setFocus();
    QTest::keyClick(form.ListView1, Qt::Key_Delete);
    EXPECT_EQ(platform.messageTexts(),
              QStringList{u"Delete this event?\rBattle of Hastings, 14 Oct 1066"_s});
    EXPECT_EQ(titles(), (QStringList{u"Armistice"_s, u"Great Fire"_s, u"Moon landing"_s}));
}

TEST_F(KeyboardTest, F1OpensTheHelpFromAnywhereInTheWindow)
{
    for (QWidget* target :
         {static_cast<QWidget*>(form.ListView1), static_cast<QWidget*>(form.panel().NotesEd)}) {
        // Cleared each round so that exactly one opened path is counted per F1 press.
        platform.opened.clear();
        target->setFocus();
        QTest::keyClick(target, Qt::Key_F1);
        ASSERT_EQ(platform.opened.size(), 1) << target->objectName().toStdString();
        EXPECT_TRUE(platform.opened[0].endsWith(u"annalexhelp.htm"_s));
    }
}

TEST_F(KeyboardTest, ShiftF10AndTheMenuKeyOpenThePopUpAtTheSelectedRow)
{
    clickRow(3);
    // Row 3 is model index 2 because the model counts from 0; the menu must open at that row's
    // bottom-left corner, mapped to the screen.
    const QRect row = form.ListView1->visualRect(form.ListView1->model()->index(2, 0));
    const QPoint expected = form.ListView1->viewport()->mapToGlobal(row.bottomLeft());
    for (const QKeyCombination keys :
         {QKeyCombination(Qt::ShiftModifier, Qt::Key_F10), QKeyCombination(Qt::Key_Menu)}) {
        form.ListView1->setFocus();
        QTest::keyClick(form.ListView1, keys.key(), keys.keyboardModifiers());
        ASSERT_TRUE(form.ppUP->isVisible()) << QKeySequence(keys).toString().toStdString();
        EXPECT_EQ(form.ppUP->geometry().topLeft(), expected);
        QTest::keyClick(form.ppUP, Qt::Key_Escape);
        EXPECT_FALSE(form.ppUP->isVisible());
    }
    // Opening and closing the pop-up menu leaves the selected event in changing mode.
    EXPECT_EQ(editState().editMode, EditModeChanging);
}

TEST_F(KeyboardTest, MenuEntriesShowTheirShortcuts)
{
    const std::pair<const char*, QKeySequence> entries[] = {
        {"mnuAddHistEvent", QKeySequence(Qt::Key_Insert)},
        {"mnuDelHistEvent", QKeySequence(QKeySequence::Delete)},
        {"mnuHelpContents", QKeySequence(QKeySequence::HelpContents)},
        {"mnuNew", QKeySequence(QKeySequence::New)},
        {"mnuOpen", QKeySequence(QKeySequence::Open)},
        {"mnuSave", QKeySequence(QKeySequence::Save)},
    };
    for (const auto& [name, keys] : entries)
        EXPECT_EQ(action(name)->shortcut(), keys) << name;
    // value(1) gives an empty sequence when there is no second shortcut, so a missing Ctrl+Shift+N
    // fails the check instead of reading out of range.
    EXPECT_EQ(action("mnuAddHistEvent")->shortcuts().value(1),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
}

// Alt with a caption's underlined letter moves to its box; a letter used twice, or by a menu
// of the menu bar, would reach neither.
TEST_F(KeyboardTest, EachCaptionsMnemonicReachesItsBox)
{
    EditPanel& panel = form.panel();
    const std::pair<Qt::Key, QWidget*> mnemonics[] = {
        {Qt::Key_V, panel.TitleEd},  {Qt::Key_S, panel.StartDateEd}, {Qt::Key_N, panel.EndDateEd},
        {Qt::Key_P, panel.PlaceEd},  {Qt::Key_O, panel.NotesEd},     {Qt::Key_U, panel.SourceEd},
        {Qt::Key_T, panel.SubTagEd},
    };
    for (const auto& [key, box] : mnemonics) {
        // Focus goes back to the list before each key, so every move comes from outside the panel.
        form.ListView1->setFocus();
        QTest::keyClick(form.ListView1, key, Qt::AltModifier);
        EXPECT_TRUE(box->hasFocus()) << box->objectName().toStdString();
        // No open pop-up means that no menu of the menu bar took the letter.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

// Alt+A presses Accept under either of its captions, Alt+C presses Cancel, from any box. A
// button pressed by its access key is seen to go down and up before it acts.
TEST_F(KeyboardTest, TheButtonsAccessKeysPressThem)
{
    clickRow(2);
    typeInto(form.panel().TitleEd, u" of 1066"_s);
    answerMessages({MessageAnswer::Yes});
    QTest::keyClick(form.panel().NotesEd, Qt::Key_C, Qt::AltModifier);
    // The button acts only after it is shown going down and up, so qWaitFor keeps processing
    // events until the question appears.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !platform.messages.isEmpty(); }));
    EXPECT_EQ(platform.messages[0].text, u"Discard changes to details?"_s);
    EXPECT_EQ(panelTexts(), sampleEvent(2));

    typeInto(form.panel().TitleEd, u" of 1066"_s);
    // Alt+A is pressed from the place box, under the caption the panel shows while changing an
    // event.
    QTest::keyClick(form.panel().PlaceEd, Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return form.state().DetailsSaved; }));
    EXPECT_TRUE(titles().contains(u"Battle of Hastings of 1066"_s));

    triggerMenu("mnuAddHistEvent");
    typeInto(form.panel().TitleEd, u"Coronation"_s);
    typeInto(form.panel().StartDateEd, u"2 Jun 1953"_s);
    // Here Alt+A is pressed while adding, under Accept's other caption; the stored event makes
    // five rows.
    QTest::keyClick(form.panel().TitleEd, Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return form.list().count() == 5; }));
}

} // namespace
