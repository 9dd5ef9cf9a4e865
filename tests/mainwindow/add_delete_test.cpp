/*
 * Tests that the Add and Delete commands change the edit state, the list and the questions asked
 * as expected. Each test opens the four sample events in SetUp and drives the form through the
 * fixture's clicks, typing and menu triggers. Answers for the platform's message boxes are queued
 * with answerMessages before the command that asks. Each test then compares the recorded messages,
 * the list titles and an EditState snapshot.
 */
#include "form_fixture.h"
#include "sample_events.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {

// Question asked when a command would leave an edited event whose changes were not accepted.
const QString kQuestion = u"Accept changes to details?"_s;
// Delete confirmation expected for the sample event in row 3; it names the event's title and its
// start date.
const QString kDeleteQuestion = u"Delete this event?\rGreat Fire, 2 Sep 1666"_s;
// State right after Add when nothing is pending: no index (-1), adding mode, details saved, file
// not yet changed, empty title, Accept reading Add Event, and the status Adding Event.
const EditState kAdding{-1, EditModeAdding, true, false, u""_s, u"Add Event"_s, u"Adding Event"_s};

class AddDeleteTest : public FormTest
{
public:
    // Every test starts from the sample events; a test that needs another document reopens one
    // over them.
    void SetUp() override { openDocument(sampleEvents()); }

    // Both commands go through the Edit menu entries, found by object name.
    void add() { triggerMenu("mnuAddHistEvent"); }
    void remove() { triggerMenu("mnuDelHistEvent"); }
};

TEST_F(AddDeleteTest, AddOnAnEmptyDocumentPreparesTheFirstEvent)
{
    // Reopening with no events replaces the sample document, so Add runs on an empty list.
    openDocument();
    add();
    EXPECT_EQ(editState(), kAdding);
    EXPECT_TRUE(form.panel().TitleEd->hasFocus());
    typeInto(form.panel().TitleEd, u"Coronation"_s);
    typeInto(form.panel().StartDateEd, u"2 Jun 1953"_s);
    // A title and a start date are enough for Accept to store the new event.
    clickAccept();
    EXPECT_EQ(titles(), QStringList{u"Coronation"_s});
}

// The new event is no row of the list yet: none is highlighted while it is being added.
TEST_F(AddDeleteTest, AddWhileAnEventIsShownUnchangedAsksNothingAndLeavesNoRowHighlighted)
{
    clickRow(2);
    add();
    EXPECT_TRUE(platform.messages.isEmpty());
    // The panel is emptied for the new event, and nothing was typed, so no question is asked.
    EXPECT_EQ(panelTexts(), EditPanelTexts{});
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_EQ(editState(), kAdding);
}

// One answer to the question Add asks over a typed change, the edit state it should leave, and the
// title then stored in row 2.
struct AddAnswerCase
{
    const char* name;
    MessageAnswer answer;
    EditState expected;
    QString storedTitle; // of the second event
};

