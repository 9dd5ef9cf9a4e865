/*
 * Checks that every command leaving a changed file first asks whether to save, and that each
 * answer either lets the command finish or keeps the window with its change. Each parameterised
 * case pairs a leaving command with a prompt answer and the Save As names queued for it. The
 * fixture opens current.hst, retitles its first event and then forgets the records, so the
 * assertions see only what the command brings up. The plain tests cover a close with no change, an
 * Open cancelled after No, and typing in the panel that was never accepted.
 */
#include "file_commands_fixture.h"

#include <filesystem>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {

using ::PrintTo;

// The prompts are compared in full with platform.messageTexts(), so a change of wording in the
// window must be made here too.
const QString kAcceptQuestion = u"Accept changes to details?"_s;
const QString kSaveQuestion = u"Save changes to this file?"_s;

// A command that leaves the current file, and how to tell that it went on past the prompts.
struct LeavingCommand
{
    const char* name;
    void (*run)(FileCommandsFixture&);
    // Tells from what is visible whether the command went past the prompts: the caption, the
    // current file, or the window being hidden.
    bool (*wentOn)(FileCommandsFixture&);
};

// Shared by Open, RecentFile and Selector, which all aim at other.hst; SetUp makes it the first
// recent file, so mnuPreviousFiles0 picks it.
bool otherFileLoaded(FileCommandsFixture& f)
{
    return f.form.state().CurrentFile == f.pathOf(u"other.hst"_s);
}

const LeavingCommand kLeavingCommands[] = {
    {"New", [](FileCommandsFixture& f) { f.triggerMenu("mnuNew"); },
     [](FileCommandsFixture& f) { return f.form.caption() == u"Annalex - newfile.hst"_s; }},
    {"Open", [](FileCommandsFixture& f) { f.openThroughDialog(f.pathOf(u"other.hst"_s)); },
     otherFileLoaded},
    {"Exit", [](FileCommandsFixture& f) { f.triggerMenu("mnuExit"); },
     [](FileCommandsFixture& f) { return !f.form.isVisible(); }},
    {"CloseWindow", [](FileCommandsFixture& f) { f.form.close(); },
     [](FileCommandsFixture& f) { return !f.form.isVisible(); }},
    {"RecentFile", [](FileCommandsFixture& f) { f.triggerMenu("mnuPreviousFiles0"); },
     otherFileLoaded},
    {"Selector", [](FileCommandsFixture& f) { f.pickInSelector(f.pathOf(u"other.hst"_s)); },
     otherFileLoaded},
};

// An answer to "Save changes to this file?", with the Save As dialogs that Yes brings up: a
// save that fails offers the dialog again.
struct PromptAnswer
{
    const char* name;
    MessageAnswer answer;
    // Each entry answers one Save As dialog in turn; a second entry is used only when the first
    // save fails.
    QStringList savedAs; // the names chosen in the Save As dialogs; "" cancels one
    // False means the command must stop and the window must keep the edit, with FileChanged still
    // set.
    bool goesOn;
};

// Yes followed by a cancelled Save As must stop the command just as Cancel does.
const PromptAnswer kPromptAnswers[] = {
    {"Cancel", MessageAnswer::Cancel, {}, false},
    {"No", MessageAnswer::No, {}, true},
    {"YesSaved", MessageAnswer::Yes, {u"saved.hst"_s}, true},
    {"YesDialogCancelled", MessageAnswer::Yes, {u""_s}, false},
    {"YesSaveFailedThenCancelled", MessageAnswer::Yes, {u"missing/saved.hst"_s, u""_s}, false},
    {"YesSaveFailedThenSavedElsewhere",
     MessageAnswer::Yes,
     {u"missing/saved.hst"_s, u"saved.hst"_s},
     true},
};

// current.hst loaded through Open with its first event retitled; other.hst stands in the
// recent-files menu.
class UnsavedChangesTest
    : public FileCommandsTestWithParam<std::tuple<LeavingCommand, PromptAnswer>>
{
protected:
    // The order matters: the recent files are set before the open, the retitle comes after it so
    // that FileChanged is set, and forgetRecords comes last.
    void SetUp() override
    {
        storeRecentFiles({other});
        form.files().UpdateRecentFiles(2);
        openThroughDialog(current);
        retitleEvent(1, u"Siege"_s);
        ASSERT_TRUE(form.state().FileChanged);
        forgetRecords();
    }

    const LeavingCommand& command() const { return std::get<0>(GetParam()); }
    const PromptAnswer& answer() const { return std::get<1>(GetParam()); }

    // These members are set up before SetUp runs, so the files already exist when it opens
    // current; currentBytes keeps current.hst as written.
    const QString current = writeHistoryFile(u"current.hst"_s);
    const QString other = writeHistoryFile(u"other.hst"_s, {{"Other", {1900}}});
    const Bytes currentBytes = readBytes(current.toStdString());
};

