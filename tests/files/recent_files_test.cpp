/*
 * Tests the File menu's four recent-file entries and the store behind them. A file is recorded
 * when the window leaves it by New, Exit or close, newest first, and the store always holds four
 * slots with "0" marking an empty one. The menu is filled from the store only at start-up, so
 * tests check it through `restart()`. `forgetRecords()` clears the log of store writes, so a later
 * check of `recentFileWrites()` covers only what follows it.
 */
#include "file_commands_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using ::PrintTo;

// Looks the action up by its object name, mnuPreviousFiles0 to mnuPreviousFiles3.
// `shownRecentFiles` dereferences the result without a check, so all four names must exist on the
// form.
QAction* recentEntry(Form1& form, int entry)
{
    return form.findChild<QAction*>(u"mnuPreviousFiles%1"_s.arg(entry));
}

// The paths the File menu's four entries stand for (shown whole as their status tips), or ""
// when hidden.
QStringList shownRecentFiles(Form1& form)
{
    QStringList shown;
    for (int entry = 0; entry < 4; ++entry) {
        const QAction* action = recentEntry(form, entry);
        // A hidden entry reads as "", so `QStringList(4)`, four empty strings, means the menu
        // shows nothing.
        shown.append(action->isVisible() ? action->statusTip() : QString());
    }
    return shown;
}

TEST(RecentEntryCaption, NumbersTheEntryAndElidesALongPathInTheMiddle)
{
    // Index 0 is captioned with the mnemonic "&1". The path's own "&" is doubled so that it is
    // shown as a literal character and not taken as a mnemonic.
    EXPECT_EQ(recentEntryCaption(0, u"/home/ann/R&D.hst"_s), u"&1 /home/ann/R&&D.hst"_s);
    // A 280-character folder name makes the path far longer than 64 characters. The caption must
    // keep the number and the start of the path, end with the file name, and cut the middle with
    // an ellipsis (U+2026).
    const QString folder = u"/home/ann/"_s + QString(280, u'x') + u'/';
    const QString caption = recentEntryCaption(3, folder + u"Irish history.hst"_s);
    EXPECT_TRUE(caption.startsWith(u"&4 /home/ann/"_s)) << caption.toStdString();
    EXPECT_TRUE(caption.endsWith(u"/Irish history.hst"_s)) << caption.toStdString();
    EXPECT_TRUE(caption.contains(QChar(0x2026)));
    EXPECT_LE(caption.size(), 64);
}

TEST_F(FileCommandsTest, TheFirstRunShowsNoEntryAndClosingRecordsTheOpenFile)
{
    EXPECT_EQ(shownRecentFiles(form), QStringList(4));
    const QString path = writeHistoryFile(u"events.hst"_s);
    openThroughDialog(path);

    form.close();

    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(storedRecentFiles(), (QStringList{path, u"0"_s, u"0"_s, u"0"_s}));
    // Closing writes the store but leaves the menu as it was; only a restart shows `path`.
    EXPECT_EQ(shownRecentFiles(form), QStringList(4)) << "the menu is filled at start-up only";
    const auto restarted = restart();
    EXPECT_EQ(shownRecentFiles(*restarted), (QStringList{path, u""_s, u""_s, u""_s}));
}

TEST_F(FileCommandsTest, EachFileIsRecordedOnceWhenItIsLeft)
{
    const QString first = writeHistoryFile(u"first.hst"_s);
    const QString second = writeHistoryFile(u"second.hst"_s);
    openThroughDialog(first);
    triggerMenu("mnuNew");
    EXPECT_EQ(storedRecentFiles(), (QStringList{first, u"0"_s, u"0"_s, u"0"_s}));

    openThroughDialog(second);
    // Leaving the untitled list that New made records nothing, so `first` stays alone.
    EXPECT_EQ(storedRecentFiles(), (QStringList{first, u"0"_s, u"0"_s, u"0"_s}))
        << "leaving the new list records nothing";

    forgetRecords();
    triggerMenu("mnuExit");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(storedRecentFiles(), (QStringList{second, first, u"0"_s, u"0"_s}));
    // Recording `second` accounts for all four writes, and the close that follows Exit adds none.
    EXPECT_EQ(recentFileWrites().size(), 4) << "the close after Exit records nothing more";
}

