/*
 * Drives the main window's File commands (New, Open, Save, Save As, the found-files selector and
 * Exit) against real files in the test's folder. Scripted platform services answer file dialogs
 * and message boxes from queues and record what was asked and stored. Each test runs a command
 * through a menu, toolbar button, shortcut or direct call, then compares window state, edit state,
 * list titles, messages, dialogs and settings writes as whole values. Table-driven suites cover
 * failed opens, Save As names, selector picks that open nothing, every route to each command and
 * the disabled Save.
 */
#include "file_commands_fixture.h"

#include <QMap>
#include <filesystem>

using namespace Qt::Literals::StringLiterals;

namespace {

using ::PrintTo;

const QString kNewFileTitle = u"Annalex - newfile.hst"_s;
// Open gives this caption prefix, with its double space, while Save As and a pick in the selector
// give kLoadedTitle; after a failed open that keeps no path the prefix stands alone.
const QString kOpenedTitle = u"History File  - "_s;
const QString kLoadedTitle = u"Annalex - "_s;
const QString kAcceptChanges = u"Accept Changes"_s;

// A file loaded through Open, its second event shown in the panel.
class LoadedFileTest : public FileCommandsTest
{
protected:
    // The member loaded is initialised before SetUp runs, so the file exists when it is opened.
    // Rows count from 1, so row 2 is "Treaty". Records are forgotten last, so each test sees only
    // what its own command asks and stores.
    void SetUp() override
    {
        openThroughDialog(loaded);
        clickRow(2);
        forgetRecords();
    }

