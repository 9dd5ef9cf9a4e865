// Another program at work on the file being edited: a save over a file that was rewritten or
// replaced since it was opened asks first, and so does a save where it was deleted or moved from,
// in words of its own; a file only touched, its bytes the same, is no change; a file changed on
// disk while the list holds no unsaved change is offered again when the window comes to the
// front; a file open for editing in another window is opened anyway, read-only or not at all.
#include "document_lock.h"
#include "file_commands_fixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using ::PrintTo;

// What another program does to the file while the window has it open.
struct OutsideChange
{
    const char* name;
    void (*change)(FileCommandsFixture& f, const QString& path);
    // Where the other program's work stands afterwards, as a path relative to the file; "" when
    // nothing of the file is left.
    const char* otherWorkAt;
    // Nothing stands at the file's path any more.
    bool gone = false;
};

const OutsideChange kOutsideChanges[] = {
    {"Rewritten",
     [](FileCommandsFixture& f, const QString& path) {
         writeLibraryFile(f.library, path.toStdString(), {{"Other program's event", {1900}}});
     },
     ""},
    // As editors save: a new file renamed over the old one.
    {"ReplacedByRename",
     [](FileCommandsFixture& f, const QString& path) {
         const QString next = path + u".next"_s;
         writeLibraryFile(f.library, next.toStdString(), {{"Renamed over", {1901}}});
         ASSERT_EQ(::rename(next.toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0);
     },
     ""},
    {"Deleted", [](FileCommandsFixture&, const QString& path) { QFile::remove(path); }, nullptr,
     true},
    {"Renamed",
     [](FileCommandsFixture&, const QString& path) { QFile::rename(path, path + u".moved"_s); },
     ".moved", true},
};

struct SaveOverCase
{
    OutsideChange change;
    // Overwrite stands for Save Here where the file is gone.
    MessageAnswer answer;
};

void PrintTo(const SaveOverCase& c, std::ostream* out)
{
    *out << c.change.name << " answered " << static_cast<int>(c.answer);
}

class SaveOverOutsideChangeTest : public FileCommandsTestWithParam<SaveOverCase>
{};

TEST_P(SaveOverOutsideChangeTest, AsksAndKeepsTheOtherProgramsWorkUnlessTold)
{
    const OutsideChange& change = GetParam().change;
    const QString path = writeHistoryFile(u"Irish history.hst"_s);
    openThroughDialog(path);
    retitleEvent(1, u"Mine"_s);
    change.change(*this, path);
    const char* otherAt = change.otherWorkAt;
    const QString otherPath = otherAt ? path + QString::fromLatin1(otherAt) : QString();
    const Bytes otherWork = otherAt ? readBytes(otherPath.toStdString()) : Bytes();
    const QString savedAs = pathOf(u"Mine.hst"_s);
    platform.fileDialogAnswers.enqueue(savedAs);
    forgetRecords();
    const MessageAnswer answer = change.gone && GetParam().answer == MessageAnswer::Overwrite
                                     ? MessageAnswer::SaveHere
                                     : GetParam().answer;
    answerMessages({answer});

    triggerMenu("mnuSave");

    ASSERT_EQ(platform.messages.size(), 1);
    const auto& question = platform.messages[0];
    EXPECT_EQ(question.text,
              change.gone
                  ? u"Irish history.hst was deleted or moved by another program."_s
                  : u"Irish history.hst was changed by another program since it was opened."_s);
    EXPECT_EQ(question.buttons, change.gone ? MessageButtons::SaveAsSaveHereCancel
                                            : MessageButtons::OverwriteSaveAsCancel);
    EXPECT_EQ(question.defaultAnswer, MessageAnswer::Cancel);
    const QStringList mine = {u"Mine"_s, u"Treaty"_s};
    switch (GetParam().answer) {
    case MessageAnswer::Overwrite:
        EXPECT_EQ(titlesIn(path), mine);
        EXPECT_FALSE(form.state().FileChanged);
        break;
    case MessageAnswer::SaveAs:
        ASSERT_EQ(platform.fileDialogs.size(), 1);
        expectFileDialog(platform.fileDialogs[0], true, u"Save As"_s, path);
        EXPECT_EQ(titlesIn(savedAs), mine);
        EXPECT_EQ(form.state().CurrentFile, savedAs);
        [[fallthrough]];
    default:
        // The other program's work is as it left it: nothing written in its place, nothing
        // brought back under the old name.
        if (otherAt) {
            EXPECT_EQ(readBytes(otherPath.toStdString()), otherWork);
        }
        if (!otherAt || *otherAt) {
            EXPECT_FALSE(QFileInfo::exists(path));
        }
        EXPECT_EQ(form.state().FileChanged, GetParam().answer != MessageAnswer::SaveAs);
        break;
    }
}

std::vector<SaveOverCase> saveOverCases()
{
    std::vector<SaveOverCase> cases;
    for (const OutsideChange& change : kOutsideChanges) {
        for (const MessageAnswer answer :
             {MessageAnswer::Cancel, MessageAnswer::Overwrite, MessageAnswer::SaveAs})
            cases.push_back({change, answer});
    }
    return cases;
}

std::string saveOverCaseName(const testing::TestParamInfo<SaveOverCase>& info)
{
    const MessageAnswer answer = info.param.answer;
    return std::string(info.param.change.name) + (answer == MessageAnswer::Cancel      ? "Cancel"
                                                  : answer == MessageAnswer::Overwrite ? "Overwrite"
                                                                                       : "SaveAs");
}

INSTANTIATE_TEST_SUITE_P(Files, SaveOverOutsideChangeTest, testing::ValuesIn(saveOverCases()),
                         saveOverCaseName);

// The window comes back to the front.
void comeToTheFront(Form1& form)
{
    QEvent activation(QEvent::ActivationChange);
    QCoreApplication::sendEvent(&form, &activation);
}

// A file whose time moved but whose bytes are the same (touched by a backup tool, or written
// again whole by a checkout of the same contents) is no change: neither a save nor the window
// coming to the front asks about it.
TEST_F(FileCommandsTest, AFileTouchedOrRewrittenWithTheSameBytesIsNoChange)
{
    const QString path = writeHistoryFile(u"a.hst"_s);
    const Bytes bytes = readBytes(path.toStdString());
    openThroughDialog(path);
    const auto touched = [&path] {
        const timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 60, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.toLocal8Bit().constData(), later, 0), 0);
    };
    const auto checkedOut = [&path, &bytes] {
        const QString next = path + u".new"_s;
        writeBytes(next.toStdString(), bytes);
        ASSERT_EQ(::rename(next.toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0);
    };
    forgetRecords();
    const std::function<void()> sameBytesWays[] = {touched, checkedOut};
    for (const std::function<void()>& sameBytes : sameBytesWays) {
        sameBytes();
        comeToTheFront(form);
        retitleEvent(1, u"Mine"_s);
        sameBytes();
        triggerMenu("mnuSave");
        EXPECT_TRUE(platform.messages.isEmpty())
            << platform.messageTexts().join(u" | "_s).toStdString();
        EXPECT_EQ(titlesIn(path), (QStringList{u"Mine"_s, u"Treaty"_s}));
        retitleEvent(1, u"Battle"_s);
        triggerMenu("mnuSave");
        ASSERT_EQ(readBytes(path.toStdString()), bytes);
    }
}