TEST_P(UnsavedChangesTest, AsksFirstAndGoesOnOnlyOnceTheChangesAreSavedOrDropped)
{
    platform.messageAnswers.enqueue(answer().answer);
    // Empty names stay empty so that the dialog is cancelled; the others become full paths.
    for (const QString& name : answer().savedAs)
        platform.fileDialogAnswers.enqueue(name.isEmpty() ? name : pathOf(name));

    command().run(*this);

    ASSERT_FALSE(platform.messages.isEmpty());
    expectSaveChangesPrompt(platform.messages[0]);
    if (answer().answer == MessageAnswer::Yes) {
        // A failed save brings up one more dialog, so there are at least as many dialogs as queued
        // names.
        ASSERT_GE(platform.fileDialogs.size(), answer().savedAs.size());
        expectFileDialog(platform.fileDialogs[0], true, u"Save As"_s, current);
        // After a failure the dialog offers the name that failed, for another folder.
        if (answer().savedAs.size() > 1) {
            expectFileDialog(platform.fileDialogs[1], true, u"Save As"_s,
                             pathOf(answer().savedAs[0]));
        }
    }
    EXPECT_EQ(command().wentOn(*this), answer().goesOn);
    // FileChanged is cleared exactly when the command went on, whether by saving or by No.
    EXPECT_EQ(form.state().FileChanged, !answer().goesOn);
    // Even YesSaved writes to saved.hst, so the bytes of current.hst must stay as they were
    // loaded.
    EXPECT_EQ(readBytes(current.toStdString()), currentBytes) << "the file left is not saved";
    if (!answer().goesOn) {
        EXPECT_EQ(titles(), (QStringList{u"Siege"_s, u"Treaty"_s}));
        EXPECT_TRUE(form.isVisible());
    } else if (answer().answer == MessageAnswer::Yes) {
        // The last queued name is the one the save finally succeeded to.
        EXPECT_EQ(titlesIn(pathOf(answer().savedAs.constLast())),
                  (QStringList{u"Siege"_s, u"Treaty"_s}));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, UnsavedChangesTest,
                         testing::Combine(testing::ValuesIn(kLeavingCommands),
                                          testing::ValuesIn(kPromptAnswers)),
                         [](const auto& info) {
                             // Names such as Open_YesSaved.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST_F(FileCommandsTest, NoChangesMeansNoQuestion)
{
    openThroughDialog(writeHistoryFile(u"current.hst"_s));
    forgetRecords();

    form.close();

    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(platform.messages.isEmpty());
}

TEST_F(FileCommandsTest, AnOpenCancelledAfterDroppingTheChangesChangesNothing)
{
    const QString current = writeHistoryFile(u"current.hst"_s);
    openThroughDialog(current);
    retitleEvent(1, u"Siege"_s);
    clickRow(2);
    const EditState edit = editState();
    const EditPanelTexts panel = panelTexts();
    const WindowState window = windowState();
    forgetRecords();
    // No drops the change, but the cancelled Open dialog must leave the list, the panel, the
    // window and FileChanged exactly as they were captured above.
    platform.messageAnswers.enqueue(MessageAnswer::No);

    triggerMenu("mnuOpen"); // the dialog is cancelled

    EXPECT_EQ(platform.messageTexts(), QStringList{kSaveQuestion});
    EXPECT_EQ(titles(), (QStringList{u"Siege"_s, u"Treaty"_s}));
    EXPECT_EQ(editState(), edit);
    EXPECT_EQ(panelTexts(), panel);
    EXPECT_EQ(windowState(), window);
    EXPECT_TRUE(form.state().FileChanged);

    // The change is still there to be saved.
    platform.messageAnswers.enqueue(MessageAnswer::Cancel);
    form.close();
    EXPECT_TRUE(form.isVisible());
    // The messages pile up after forgetRecords, so the second close adds a second save question.
    EXPECT_EQ(platform.messageTexts(), (QStringList{kSaveQuestion, kSaveQuestion}));
}

// An event of current.hst being changed in the panel, its typing not yet accepted.
class PendingEditTest : public FileCommandsTest
{
protected:
    void SetUp() override
    {
        openThroughDialog(writeHistoryFile(u"current.hst"_s));
        clickRow(1);
        eraseByKeyboard(form.panel().TitleEd);
        // The typing is never accepted, so DetailsSaved stays false.
        typeInto(form.panel().TitleEd, u"Siege"_s);
        forgetRecords();
    }
};

TEST_F(PendingEditTest, ClosingAsksAboutTheTypingFirstAndItsCancelKeepsTheWindowOpen)
{
    platform.messageAnswers.enqueue(MessageAnswer::Cancel);

    form.close();

    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(platform.messageTexts(), QStringList{kAcceptQuestion});
    EXPECT_FALSE(form.state().DetailsSaved);
    EXPECT_EQ(form.panel().TitleEd->text(), u"Siege"_s);
    EXPECT_EQ(titles(), (QStringList{u"Battle"_s, u"Treaty"_s}));
}

TEST_F(PendingEditTest, TypingAcceptedOnClosingIsAChangeToSave)
{
    // The answers are taken in prompt order: Yes accepts the typing and so makes a change, which
    // brings up the save question that Cancel answers.
    platform.messageAnswers << MessageAnswer::Yes << MessageAnswer::Cancel;

    form.close();

    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(platform.messageTexts(), (QStringList{kAcceptQuestion, kSaveQuestion}));
    EXPECT_EQ(titles(), (QStringList{u"Siege"_s, u"Treaty"_s}));
    EXPECT_TRUE(form.state().FileChanged);
    EXPECT_TRUE(form.state().DetailsSaved);
}

TEST_F(PendingEditTest, SavingLeavesTypingThatWasNotAcceptedToBeAskedAbout)
{
    // A save must not take the unaccepted typing along, so the close after it still asks the
    // Accept question first.
    triggerMenu("mnuSave");
    platform.messageAnswers.enqueue(MessageAnswer::Cancel);

    form.close();

    EXPECT_TRUE(form.isVisible()) << "the typing was dropped without a word";
    EXPECT_EQ(platform.messageTexts().value(0), kAcceptQuestion);
    EXPECT_EQ(form.panel().TitleEd->text(), u"Siege"_s);
}

} // namespace