// Lets gtest print a case by its answer name instead of its bytes.
void PrintTo(const AddAnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

class AddWithAPendingEdit : public AddDeleteTest, public testing::WithParamInterface<AddAnswerCase>
{};

TEST_P(AddWithAPendingEdit, AsksFirst)
{
    clickRow(2);
    // Appending "!" to the title of row 2 (Battle of Hastings) leaves an unaccepted change.
    typeInto(form.panel().TitleEd, u"!"_s);
    answerMessages({GetParam().answer});
    add();
    EXPECT_EQ(platform.messageTexts(), QStringList{kQuestion});
    EXPECT_EQ(editState(), GetParam().expected);
    EXPECT_EQ(form.list().title(2), GetParam().storedTitle);
}

// Yes stores "Battle of Hastings!" and marks the file changed before preparing the new event; No
// drops the typing; Cancel keeps the typed title in changing mode on row 2.
const AddAnswerCase kAddAnswers[] = {
    {"Yes",
     MessageAnswer::Yes,
     {-1, EditModeAdding, true, true, u""_s, u"Add Event"_s, u"Adding Event"_s},
     u"Battle of Hastings!"_s},
    {"No", MessageAnswer::No, kAdding, u"Battle of Hastings"_s},
    {"Cancel",
     MessageAnswer::Cancel,
     {2, EditModeChanging, false, false, u"Battle of Hastings!"_s, u"Accept Changes"_s,
      u"Changing Event"_s},
     u"Battle of Hastings"_s},
};

// The lambda turns each case's name into the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(MainWindow, AddWithAPendingEdit, testing::ValuesIn(kAddAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddDeleteTest, DeleteAsksAndRemovesExactlyTheEventShown)
{
    clickRow(3);
    answerMessages({MessageAnswer::Ok});
    remove();
    // ASSERT stops the test here, so the indexed reads below never run on an empty list.
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_EQ(platform.messages[0].text, kDeleteQuestion);
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(platform.messages[0].defaultAnswer, MessageAnswer::Ok);
    EXPECT_EQ(platform.messages[0].title, u"Annalex"_s);
    // Row 3 (Great Fire) is gone and the other rows keep their order.
    EXPECT_EQ(titles(), (QStringList{u"Armistice"_s, u"Battle of Hastings"_s, u"Moon landing"_s}));
    EXPECT_EQ(panelTexts(), EditPanelTexts{});
    // After a confirmed delete nothing is selected, the mode is idle and the file counts as
    // changed.
    EXPECT_EQ(editState(),
              (EditState{-1, EditModeIdle, true, true, u""_s, u"Accept Changes"_s, u""_s}));
}

TEST_F(AddDeleteTest, DeleteCancelledChangesNothing)
{
    clickRow(3);
    // Snapshot taken after the click, so only the cancelled delete is compared.
    const EditState before = editState();
    answerMessages({MessageAnswer::Cancel});
    remove();
    EXPECT_EQ(platform.messageTexts(), QStringList{kDeleteQuestion});
    EXPECT_EQ(form.list().count(), 4);
    EXPECT_EQ(panelTexts(), sampleEvent(3));
    EXPECT_EQ(editState(), before);
}

TEST_F(AddDeleteTest, DeleteDropsTheTypingWithTheEventAndLeavesNothingToAskAbout)
{
    clickRow(3);
    typeInto(form.panel().PlaceEd, u" Bridge"_s);
    remove();
    EXPECT_EQ(form.list().count(), 3);
    EXPECT_EQ(panelTexts(), EditPanelTexts{});
    // The typed place goes with the deleted event, so the panel counts as saved again.
    EXPECT_TRUE(form.state().DetailsSaved);
    // Cleared so the check below sees only what the click on row 1 asks.
    platform.messages.clear();
    clickRow(1);
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(form.state().SelectedIndex, 1);
}

TEST_F(AddDeleteTest, DeleteDoesNothingWithoutAStoredEventShown)
{
    // Two ways to reach a panel that shows no stored event: Add on its own, and Add then Cancel
    // after a row was shown and the selector given a file name.
    const auto noEventShown = {
        +[](AddDeleteTest& t) { t.add(); },
        +[](AddDeleteTest& t) {
            t.clickRow(2);
            t.form.Combo1->setEditText(u"EVENTS.HST"_s);
            t.add();
            t.clickCancel();
        },
    };
    for (const auto& steps : noEventShown) {
        steps(*this);
        // Each path runs on from the state the one before left; the snapshot is taken after its
        // steps, so only Delete's effect is compared.
        const EditState before = editState();
        // Drops any question the steps themselves recorded.
        platform.messages.clear();
        remove();
        EXPECT_TRUE(platform.messages.isEmpty());
        EXPECT_EQ(form.list().count(), 4);
        EXPECT_EQ(editState(), before);
    }
}

TEST_F(AddDeleteTest, DeletingTheOnlyEventLeavesAnEmptyListAndNothingMoreToDelete)
{
    // A document holding only the first sample event.
    openDocument({sampleEvents().front()});
    clickRow(1);
    remove();
    EXPECT_EQ(form.list().count(), 0);
    platform.messages.clear();
    // With the list empty, a second Delete has nothing to act on and asks nothing.
    remove();
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(form.state().SelectedIndex, -1);
}

} // namespace