TEST_F(FileCommandsTest, TheWindowsOwnSavesAreNoOutsideChange)
{
    const QString path = writeHistoryFile(u"a.hst"_s);
    openThroughDialog(path);
    const QString other = pathOf(u"b.hst"_s);
    forgetRecords();
    for (int round = 0; round < 3; ++round) {
        retitleEvent(1, u"title %1"_s.arg(round));
        triggerMenu("mnuSave");
    }
    platform.fileDialogAnswers.enqueue(other);
    triggerMenu("mnuSaveAs");
    retitleEvent(1, u"after Save As"_s);
    triggerMenu("mnuSave");

    EXPECT_TRUE(platform.messages.isEmpty())
        << platform.messageTexts().join(u" | "_s).toStdString();
    EXPECT_EQ(titlesIn(path), (QStringList{u"title 2"_s, u"Treaty"_s}));
    EXPECT_EQ(titlesIn(other), (QStringList{u"after Save As"_s, u"Treaty"_s}));
}

const QString kReloadQuestion = u"a.hst was changed by another program.\rReload it?"_s;

TEST_F(FileCommandsTest, AFileChangedOnDiskIsOfferedAgainOnceWhenTheWindowComesToTheFront)
{
    const QString path = writeHistoryFile(u"a.hst"_s);
    openThroughDialog(path);
    forgetRecords();
    comeToTheFront(form);
    EXPECT_TRUE(platform.messages.isEmpty());

    writeLibraryFile(library, path.toStdString(), {{"Rewritten", {1900}}});
    answerMessages({MessageAnswer::No});
    comeToTheFront(form);
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_EQ(platform.messages[0].text, kReloadQuestion);
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(platform.messages[0].defaultAnswer, MessageAnswer::Yes);
    EXPECT_EQ(titles(), (QStringList{u"Battle"_s, u"Treaty"_s}));
    // Declined: not asked again about the same change.
    comeToTheFront(form);
    EXPECT_EQ(platform.messages.size(), 1);

    writeLibraryFile(library, path.toStdString(), {{"Again", {1900}}, {"And more", {1901}}});
    answerMessages({MessageAnswer::Yes});
    comeToTheFront(form);
    ASSERT_EQ(platform.messages.size(), 2);
    EXPECT_EQ(platform.messages[1].text, kReloadQuestion);
    EXPECT_EQ(titles(), (QStringList{u"Again"_s, u"And more"_s}));
    EXPECT_FALSE(form.state().FileChanged);
    // The file as reloaded is the one Save compares with.
    retitleEvent(1, u"Mine"_s);
    triggerMenu("mnuSave");
    EXPECT_EQ(platform.messages.size(), 2);
    EXPECT_EQ(titlesIn(path), (QStringList{u"And more"_s, u"Mine"_s}));
}

