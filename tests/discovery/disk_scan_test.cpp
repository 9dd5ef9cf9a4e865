// The scan from the File menu on the real window: its question and report, the selector and the
// list it leaves, the progress it shows, and what it leaves alone.
#include "scan_fixture.h"

#include <QLineEdit>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

using Message = ScriptedPlatformServices::Message;

void expectMessage(const Message& message, const QString& text, MessageButtons buttons)
{
    EXPECT_EQ(message.text, text);
    EXPECT_EQ(message.buttons, buttons);
    EXPECT_EQ(message.defaultAnswer, MessageAnswer::Ok);
    EXPECT_EQ(message.title, u"Annalex"_s);
}

TEST_F(ScanTest, ListsTheFilesFoundKeepsTheListAndReportsTheEnd)
{
    const QString first = makeFile(u"first.hst"_s);
    const QString second = makeFile(u"Sub/Second.HST"_s);
    makeFile(u"Sub/Install.HST"_s);
    makeFile(u"notes.txt"_s);

    scan();

    ASSERT_EQ(platform.messages.size(), 2);
    expectMessage(platform.messages[0], u"Scan for history files?"_s, MessageButtons::OkCancel);
    expectMessage(platform.messages[1], scanComplete(2), MessageButtons::Ok);
    EXPECT_EQ(selectorEntries(), (QStringList{first, second}));
    EXPECT_EQ(form.Combo1->currentText(), first);
    EXPECT_EQ(diskFiles(), diskFilesOf({first, second}));
    EXPECT_EQ(form.ProgressBar1->value(), 0);
    EXPECT_EQ(form.statusText(), u""_s);
    // The window stays in use while the walk runs: no wait pointer.
    EXPECT_EQ(platform.waitPointerShown, 0);
    EXPECT_FALSE(form.files().SuppressComboClick);
    // The found files are shown with what they hold.
    EXPECT_TRUE(form.foundFiles().isVisible());
    EXPECT_EQ(form.foundFiles().model().rowCount(), 2);
    // Showing the first path opened nothing.
    EXPECT_EQ(form.state().CurrentFile, u""_s);
    EXPECT_EQ(form.caption(), u"Annalex"_s);
}

TEST_F(ScanTest, SearchesEachDiskInTurnAdvancingTheBarByAnEqualShare)
{
    QStringList roots, found;
    for (const QString& name : {u"three"_s, u"one"_s, u"two"_s}) {
        found.append(makeFile(name + u"/f.hst"));
        roots.append(diskPath(name));
    }
    searchDisks(roots);
    // Each step of the bar, with the folder status panel 1 names at that moment.
    QList<std::pair<int, QString>> steps;
    QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged, form.ProgressBar1,
                     [this, &steps](int value) {
                         steps.append({value, form.statusText()});
                     });

    scan();

    const QList<std::pair<int, QString>> expected = {
        {33, roots[1]}, {67, roots[2]}, {100, roots[2]}, {0, u""_s}};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(selectorEntries(), found);
}

TEST_F(ScanTest, FindingNothingEmptiesTheSelectorAndItsList)
{
    writeBytes(madeDiskFilesPath(), diskFilesOf({u"/old/events.hst"_s}));
    const auto earlier = restart();
    earlier->scan().disks = [this] { return QStringList{diskPath()}; };
    makeFile(u"Install.hst"_s);
    makeFile(u"sub/events.txt"_s);

    answerMessages({MessageAnswer::Ok});
    earlier->findChild<QAction*>(u"mnuScan"_s)->trigger();
    waitForScanEnd(*earlier);

    EXPECT_EQ(earlier->Combo1->count(), 0);
    EXPECT_EQ(earlier->Combo1->currentText(), u""_s);
    EXPECT_EQ(platform.messageTexts(),
              (QStringList{u"Scan for history files?"_s, scanComplete(0)}));
    EXPECT_FALSE(earlier->foundFiles().isVisible());
    ASSERT_TRUE(std::filesystem::exists(diskFilesPath()));
    EXPECT_EQ(diskFiles(), Bytes{});
    const auto next = restart();
    EXPECT_EQ(next->Combo1->count(), 0);
    EXPECT_EQ(next->Combo1->currentText(), u"Select File"_s);
}

