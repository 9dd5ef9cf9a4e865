// The window from the keyboard, through real key events: Enter and Ctrl+Enter accept, Escape
// cancels, Insert and Ctrl+Shift+N add, the Delete key deletes in the list, F1 opens the help,
// Shift+F10 and the Menu key open the pop-up menu at the selected row, and every caption's
// mnemonic reaches its box.
#include "form_fixture.h"
#include "sample_events.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>

using namespace Qt::Literals::StringLiterals;

namespace {

class KeyboardTest : public FormTest
{
protected:
    void SetUp() override { openDocument(sampleEvents()); }

    // Add, then a title and a start date typed into the empty panel.
    void typeNewEvent()
    {
        triggerMenu("mnuAddHistEvent");
        typeInto(form.panel().TitleEd, u"Coronation"_s);
        typeInto(form.panel().StartDateEd, u"2 Jun 1953"_s);
    }

    bool stored(const QString& title) { return titles().contains(title); }
};

struct AcceptKey
{
    const char* name;
    QWidget* (*box)(EditPanel&);
    QKeyCombination keys;
};

void PrintTo(const AcceptKey& c, std::ostream* out)
{
    *out << c.name;
}

class AcceptByKey : public KeyboardTest, public testing::WithParamInterface<AcceptKey>
{};

TEST_P(AcceptByKey, StoresTheEvent)
{
    typeNewEvent();
    QWidget* box = GetParam().box(form.panel());
    box->setFocus();
    QTest::keyClick(box, GetParam().keys.key(), GetParam().keys.keyboardModifiers());
    EXPECT_TRUE(stored(u"Coronation"_s)) << titles().join(u", "_s).toStdString();
    EXPECT_EQ(editState(),
              (EditState{-1, EditModeIdle, true, true, u""_s, u"Accept Changes"_s, u""_s}));
}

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

INSTANTIATE_TEST_SUITE_P(Keys, AcceptByKey, testing::ValuesIn(kAcceptKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, EnterInTheNotesBoxBreaksTheLine)
{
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
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].text.startsWith(u"Empty historical events"_s));
    EXPECT_EQ(form.panel().TitleEd->text(), u"Coronation"_s);
    EXPECT_EQ(form.list().count(), 4);
}

TEST_F(KeyboardTest, EscapeAndEnterOnCancelBringBackTheStoredEvent)
{
    for (QWidget* target :
         {static_cast<QWidget*>(form.panel().TitleEd), static_cast<QWidget*>(form.panel().cExit)}) {
        form.Combo1->setEditText(u"events.hst"_s);
        clickRow(2);
        typeInto(form.panel().TitleEd, u" of 1066"_s);
        target->setFocus();
        QTest::keyClick(target, target == form.panel().cExit ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_EQ(panelTexts(), sampleEvent(2)) << target->objectName().toStdString();
        EXPECT_TRUE(form.state().DetailsSaved);
        EXPECT_EQ(rowTexts(2), sampleEvent(2));
    }
}

TEST_F(KeyboardTest, EscapeInADialogClosesOnlyTheDialog)
{
    form.Combo1->setEditText(u"events.hst"_s);
    triggerMenu("mnuViewPrint");
    auto* dialog = form.findChild<QDialog*>(u"frmDetailedprint"_s);
    ASSERT_NE(dialog, nullptr);
    clickRow(2);
    typeInto(form.panel().TitleEd, u"!"_s);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }));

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
        clickRow(3);
        form.ListView1->setFocus();
        QTest::keyClick(form.ListView1, keys.key(), keys.keyboardModifiers());
        EXPECT_EQ(editState(), (EditState{-1, EditModeAdding, true, true, u""_s, u"Add Event"_s,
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
    title->setCursorPosition(0);
    QTest::keyClick(title, Qt::Key_Delete);
    EXPECT_EQ(title->text(), u"attle of Hastings"_s);
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(form.list().count(), 4);

    answerMessages({MessageAnswer::Ok});
    form.ListView1->setFocus();
    QTest::keyClick(form.ListView1, Qt::Key_Delete);
    EXPECT_EQ(platform.messageTexts(), QStringList{u"Delete this event?"_s});
    EXPECT_EQ(titles(), (QStringList{u"Armistice"_s, u"Great Fire"_s, u"Moon landing"_s}));
}

TEST_F(KeyboardTest, F1OpensTheHelpFromAnywhereInTheWindow)
{
    for (QWidget* target :
         {static_cast<QWidget*>(form.ListView1), static_cast<QWidget*>(form.panel().NotesEd)}) {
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
        form.ListView1->setFocus();
        QTest::keyClick(form.ListView1, key, Qt::AltModifier);
        EXPECT_TRUE(box->hasFocus()) << box->objectName().toStdString();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

} // namespace