// The store before a file is left, and after: names stand for files in the test's folder,
// "0" for itself.
struct RecordCase
{
    const char* name;
    QStringList before;
    QString left;
    QStringList after;
};

class RecordTest : public FileCommandsTestWithParam<RecordCase>
{
protected:
    // "0" is kept as it stands because it marks an empty slot; every other name becomes a path in
    // the test's folder.
    QStringList pathsOf(const QStringList& names) const
    {
        QStringList paths;
        for (const QString& name : names)
            paths.append(name == u"0" ? name : pathOf(name));
        return paths;
    }
};

TEST_P(RecordTest, ClosingWithAFileOpen)
{
    storeRecentFiles(pathsOf(GetParam().before));
    openThroughDialog(writeHistoryFile(GetParam().left));
    forgetRecords();

    form.close();

    EXPECT_EQ(storedRecentFiles(), pathsOf(GetParam().after));
    // When the store would not change, nothing at all is written to it.
    if (GetParam().after == GetParam().before) {
        EXPECT_TRUE(recentFileWrites().isEmpty());
    }
}

// The cases cover order and case. Names differing only in letter case are separate entries, so
// EVENTS.HST moves to the second slot. With all four slots full, the new file goes first and
// d.hst, the oldest, drops out.
const RecordCase kRecordCases[] = {
    {"FirstFile", {}, u"events.hst"_s, {u"events.hst"_s, u"0"_s, u"0"_s, u"0"_s}},
    {"AlreadyListedWritesNothing",
     {u"a.hst"_s, u"b.hst"_s, u"events.hst"_s, u"d.hst"_s},
     u"events.hst"_s,
     {u"a.hst"_s, u"b.hst"_s, u"events.hst"_s, u"d.hst"_s}},
    {"LetterCaseCounts",
     {u"EVENTS.HST"_s},
     u"events.hst"_s,
     {u"events.hst"_s, u"EVENTS.HST"_s, u"0"_s, u"0"_s}},
    {"AFifthFilePushesOutTheOldest",
     {u"a.hst"_s, u"b.hst"_s, u"c.hst"_s, u"d.hst"_s},
     u"events.hst"_s,
     {u"events.hst"_s, u"a.hst"_s, u"b.hst"_s, u"c.hst"_s}},
};