TEST_F(ScanTest, AListThatCannotBeKeptStillFillsTheSelectorForThisRun)
{
    // A folder where the list belongs stops it from being written, even for the superuser.
    std::filesystem::create_directories(diskFilesPath());
    const QString found = makeFile(u"found.hst"_s);

    scan();

    EXPECT_EQ(selectorEntries(), QStringList{found});
    EXPECT_EQ(form.Combo1->currentText(), found);
    EXPECT_EQ(platform.messageTexts(),
              (QStringList{u"Scan for history files?"_s, scanComplete(1)}));
    EXPECT_TRUE(std::filesystem::is_directory(diskFilesPath()));
}

TEST_F(ScanTest, CancelLeavesTheSelectorAsItWas)
{
    makeFile(u"found.hst"_s);
    form.Combo1->addItems({u"/a.hst"_s, u"/b.hst"_s});
    form.Combo1->setEditText(u"Select File"_s);
    int searched = 0;
    form.scan().disks = [&searched] {
        ++searched;
        return QStringList{};
    };

    scan(MessageAnswer::Cancel);

    EXPECT_EQ(platform.messageTexts(), QStringList{u"Scan for history files?"_s});
    EXPECT_EQ(selectorEntries(), (QStringList{u"/a.hst"_s, u"/b.hst"_s}));
    EXPECT_EQ(form.Combo1->currentText(), u"Select File"_s);
    EXPECT_EQ(searched, 0);
    EXPECT_FALSE(std::filesystem::exists(diskFilesPath()));
    EXPECT_EQ(platform.waitPointerShown, 0);
    EXPECT_FALSE(form.foundFiles().isVisible());
}

TEST_F(ScanTest, ShowsTheFirstPathFoundAndOpensOnlyWhatTheUserPicks)
{
    const QString first = makeHistoryFile(u"first.hst"_s, "First event");
    const QString second = makeHistoryFile(u"sub/second.hst"_s, "Second event");

    scan();
    ASSERT_EQ(selectorEntries(), (QStringList{first, second}));
    EXPECT_EQ(form.Combo1->currentText(), first);
    EXPECT_EQ(form.state().CurrentFile, u""_s);
    EXPECT_EQ(form.list().count(), 0);

    // The wheel over the selector, arrow keys while its list is closed, and Enter on typed
    // text (even the text of an entry) pick nothing.
    QLineEdit* text = form.Combo1->lineEdit();
    const auto turnWheel = [](QWidget* widget, int delta) {
        QWheelEvent wheel(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), {}, {0, delta},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &wheel);
    };
    const std::pair<const char*, std::function<void()>> noPicks[] = {
        {"wheel down over the text", [&] { turnWheel(text, -120); }},
        {"wheel up over the box", [&] { turnWheel(form.Combo1, 120); }},
        {"Down", [&] { QTest::keyClick(text, Qt::Key_Down); }},
        {"Up on the box", [&] { QTest::keyClick(form.Combo1, Qt::Key_Up); }},
        {"Page Down", [&] { QTest::keyClick(text, Qt::Key_PageDown); }},
        {"Enter on a typed path",
         [&] {
             text->clear();
             QTest::keyClicks(text, second);
             QTest::keyClick(text, Qt::Key_Return);
         }},
        {"Enter on the keypad", [&] { QTest::keyClick(text, Qt::Key_Enter, Qt::KeypadModifier); }},
    };
    for (const auto& [name, input] : noPicks) {
        SCOPED_TRACE(name);
        input();
        EXPECT_EQ(form.state().CurrentFile, u""_s);
        EXPECT_EQ(form.list().count(), 0);
    }
    EXPECT_EQ(form.Combo1->count(), 2) << "typed text became an entry";

    pickSelectorEntry(form, 1);
    EXPECT_EQ(form.state().CurrentFile, second);
    EXPECT_EQ(titles(), QStringList{u"Second event"_s});
    pickSelectorEntry(form, 0, true);
    EXPECT_EQ(form.state().CurrentFile, first);
    EXPECT_EQ(platform.messageTexts(),
              (QStringList{u"Scan for history files?"_s, scanComplete(2)}));
}