    const QString loaded = writeHistoryFile(u"loaded.hst"_s);
};

// Nothing was changed, so New asks nothing; it clears the file name, list and panel, and records
// the file it left in the first recent slot.
TEST_F(LoadedFileTest, NewEmptiesTheListAndNamesTheNewFileInTheTitleOnly)
{
    triggerMenu("mnuNew");

    EXPECT_EQ(windowState(), (WindowState{u""_s, kNewFileTitle, u""_s, true, true}));
    EXPECT_EQ(form.list().count(), 0);
    EXPECT_EQ(editState(),
              (EditState{-1, EditModeIdle, true, false, u""_s, kAcceptChanges, u""_s}));
    EXPECT_EQ(panelTexts(), EditPanelTexts{});
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_TRUE(platform.fileDialogs.isEmpty());
    EXPECT_EQ(storedRecentFiles().first(), loaded) << "the file left is recorded";
}

// Save with no current file falls through to the Save As dialog with no preset name; no answer is
// queued, so that dialog comes back cancelled.
TEST_F(FileCommandsTest, NewAtStartUpAsksNothingAndTheFirstSaveAsksForAName)
{
    triggerMenu("mnuNew");

    EXPECT_EQ(windowState(), (WindowState{u""_s, kNewFileTitle, u""_s, true, true}));
    EXPECT_FALSE(form.panel().isLocked());
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_TRUE(platform.settingsWrites.isEmpty()) << "no file was left, so none is recorded";

    triggerMenu("mnuSave");
    ASSERT_EQ(platform.fileDialogs.size(), 1);
    expectFileDialog(platform.fileDialogs[0], true, u"Save As"_s, u""_s);
    EXPECT_EQ(windowState(), (WindowState{u""_s, kNewFileTitle, u""_s, true, true}));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "a cancelled dialog saves nothing";
}

// The caption and the selector keep the full path and the status panel only the file name, each in
// the letter case the file was written with.
TEST_F(FileCommandsTest, OpenLoadsTheChosenFileAndNamesItInItsOwnLetterCase)
{
    const QString path = writeHistoryFile(u"Mixed Case.hst"_s);

    openThroughDialog(path);

    ASSERT_EQ(platform.fileDialogs.size(), 1);
    expectFileDialog(platform.fileDialogs[0], false, u"Open"_s, u""_s);
    EXPECT_EQ(windowState(),
              (WindowState{path, kOpenedTitle + path, u"Mixed Case.hst"_s, true, true}));
    EXPECT_EQ(form.Combo1->currentText(), path);
    EXPECT_EQ(titles(), (QStringList{u"Battle"_s, u"Treaty"_s}));
    EXPECT_EQ(editState(), (EditState{-1, EditModeIdle, true, false, u""_s, kAcceptChanges,
                                      u"Mixed Case.hst"_s}));
    EXPECT_TRUE(platform.messages.isEmpty());
}

// The cancel comes from the empty answer queue. Nothing shown changes, yet the loaded file is
// already recorded first among the recent files.
TEST_F(LoadedFileTest, ACancelledOpenChangesNothingYetRecordsTheFileItWasToLeave)
{
    const WindowState window = windowState();
    const EditState edit = editState();
    const EditPanelTexts shown = panelTexts();

    triggerMenu("mnuOpen");

    ASSERT_EQ(platform.fileDialogs.size(), 1);
    EXPECT_EQ(windowState(), window);
    EXPECT_EQ(editState(), edit);
    EXPECT_EQ(panelTexts(), shown);
    EXPECT_EQ(titles(), (QStringList{u"Battle"_s, u"Treaty"_s}));
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_EQ(form.Combo1->currentText(), loaded);
    EXPECT_EQ(storedRecentFiles().first(), loaded);
}

// The Open dialog is preset with loaded, the name chosen in SetUp; after New there is no current
// file, so Save falls to Save As with an empty preset.
TEST_F(LoadedFileTest, OpenOffersTheLastNameChosenWhileSaveAsOffersTheCurrentFile)
{
    triggerMenu("mnuOpen");
    triggerMenu("mnuNew");
    triggerMenu("mnuSave");

    ASSERT_EQ(platform.fileDialogs.size(), 2);
    expectFileDialog(platform.fileDialogs[0], false, u"Open"_s, loaded);
    expectFileDialog(platform.fileDialogs[1], true, u"Save As"_s, u""_s);
}

// Opening a chosen file that turns out not to be a readable history file.
struct OpenOutcome
{
    const char* name;
    void (*makeFile)(FileCommandsFixture&, const std::string& path);
    QString message; // %1 stands for the path
    // Whether the chosen path becomes the current file and appears in the caption, status and
    // selector.
    bool keepsThePath;
    // The expected enabled state of both Save and Save As after the open.
    bool savesEnabled;
};

class OpenOutcomeTest : public FileCommandsTestWithParam<OpenOutcome>
{};

TEST_P(OpenOutcomeTest, IsReportedAndShownInTheWindow)
{
    // A file is loaded first so that the failing open is seen replacing it; the list is always
    // empty afterwards.
    openThroughDialog(writeHistoryFile(u"before.hst"_s));
    const QString path = pathOf(u"chosen.hst"_s);
    GetParam().makeFile(*this, path.toStdString());
    forgetRecords();

    openThroughDialog(path);

    EXPECT_EQ(platform.messageTexts(), QStringList{GetParam().message.arg(path)});
    EXPECT_EQ(platform.messages.value(0).title, u"Annalex"_s);
    const bool keeps = GetParam().keepsThePath;
    const bool saves = GetParam().savesEnabled;
    // When the path is dropped, the caption is the Open prefix alone and the status is empty.
    const WindowState expected =
        keeps ? WindowState{path, kOpenedTitle + path, u"chosen.hst"_s, saves, saves}
              : WindowState{u""_s, kOpenedTitle, u""_s, saves, saves};
    EXPECT_EQ(windowState(), expected);
    EXPECT_EQ(form.Combo1->currentText(), keeps ? path : u""_s);
    EXPECT_EQ(form.list().count(), 0);
}

// A missing file drops the path and disables saving; bytes that are not a history file keep the
// path but disable saving; a history file without events only warns, and keeps the path and both
// saves.
const OpenOutcome kOpenOutcomes[] = {
    {"Missing", [](FileCommandsFixture&, const std::string&) {}, u"Error: could not open file %1"_s,
     false, false},
    {"NotAHistoryFile",
     [](FileCommandsFixture&, const std::string& path) {
         writeBytes(path, {'n', 'o', 't', 'e'});
     },
     u"Error: %1 has no events or is not a Tavorin History file"_s, true, false},
    {"NoEvents",
     [](FileCommandsFixture& f, const std::string& path) { writeLibraryFile(f.library, path, {}); },
     u"Warning: %1 has no events"_s, true, true},
};

INSTANTIATE_TEST_SUITE_P(Files, OpenOutcomeTest, testing::ValuesIn(kOpenOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadedFileTest, SaveWritesTheCurrentFileAsksNothingAndKeepsTheEventShown)
{
    // Row 1 is retitled and row 2 then clicked, so the check can show that the save keeps the
    // panel on "Treaty".
    retitleEvent(1, u"Siege"_s);
    clickRow(2);

    triggerMenu("mnuSave");

    EXPECT_EQ(titlesIn(loaded), (QStringList{u"Siege"_s, u"Treaty"_s}));
    // Save writes in place, clears the status text and writes no setting.
    EXPECT_EQ(windowState(), (WindowState{loaded, kOpenedTitle + loaded, u""_s, true, true}));
    EXPECT_EQ(editState(),
              (EditState{2, EditModeChanging, true, false, u"Treaty"_s, kAcceptChanges, u""_s}));
    EXPECT_TRUE(platform.fileDialogs.isEmpty());
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_TRUE(platform.settingsWrites.isEmpty());
}

// The folder is removed after the file was opened and changed. The message about the file being
// gone is answered SaveHere; the write then fails because the folder no longer exists, so the
// change must stay unsaved. The \r in the message text is its line break.
TEST_F(FileCommandsTest, AFileThatCanNoLongerBeWrittenStaysMarkedChanged)
{
    std::filesystem::create_directory(folder.file("gone"));
    const QString path = writeHistoryFile(u"gone/events.hst"_s);
    openThroughDialog(path);
    retitleEvent(1, u"Siege"_s);
    std::filesystem::remove_all(folder.file("gone"));
    forgetRecords();
    answerMessages({MessageAnswer::SaveHere});

    triggerMenu("mnuSave");

    EXPECT_EQ(platform.messageTexts(),
              (QStringList{u"events.hst was deleted or moved by another program."_s,
                           u"Error: cannot open "_s + path + u"\rThe folder does not exist."_s}));
    EXPECT_TRUE(form.state().FileChanged);
    EXPECT_EQ(titles(), (QStringList{u"Siege"_s, u"Treaty"_s}));
    EXPECT_EQ(windowState().currentFile, path);
}

// Adding .hst to copy.txt gives copy.txt.hst; the loaded file keeps its old titles, and the
// selected row and panel text stay as they were.
TEST_F(LoadedFileTest, SaveAsWritesUnderTheChosenNameWithHstAddedAndKeepsTheEventShown)
{
    retitleEvent(1, u"Siege"_s);
    clickRow(2);
    platform.fileDialogAnswers.enqueue(pathOf(u"copy.txt"_s));

    triggerMenu("mnuSaveAs");

    const QString copy = pathOf(u"copy.txt.hst"_s);
    ASSERT_EQ(platform.fileDialogs.size(), 1);
    expectFileDialog(platform.fileDialogs[0], true, u"Save As"_s, loaded);
    EXPECT_EQ(windowState(),
              (WindowState{copy, kLoadedTitle + copy, u"copy.txt.hst"_s, true, true}));
    EXPECT_EQ(titlesIn(copy), (QStringList{u"Siege"_s, u"Treaty"_s}));
    EXPECT_EQ(titlesIn(loaded), (QStringList{u"Battle"_s, u"Treaty"_s}));
    EXPECT_FALSE(std::filesystem::exists(folder.file("copy.txt")));
    EXPECT_EQ(form.state().SelectedIndex, 2);
    EXPECT_EQ(form.panel().TitleEd->text(), u"Treaty"_s);
    EXPECT_FALSE(form.state().FileChanged);
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_TRUE(platform.settingsWrites.isEmpty());
}

// The current file moves to the chosen path even though nothing was written there; loaded keeps
// its old titles.
TEST_F(LoadedFileTest, ASaveAsThatFailsNamesTheChosenFileAndKeepsTheChangesUnsaved)
{
    retitleEvent(1, u"Siege"_s);
    const QString unreachable = pathOf(u"missing/copy.hst"_s);
    platform.fileDialogAnswers.enqueue(unreachable);

    triggerMenu("mnuSaveAs");

    EXPECT_EQ(platform.messageTexts(), QStringList{u"Error: cannot open "_s + unreachable +
                                                   u"\rThe folder does not exist."_s});
    EXPECT_TRUE(form.state().FileChanged);
    // The caption marks the changes as unsaved.
    EXPECT_EQ(windowState(), (WindowState{unreachable, kLoadedTitle + unreachable + u"*"_s,
                                          u"copy.hst"_s, true, true}));
    EXPECT_EQ(titlesIn(loaded), (QStringList{u"Battle"_s, u"Treaty"_s}));
}

// A name typed into the Save As dialog, and what is written for it. Beside the loaded file,
// my.hst, Jones.hst, v1.hst, Smith.hst and Smith.txt.hst stand in the folder.
struct SaveAsName
{
    const char* name;
    QString typed;
    QString written;               // "" when nothing is written
    QList<MessageAnswer> answers;  // to "... already exists" questions, in turn
    QStringList dialogsAfterFirst; // the names chosen when the dialog comes again
};

// Follows the file name in the program's own question about replacing a file; \r breaks the line.
const QString kReplaceQuestion = u" already exists.\rDo you want to replace it?"_s;

// Only "Smith.txt" reaches that question: the dialog saw Smith.txt, and adding .hst gives
// Smith.txt.hst, which exists. Answering No brings the dialog back, and an empty answer there
// cancels. "Jones.HST" is written as a file apart from Jones.hst, which the check on the other
// files requires to keep its bytes.
const SaveAsName kSaveAsNames[] = {
    {"DotsInTheName", u"my.events.hst"_s, u"my.events.hst"_s, {}, {}},
    {"AnotherExtension", u"Jones.1850s"_s, u"Jones.1850s.hst"_s, {}, {}},
    {"SpacesAndDots", u"v1.2 battles.hst"_s, u"v1.2 battles.hst"_s, {}, {}},
    {"UpperCaseExtension", u"Jones.HST"_s, u"Jones.HST"_s, {}, {}},
    {"Accents", u"Łódź 1850"_s, u"Łódź 1850.hst"_s, {}, {}},
    // The dialog itself asked before it yielded the name of a file that exists.
    {"ConfirmedByTheDialog", u"Jones.hst"_s, u"Jones.hst"_s, {}, {}},
    {"AddedNameExistsReplaced", u"Smith.txt"_s, u"Smith.txt.hst"_s, {MessageAnswer::Yes}, {}},
    {"AddedNameExistsAnotherChosen",
     u"Smith.txt"_s,
     u"Smith two.hst"_s,
     {MessageAnswer::No},
     {u"Smith two.hst"_s}},
    {"AddedNameExistsCancelled", u"Smith.txt"_s, u""_s, {MessageAnswer::Cancel}, {}},
    {"AnotherChosenThenCancelled", u"Smith.txt"_s, u""_s, {MessageAnswer::No}, {u""_s}},
};

class SaveAsNameTest : public FileCommandsTestWithParam<SaveAsName>
{};

TEST_P(SaveAsNameTest, WritesTheNameChosenAndReplacesAnotherFileOnlyOnYes)
{
    // Each case starts with loaded opened and row 1 retitled, beside five other files of one
    // "Other" event each, whose bytes are kept for comparison.
    const SaveAsName& c = GetParam();
    const QString loaded = writeHistoryFile(u"loaded.hst"_s);
    openThroughDialog(loaded);
    retitleEvent(1, u"Siege"_s);
    const QStringList others = {u"my.hst"_s, u"Jones.hst"_s, u"v1.hst"_s, u"Smith.hst"_s,
                                u"Smith.txt.hst"_s};
    QMap<QString, Bytes> before;
    for (const QString& name : others)
        before.insert(name, readBytes(writeHistoryFile(name, {{"Other", {1900}}}).toStdString()));
    forgetRecords();
    platform.fileDialogAnswers.enqueue(pathOf(c.typed));
    // An empty name is queued as it is, so the repeated dialog is cancelled rather than answered
    // with the folder.
    for (const QString& name : c.dialogsAfterFirst)
        platform.fileDialogAnswers.enqueue(name.isEmpty() ? name : pathOf(name));
    for (const MessageAnswer answer : c.answers)
        platform.messageAnswers.enqueue(answer);

    triggerMenu("mnuSaveAs");

    // One question per answer, each about Smith.txt.hst, with No as the default so that Enter
    // replaces nothing.
    EXPECT_EQ(platform.messageTexts(),
              QStringList(c.answers.size(), u"Smith.txt.hst"_s + kReplaceQuestion));
    for (const auto& message : platform.messages) {
        EXPECT_EQ(message.buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(message.defaultAnswer, MessageAnswer::No);
    }
    EXPECT_EQ(platform.fileDialogs.size(), 1 + c.dialogsAfterFirst.size());
    if (c.dialogsAfterFirst.size() > 0) {
        // The repeated dialog offers the full path of the name just refused.
        EXPECT_EQ(platform.fileDialogs[1].options.presetName, pathOf(u"Smith.txt.hst"_s));
    }
    // A written file holds the changed titles and becomes current and unchanged; otherwise loaded
    // stays current and still changed.
    if (!c.written.isEmpty()) {
        EXPECT_EQ(titlesIn(pathOf(c.written)), (QStringList{u"Siege"_s, u"Treaty"_s}));
        EXPECT_EQ(form.state().CurrentFile, pathOf(c.written));
        EXPECT_FALSE(form.state().FileChanged);
    } else {
        EXPECT_EQ(form.state().CurrentFile, loaded);
        EXPECT_TRUE(form.state().FileChanged);
    }
    // Every other file that was not the one written keeps its bytes exactly.
    for (const QString& name : others) {
        if (name != c.written) {
            EXPECT_EQ(readBytes(pathOf(name).toStdString()), before[name]) << name.toStdString();
        }
    }
    // The name as typed must not appear on disk unless it is itself the name written.
    EXPECT_FALSE(std::filesystem::exists(pathOf(c.typed).toStdString()) && c.typed != c.written)
        << "the name typed was written without .hst";
}

INSTANTIATE_TEST_SUITE_P(Files, SaveAsNameTest, testing::ValuesIn(kSaveAsNames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadedFileTest, PickingAPathInTheSelectorLoadsItAndRecordsNothing)
{
    // The picked file holds one event, so the list shows only "Armistice".
    const QString picked = writeHistoryFile(u"picked.hst"_s, {{"Armistice", {1918, 11, 11}}});

    pickInSelector(picked);

    EXPECT_EQ(windowState(),
              (WindowState{picked, kLoadedTitle + picked, u"picked.hst"_s, true, true}));
    EXPECT_EQ(titles(), QStringList{u"Armistice"_s});
    EXPECT_EQ(editState(),
              (EditState{-1, EditModeIdle, true, false, u""_s, kAcceptChanges, u"picked.hst"_s}));
    EXPECT_TRUE(form.panel().TitleEd->hasFocus());
    EXPECT_TRUE(platform.messages.isEmpty());
    // A pick in the selector writes no setting, not even the record of the file it left.
    EXPECT_TRUE(platform.settingsWrites.isEmpty());
}

// Picks in the selector that open nothing.
struct EmptyPick
{
    const char* name;
    QString text;
    bool suppressedByTheScan;
    QStringList messages;
};

class EmptyPickTest : public FileCommandsTestWithParam<EmptyPick>
{};

TEST_P(EmptyPickTest, LeavesTheFileOpen)
{
    const QString loaded = writeHistoryFile(u"loaded.hst"_s);
    openThroughDialog(loaded);
    forgetRecords();
    // The flag is set before the pick in the suppressed case only.
    form.files().SuppressComboClick = GetParam().suppressedByTheScan;

    pickInSelector(GetParam().text);

    EXPECT_EQ(platform.messageTexts(), GetParam().messages);
    EXPECT_EQ(form.state().CurrentFile, loaded);
    EXPECT_EQ(titles(), (QStringList{u"Battle"_s, u"Treaty"_s}));
    // The flag is false after every pick, whether it was set before or not.
    EXPECT_FALSE(form.files().SuppressComboClick);
}

// Picking the "Select File" entry, or a path that does not exist while the flag is set, is ignored
// without a message; an empty entry asks for a choice.
const EmptyPick kEmptyPicks[] = {
    {"SelectFile", u"Select File"_s, false, {}},
    {"SuppressedByTheScan", u"/nowhere/found.hst"_s, true, {}},
    {"EmptyLine", u""_s, false, {u"Please select a file from the drop down menu"_s}},
};

INSTANTIATE_TEST_SUITE_P(Files, EmptyPickTest, testing::ValuesIn(kEmptyPicks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileCommandsTest, TheFileCommandsHaveTheirShortcuts)
{
    const std::pair<const char*, QString> shortcuts[] = {
        {"mnuNew", u"Ctrl+N"_s},          {"mnuOpen", u"Ctrl+O"_s}, {"mnuSave", u"Ctrl+S"_s},
        {"mnuSaveAs", u"Ctrl+Shift+S"_s}, {"mnuExit", u"Ctrl+Q"_s},
    };
    for (const auto& [name, keys] : shortcuts)
        EXPECT_EQ(action(name)->shortcut().toString(), keys) << name;
}

// Sends the keys to the main window itself, where its shortcuts receive them.
void press(FileCommandsFixture& f, QKeyCombination keys)
{
    QTest::keyClick(&f.form, keys.key(), keys.keyboardModifiers());
}

bool newRan(FileCommandsFixture& f)
{
    // New is recognised by the caption it sets.
    return f.form.caption() == kNewFileTitle;
}

bool onlyDialogShown(FileCommandsFixture& f, bool forSaving)
{
    const auto& dialogs = f.platform.fileDialogs;
    // Open and Save As are told apart by their one dialog, shown for opening or for saving.
    return dialogs.size() == 1 && dialogs[0].forSaving == forSaving;
}

bool openRan(FileCommandsFixture& f)
{
    return onlyDialogShown(f, false);
}

bool saveAsRan(FileCommandsFixture& f)
{
    return onlyDialogShown(f, true);
}

bool saveRan(FileCommandsFixture& f)
{
    // Save is recognised by loaded.hst, removed in SetUp, standing on disk again without any
    // dialog having been shown.
    return f.platform.fileDialogs.isEmpty() && std::filesystem::exists(f.folder.file("loaded.hst"));
}

bool windowClosed(FileCommandsFixture& f)
{
    // Exit is recognised by the window no longer being visible.
    return !f.form.isVisible();
}

// Every way to reach a file command: its menu entry, its toolbar button, its shortcut.
struct CommandRoute
{
    const char* name;
    void (*run)(FileCommandsFixture&);
    bool (*ran)(FileCommandsFixture&);
};

class CommandRouteTest : public FileCommandsTestWithParam<CommandRoute>
{
protected:
    void SetUp() override
    {
        const QString loaded = writeHistoryFile(u"loaded.hst"_s);
        openThroughDialog(loaded);
        // The file leaves the disk, so that a save shows by bringing it back; it is saved over
        // when asked about.
        std::filesystem::remove(loaded.toStdString());
        forgetRecords();
        answerMessages({MessageAnswer::Overwrite});
    }
};

TEST_P(CommandRouteTest, RunsTheCommand)
{
    GetParam().run(*this);
    EXPECT_TRUE(GetParam().ran(*this));
}

// Toolbar routes are listed for New, Open and Save only.
const CommandRoute kCommandRoutes[] = {
    {"MenuNew", [](FileCommandsFixture& f) { f.triggerMenu("mnuNew"); }, newRan},
    {"ToolbarNew", [](FileCommandsFixture& f) { f.clickToolbarButton("NewFile"); }, newRan},
    {"CtrlN", [](FileCommandsFixture& f) { press(f, Qt::CTRL | Qt::Key_N); }, newRan},
    {"MenuOpen", [](FileCommandsFixture& f) { f.triggerMenu("mnuOpen"); }, openRan},
    {"ToolbarOpen", [](FileCommandsFixture& f) { f.clickToolbarButton("OpenFile"); }, openRan},
    {"CtrlO", [](FileCommandsFixture& f) { press(f, Qt::CTRL | Qt::Key_O); }, openRan},
    {"MenuSave", [](FileCommandsFixture& f) { f.triggerMenu("mnuSave"); }, saveRan},
    {"ToolbarSave", [](FileCommandsFixture& f) { f.clickToolbarButton("SaveFile"); }, saveRan},
    {"CtrlS", [](FileCommandsFixture& f) { press(f, Qt::CTRL | Qt::Key_S); }, saveRan},
    {"MenuSaveAs", [](FileCommandsFixture& f) { f.triggerMenu("mnuSaveAs"); }, saveAsRan},
    {"CtrlShiftS", [](FileCommandsFixture& f) { press(f, Qt::CTRL | Qt::SHIFT | Qt::Key_S); },
     saveAsRan},
    {"MenuExit", [](FileCommandsFixture& f) { f.triggerMenu("mnuExit"); }, windowClosed},
    {"CtrlQ", [](FileCommandsFixture& f) { press(f, Qt::CTRL | Qt::Key_Q); }, windowClosed},
};

INSTANTIATE_TEST_SUITE_P(Files, CommandRouteTest, testing::ValuesIn(kCommandRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

// The ways to Save and Save As, which must all do nothing while Save is disabled.
struct SaveRoute
{
    const char* name;
    void (*run)(FileCommandsFixture&);
};

class DisabledSaveTest : public FileCommandsTestWithParam<SaveRoute>
{};

// In a fresh window with no file, every route leaves the window titled "Annalex", with both saves
// disabled and the panel locked.
TEST_P(DisabledSaveTest, DoesNothingBeforeAFileIsOpen)
{
    GetParam().run(*this);

    EXPECT_TRUE(platform.fileDialogs.isEmpty());
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(windowState(), (WindowState{u""_s, u"Annalex"_s, u""_s, false, false}));
    EXPECT_TRUE(form.panel().isLocked());
}

TEST_P(DisabledSaveTest, NeverOverwritesAFileThatDidNotLoadAsAHistoryFile)
{
    // Opening these bytes keeps the path but disables saving, as in the NotAHistoryFile outcome.
    // An event is then added and accepted, marking the file changed, and every route must still
    // leave the bytes as they were.
    const Bytes notes = {'n', 'o', 't', 'e', 's'};
    writeBytes(folder.file("notes.hst"), notes);
    openThroughDialog(pathOf(u"notes.hst"_s));
    clickToolbarButton("AddEvent");
    typeInto(form.panel().TitleEd, u"Typed"_s);
    typeInto(form.panel().StartDateEd, u"1850"_s);
    clickAccept();
    ASSERT_EQ(titles(), QStringList{u"Typed"_s});
    forgetRecords();

    GetParam().run(*this);

    EXPECT_EQ(readBytes(folder.file("notes.hst")), notes);
    EXPECT_TRUE(platform.fileDialogs.isEmpty());
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_TRUE(form.state().FileChanged);
}

// SaveCalledDirectly calls the handler without going through the disabled action, so it expects
// mnuSave_Click itself to do nothing.
const SaveRoute kSaveRoutes[] = {
    {"MenuSave", [](FileCommandsFixture& f) { f.triggerMenu("mnuSave"); }},
    {"ToolbarSave", [](FileCommandsFixture& f) { f.clickToolbarButton("SaveFile"); }},
    {"CtrlS", [](FileCommandsFixture& f) { press(f, Qt::CTRL | Qt::Key_S); }},
    {"SaveCalledDirectly", [](FileCommandsFixture& f) { f.form.files().mnuSave_Click(); }},
    {"MenuSaveAs", [](FileCommandsFixture& f) { f.triggerMenu("mnuSaveAs"); }},
    {"CtrlShiftS", [](FileCommandsFixture& f) { press(f, Qt::CTRL | Qt::SHIFT | Qt::Key_S); }},
};

INSTANTIATE_TEST_SUITE_P(Files, DisabledSaveTest, testing::ValuesIn(kSaveRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