TEST_F(FileCommandsTest, NoReloadIsOfferedOverUnsavedWorkOrForAFileThatIsGone)
{
    const QString path = writeHistoryFile(u"a.hst"_s);
    openThroughDialog(path);
    retitleEvent(1, u"Mine"_s);
    writeLibraryFile(library, path.toStdString(), {{"Rewritten", {1900}}});
    forgetRecords();
    comeToTheFront(form);
    // Nor over typing in the panel that was not accepted.
    triggerMenu("mnuUndo");
    clickRow(1);
    typeInto(form.panel().TitleEd, u"x"_s);
    comeToTheFront(form);
    EXPECT_TRUE(platform.messages.isEmpty())
        << platform.messageTexts().join(u" | "_s).toStdString();

    // The typing is discarded; the file is then gone.
    answerMessages({MessageAnswer::Yes});
    clickCancel();
    forgetRecords();
    QFile::remove(path);
    comeToTheFront(form);
    EXPECT_TRUE(platform.messages.isEmpty())
        << platform.messageTexts().join(u" | "_s).toStdString();
}

QString userName()
{
    const passwd* user = ::getpwuid(::geteuid());
    return user ? QString::fromLocal8Bit(user->pw_name) : QString();
}

// Another window (here in the same program; another run of it is the same to the lock) has the
// file open for editing.
class OpenElsewhereTest : public FileCommandsTest
{
protected:
    void SetUp() override
    {
        path = writeHistoryFile(u"Irish history.hst"_s);
        holderPlatform.fileDialogAnswers.enqueue(path);
        holder.findChild<QAction*>(u"mnuOpen"_s)->trigger();
        ASSERT_EQ(holder.state().CurrentFile, path);
    }

    QString path;
    TempDir holderFolder;
    ScriptedPlatformServices holderPlatform{QString::fromStdString(holderFolder.path().string())};
    Form1 holder{holderPlatform};
};

TEST_F(OpenElsewhereTest, IsToldByWhomAndOpensReadOnlyWhereSaveIsRefused)
{
    answerMessages({MessageAnswer::ReadOnly});
    openThroughDialog(path);

    ASSERT_EQ(platform.messages.size(), 1);
    const auto& question = platform.messages[0];
    EXPECT_EQ(question.text,
              u"Irish history.hst is already open for editing by %1 on %2 (process %3).\r"
              "Open it anyway, or read-only?"_s.arg(userName(), QSysInfo::machineHostName())
                  .arg(QCoreApplication::applicationPid()));
    EXPECT_EQ(question.buttons, MessageButtons::OpenAnywayReadOnlyCancel);
    EXPECT_EQ(question.defaultAnswer, MessageAnswer::ReadOnly);
    EXPECT_EQ(form.state().CurrentFile, path);
    EXPECT_EQ(form.caption(), u"History File  - "_s + path + u" (read-only)"_s);

    retitleEvent(1, u"Mine"_s);
    forgetRecords();
    triggerMenu("mnuSave");
    EXPECT_EQ(platform.messageTexts(),
              QStringList{u"Irish history.hst was opened read-only: it is open for editing "
                          "elsewhere.\rUse Save As... to save your changes under another name."_s});
    EXPECT_EQ(titlesIn(path), (QStringList{u"Battle"_s, u"Treaty"_s}));
    EXPECT_TRUE(form.state().FileChanged);

    // Saved under another name, the list is edited there, and saved there.
    const QString mine = pathOf(u"Mine.hst"_s);
    platform.fileDialogAnswers.enqueue(mine);
    triggerMenu("mnuSaveAs");
    retitleEvent(2, u"Mine too"_s);
    forgetRecords();
    triggerMenu("mnuSave");
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(titlesIn(mine), (QStringList{u"Mine"_s, u"Mine too"_s}));
}