TEST_F(ScanTest, TheScansOwnChangeOfTheSelectorOpensNothing)
{
    const QString found = makeHistoryFile(u"found.hst"_s, "Found event");
    // While the end of the scan is reported, the selector already shows the path found.
    bool suppressedMeanwhile = false;
    platform.onMessage = [this, &suppressedMeanwhile](const Message& message) {
        if (!message.text.startsWith(u"Scan complete"))
            return;
        suppressedMeanwhile = form.files().SuppressComboClick;
        // The pick the toolkit may report for that change only clears the flag.
        form.files().Combo1_Click();
    };

    scan();

    EXPECT_EQ(form.Combo1->currentText(), found);
    EXPECT_TRUE(suppressedMeanwhile);
    EXPECT_FALSE(form.files().SuppressComboClick);
    EXPECT_EQ(form.state().CurrentFile, u""_s);
    EXPECT_EQ(form.list().count(), 0);
}

TEST_F(ScanTest, LeavesTheDocumentAndTheEditUnderWayAlone)
{
    const QString open =
        loadHistoryFile("open.hst", {{"Battle", {1850, 6, 15}}, {"Treaty", {1851}}});
    clickRow(2);
    typeInto(form.panel().TitleEd, u" signed"_s);
    EditState before = editState();
    ASSERT_EQ(before.selectedIndex, 2);
    ASSERT_FALSE(before.detailsSaved);
    const QString found = makeFile(u"found.hst"_s);

    scan();

    // Neither the pending edit nor the file is asked about; only status panel 1 is emptied.
    EXPECT_EQ(platform.messageTexts(),
              (QStringList{u"Scan for history files?"_s, scanComplete(1)}));
    before.status.clear();
    EXPECT_EQ(editState(), before);
    EXPECT_EQ(form.state().CurrentFile, open);
    EXPECT_EQ(titles(), (QStringList{u"Battle"_s, u"Treaty"_s}));
    EXPECT_EQ(form.Combo1->currentText(), found);
}

TEST_F(ScanTest, KeepsTheNamesAsTheDiskGivesThemForTheNextStart)
{
    const QString accented = makeFile(u"Événements.HST"_s);
    const QString mixed = makeFile(u"MiXeD/lower.hst"_s);

    scan();

    EXPECT_EQ(selectorEntries(), (QStringList{accented, mixed}));
    EXPECT_EQ(diskFiles(), diskFilesOf({accented, mixed}));
    const auto next = restart();
    EXPECT_EQ(entriesOf(*next->Combo1), (QStringList{accented, mixed}));
}

// Names the list could not give back whole are left out of it: a line feed would split the
// line, and a name that is not valid UTF-8 could not be opened from its entry.
TEST_F(ScanTest, FoundFilesSurviveARestartAndCanBeOpenedFromTheList)
{
    const QString polish = makeHistoryFile(u"Łódź/Łódź.hst"_s, "Polish event");
    const std::string disk = diskPath().toStdString();
    writeBytes(disk + "/two\nlines.hst", {});
    writeBytes(disk + "/latin1 \xE9v\xE9nements.hst", {});

    scan();

    EXPECT_EQ(selectorEntries(), QStringList{polish});
    EXPECT_EQ(diskFiles(), diskFilesOf({polish}));
    const auto next = restart();
    ASSERT_EQ(entriesOf(*next->Combo1), QStringList{polish});
    pickSelectorEntry(*next, 0);
    EXPECT_EQ(next->state().CurrentFile, polish);
    EXPECT_EQ(next->list().count(), 1);
}

// Where the keyboard focus is after a scan.
struct FocusCase
{
    const char* name;
    bool panelUnlocked;
    bool findsFiles;
    bool focusOnTitle;
};

void PrintTo(const FocusCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScanFocusTest : public ScanTestWithParam<FocusCase>
{};

TEST_P(ScanFocusTest, MovesToTheTitleOnlyWhenThereIsAPathAndAPanelToEdit)
{
    if (GetParam().panelUnlocked)
        openDocument();
    if (GetParam().findsFiles)
        makeFile(u"found.hst"_s);
    form.ListView1->setFocus();
    ASSERT_TRUE(form.ListView1->hasFocus());

    scan();

    // The window of found files may be the active one now; the main window's own focus moved.
    QWidget* expected =
        GetParam().focusOnTitle ? static_cast<QWidget*>(form.panel().TitleEd) : form.ListView1;
    EXPECT_EQ(form.focusWidget(), expected);
}

const FocusCase kFocusCases[] = {
    {"FoundWithThePanelInUse", true, true, true},
    {"NothingFound", true, false, false},
    {"PanelLockedAtStartUp", false, true, false},
};

INSTANTIATE_TEST_SUITE_P(Discovery, ScanFocusTest, testing::ValuesIn(kFocusCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