INSTANTIATE_TEST_SUITE_P(Files, RecordTest, testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that opened, even one reported damaged, is worth coming back to; one that failed to
// open as a history file is not.
TEST_F(FileCommandsTest, OnlyFilesThatOpenedAreRecorded)
{
    const QString damaged = writeHistoryFile(u"damaged.hst"_s);
    Bytes bytes = readBytes(damaged.toStdString());
    // Losing the last four bytes leaves a file that still opens but is reported as damaged. The
    // five bytes "notes" are not a history file, and missing.hst is never created.
    bytes.resize(bytes.size() - 4);
    writeBytes(damaged.toStdString(), bytes);
    const QString notHistory = pathOf(u"notes.hst"_s);
    writeBytes(notHistory.toStdString(), {'n', 'o', 't', 'e', 's'});
    const QString missing = pathOf(u"missing.hst"_s);

    // Each open shows exactly one message. `notHistory` is tried again after `damaged` has opened,
    // so a failed open must neither replace `damaged` nor be recorded in its place.
    for (const QString& path : {notHistory, missing, damaged, notHistory}) {
        openThroughDialog(path);
        EXPECT_EQ(platform.messages.size(), 1) << path.toStdString();
        platform.messages.clear();
    }
    form.close();

    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(storedRecentFiles(), (QStringList{damaged, u"0"_s, u"0"_s, u"0"_s}));
}

// The store as a run left it, and the File menu's entries at the next start.
struct ShowCase
{
    const char* name;
    QStringList stored;
    QStringList shown;
};

class ShowTest : public FileCommandsTestWithParam<ShowCase>
{};

TEST_P(ShowTest, AtStartUp)
{
    storeRecentFiles(GetParam().stored);
    EXPECT_EQ(shownRecentFiles(*restart()), GetParam().shown);
}

// Only the first slot hides a one-character path, so the second "x" is shown while a two-character
// first path is shown. Ampersands come through unchanged, because the status tip is plain text.
const ShowCase kShowCases[] = {
    {"NothingStored", {}, {u""_s, u""_s, u""_s, u""_s}},
    {"ZerosAreHidden",
     {u"/d/a.hst"_s, u"0"_s, u"/d/c.hst"_s, u"0"_s},
     {u"/d/a.hst"_s, u""_s, u"/d/c.hst"_s, u""_s}},
    {"AFirstPathOfOneCharacterIsHidden",
     {u"x"_s, u"x"_s, u"0"_s, u"/d/d.hst"_s},
     {u""_s, u"x"_s, u""_s, u"/d/d.hst"_s}},
    {"AFirstPathOfTwoCharactersIsShown", {u"ab"_s}, {u"ab"_s, u""_s, u""_s, u""_s}},
    {"AnAmpersandIsShownAsItIs",
     {u"/d/R&D.hst"_s, u"/d/A&&B.hst"_s},
     {u"/d/R&D.hst"_s, u"/d/A&&B.hst"_s, u""_s, u""_s}},
};

INSTANTIATE_TEST_SUITE_P(Files, ShowTest, testing::ValuesIn(kShowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileCommandsTest, AnEntryOpensItsPathAndMovesNothing)
{
    const QString first = writeHistoryFile(u"first.hst"_s);
    const QString second = writeHistoryFile(u"R&D.hst"_s, {{"Armistice", {1918, 11, 11}}});
    // Only two slots are stored. After the close, the last two read back as "" and not "0", which
    // shows that the close wrote nothing.
    storeRecentFiles({first, second});
    const auto restarted = restart();
    forgetRecords();

    recentEntry(*restarted, 1)->trigger();

    EXPECT_EQ(windowStateOf(*restarted),
              (WindowState{second, u"Annalex - "_s + second, u"R&D.hst"_s, true, true}));
    EXPECT_EQ(restarted->list().count(), 1);
    EXPECT_EQ(restarted->state().SelectedIndex, -1);
    // The wait pointer was shown once and its depth is back to 0 after the open.
    EXPECT_EQ(platform.waitPointerShown, 1);
    EXPECT_EQ(platform.waitPointerDepth, 0);
    EXPECT_TRUE(platform.messages.isEmpty());

    restarted->close();
    EXPECT_FALSE(restarted->isVisible());
    EXPECT_EQ(storedRecentFiles(), (QStringList{first, second, u""_s, u""_s}));
    EXPECT_TRUE(recentFileWrites().isEmpty());
}

TEST_F(FileCommandsTest, AnEntryLeavesNoEventOfTheFileLeftInThePanel)
{
    const QString second = writeHistoryFile(u"second.hst"_s, {{"Armistice", {1918, 11, 11}}});
    storeRecentFiles({second});
    // The menu is filled from the store here because it is otherwise filled only at start-up, and
    // `mnuPreviousFiles0` must stand for `second`.
    form.files().UpdateRecentFiles(2);
    openThroughDialog(writeHistoryFile(u"first.hst"_s));
    clickRow(2);

    triggerMenu("mnuPreviousFiles0");

    // Opening from the entry clears the panel of the event selected in `first`. Accept then adds
    // nothing of that file, so `second`'s only title remains.
    EXPECT_EQ(panelTexts(), EditPanelTexts{});
    EXPECT_EQ(editState(), (EditState{-1, EditModeIdle, true, false, u""_s, u"Accept Changes"_s,
                                      u"second.hst"_s}));
    clickAccept();
    EXPECT_EQ(titles(), QStringList{u"Armistice"_s}) << "an event of the file left was added";
}

} // namespace