TEST_F(OpenElsewhereTest, OpenedAnywayItIsSavedAsAnyFile)
{
    answerMessages({MessageAnswer::OpenAnyway});
    openThroughDialog(path);
    retitleEvent(1, u"Mine"_s);
    triggerMenu("mnuSave");

    EXPECT_EQ(platform.messages.size(), 1);
    EXPECT_EQ(form.caption(), u"History File  - "_s + path);
    EXPECT_EQ(titlesIn(path), (QStringList{u"Mine"_s, u"Treaty"_s}));

    // The first window's later save does not win silently.
    holderPlatform.messageAnswers.enqueue(MessageAnswer::Cancel);
    holder.findChild<QAction*>(u"mnuSave"_s)->trigger();
    ASSERT_EQ(holderPlatform.messages.size(), 1);
    EXPECT_EQ(holderPlatform.messages[0].text,
              u"Irish history.hst was changed by another program since it was opened."_s);
    EXPECT_EQ(titlesIn(path), (QStringList{u"Mine"_s, u"Treaty"_s}));
}

TEST_F(OpenElsewhereTest, CancelOpensNothingAndLeavesTheListAsItWas)
{
    const QString other = writeHistoryFile(u"other.hst"_s, {{"Other", {1900}}});
    openThroughDialog(other);
    retitleEvent(1, u"Mine"_s);
    // Kept: the unsaved change is not given up for a file that is not opened.
    answerMessages({MessageAnswer::No, MessageAnswer::Cancel});
    openThroughDialog(path);

    EXPECT_EQ(form.state().CurrentFile, other);
    EXPECT_EQ(titles(), QStringList{u"Mine"_s});
    EXPECT_TRUE(form.state().FileChanged);
    // Nor does a recent-file entry or the command line open it.
    answerMessages({MessageAnswer::Cancel});
    form.files().openFile(path);
    EXPECT_EQ(form.state().CurrentFile, other);
    EXPECT_TRUE(form.state().FileChanged);
}

TEST_F(OpenElsewhereTest, OnceTheOtherWindowLetsItGoItOpensUnasked)
{
    holder.findChild<QAction*>(u"mnuNew"_s)->trigger();
    openThroughDialog(path);
    EXPECT_TRUE(platform.messages.isEmpty());
    // Now this window holds it.
    holderPlatform.fileDialogAnswers.enqueue(path);
    holder.findChild<QAction*>(u"mnuOpen"_s)->trigger();
    EXPECT_EQ(holderPlatform.messages.size(), 1);
}

TEST_F(FileCommandsTest, ALockLeftByAProcessThatEndedIsTakenOver)
{
    const QString path = writeHistoryFile(u"a.hst"_s);
    QProcess ended;
    ended.start(u"true"_s);
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 gone = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    QFile lock(DocumentLock::lockFilePath(path));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(gone) + "\ntrue\n" + QSysInfo::machineHostName().toUtf8() + '\n');
    lock.close();

    openThroughDialog(path);

    EXPECT_TRUE(platform.messages.isEmpty())
        << platform.messageTexts().join(u" | "_s).toStdString();
    EXPECT_EQ(form.state().CurrentFile, path);
    QFile taken(DocumentLock::lockFilePath(path));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
}

// A name so long that no lock file fits beside it: the file is edited without one, unasked.
TEST_F(FileCommandsTest, AFileThatCannotHaveALockFileIsEditedWithoutOne)
{
    const QString path = writeHistoryFile(QString(250, u'n') + u".hst"_s);
    openThroughDialog(path);
    retitleEvent(1, u"Mine"_s);
    triggerMenu("mnuSave");

    EXPECT_TRUE(platform.messages.isEmpty())
        << platform.messageTexts().join(u" | "_s).toStdString();
    EXPECT_EQ(titlesIn(path), (QStringList{u"Mine"_s, u"Treaty"_s}));
}

} // namespace
