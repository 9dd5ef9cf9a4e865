/*
 * Checks that dropping files on the main window behaves like File Open: one history file, dropped
 * anywhere, opens. Two files, other kinds of file, or a move-only drag are refused and change
 * nothing. Edit boxes still take dragged text. A drop first asks the same questions as Open about
 * a pending edit and unsaved changes. Each drag goes through dragAndDrop, which sends an enter
 * event and then a drop event to the widget that takes the drop. It then runs the queued events,
 * so the fixture's window state and records show the outcome.
 */
#include "edit_panel.h"
#include "file_commands_fixture.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

using ::PrintTo;

// Window title before the path once a history file is open, as in the expected titles below.
const QString kOpenedTitle = u"History File  - "_s;

// What a drag over the window came to.
struct DragOutcome
{
    bool entered = false; // the drag was taken when it entered: no "refused" cursor
    Qt::DropAction action = Qt::IgnoreAction;
};

// Adds drag simulation to the file-command fixture, and writes the history file `dropped` for each
// test.
class FileDropsTest : public FileCommandsTest
{
protected:
    // The widget a drop at a point over `over` goes to, as the window system finds it: the
    // nearest one that takes drops, from `over` outwards.
    static QWidget* dropTarget(QWidget* over)
    {
        // Walks up the parent chain. The result is null when neither `over` nor any ancestor
        // accepts drops.
        while (over && !over->acceptDrops())
            over = over->parentWidget();
        return over;
    }

    // Drags the data over a widget and drops them there when the drag was taken; events that
    // the drop put off are run.
    DragOutcome dragAndDrop(QWidget* over, QMimeData& data,
                            Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction)
    {
        QWidget* target = dropTarget(over);
        // With no target the test fails and returns a default outcome: not entered, IgnoreAction.
        if (!target) {
            ADD_FAILURE() << "nothing on the window takes drops";
            return {};
        }
        // The centre of `over` is mapped into the target's coordinates, so the drop lands on that
        // place even when an ancestor handles it.
        const QPoint point = over->mapTo(target, over->rect().center());
        QDragEnterEvent enter(point, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        // As in a real drag, a refused enter ends the drag with IgnoreAction and no drop event.
        DragOutcome outcome{enter.isAccepted(), Qt::IgnoreAction};
        if (!outcome.entered)
            return outcome;
        QDropEvent drop(QPointF(point), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        // An unaccepted drop counts as IgnoreAction, whatever action it carries.
        outcome.action = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
        QCoreApplication::processEvents();
        return outcome;
    }

    // One local-file URL per path, in order. The caller owns the data and keeps it alive across
    // the drags that use it.
    static std::unique_ptr<QMimeData> filesData(const QStringList& paths)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        return data;
    }

    // The places on the window a file may be dropped on.
    std::vector<QWidget*> places()
    {
        // Widgets that do not take drops themselves are resolved to an ancestor by dropTarget.
        EditPanel& panel = form.panel();
        return {form.ListView1->viewport(), panel.TitleEd,    panel.NotesEd,
                form.Combo1->lineEdit(),    form.statusBar(), &form};
    }

    // Written by the member initializer, so each test gets a fresh file.
    const QString dropped = writeHistoryFile(u"Dropped.hst"_s);
};

TEST_F(FileDropsTest, OneHistoryFileDroppedAnywhereOpensAsOpenDoes)
{
    for (QWidget* place : places()) {
        SCOPED_TRACE(place->metaObject()->className());
        // Another file is opened and the records are cleared before each place, so the drop's own
        // change and messages can be seen.
        openThroughDialog(writeHistoryFile(u"before.hst"_s));
        forgetRecords();

        const auto data = filesData({dropped});
        const DragOutcome outcome = dragAndDrop(place, *data);

        EXPECT_TRUE(outcome.entered);
        // Both copy and move are offered, and the window must choose copy.
        EXPECT_EQ(outcome.action, Qt::CopyAction) << "the dragged file is never moved";
        EXPECT_EQ(windowState(),
                  (WindowState{dropped, kOpenedTitle + dropped, u"Dropped.hst"_s, true, true}));
        EXPECT_EQ(titles(), (QStringList{u"Battle"_s, u"Treaty"_s}));
        EXPECT_EQ(form.panel().TitleEd->text(), u""_s);
        EXPECT_TRUE(platform.messages.isEmpty());
        EXPECT_TRUE(platform.fileDialogs.isEmpty());
        // Replacing before.hst by a drop still leaves it in the stored recent-file list.
        EXPECT_TRUE(storedRecentFiles().contains(pathOf(u"before.hst"_s))) << "the file left";
    }
}

TEST_F(FileDropsTest, OtherFilesAreRefusedEverywhereAndChangeNothing)
{
    const QString text = pathOf(u"notes.txt"_s);
    writeBytes(text.toStdString(), {'n', 'o'});
    const QString upperCase = writeHistoryFile(u"UPPER.HST"_s);
    // The MIME data is owned by the array and reused for every place.
    const struct
    {
        const char* name;
        std::unique_ptr<QMimeData> data;
        Qt::DropActions offered;
    } drops[] = {
        {"TwoHistoryFiles", filesData({dropped, upperCase}), Qt::CopyAction},
        {"NotAHistoryFile", filesData({text}), Qt::CopyAction},
        {"OnlyToBeMoved", filesData({dropped}), Qt::MoveAction},
    };
    // Opened once; every refused drop must leave exactly this state.
    openThroughDialog(writeHistoryFile(u"before.hst"_s));
    const WindowState before = windowState();
    forgetRecords();

    for (const auto& drop : drops) {
        for (QWidget* place : places()) {
            SCOPED_TRACE(std::string(drop.name) + " over " + place->metaObject()->className());
            const DragOutcome outcome = dragAndDrop(place, *drop.data, drop.offered);
            EXPECT_FALSE(outcome.entered);
            EXPECT_EQ(windowState(), before);
            EXPECT_EQ(form.panel().TitleEd->text(), u""_s) << "no path typed into a box";
            EXPECT_TRUE(platform.messages.isEmpty());
        }
    }
    // The letter case of the extension does not matter.
    const auto data = filesData({upperCase});
    EXPECT_EQ(dragAndDrop(&form, *data).action, Qt::CopyAction);
    EXPECT_EQ(windowState().currentFile, upperCase);
}

TEST_F(FileDropsTest, TheWindowRefusesTextWhileAnEditBoxTakesIt)
{
    triggerMenu("mnuNew");
    QMimeData text;
    text.setText(u"Siege"_s);

    // The list viewport refuses plain text at the enter.
    EXPECT_FALSE(dragAndDrop(form.ListView1->viewport(), text).entered);
    // The title box takes the text through its own drop handling and shows it.
    EXPECT_NE(dragAndDrop(form.panel().TitleEd, text).action, Qt::IgnoreAction);
    EXPECT_EQ(form.panel().TitleEd->text(), u"Siege"_s);
}

TEST_F(FileDropsTest, ADropAsksAboutAPendingEditAndUnsavedChangesFirst)
{
    const QString current = writeHistoryFile(u"current.hst"_s);
    openThroughDialog(current);
    retitleEvent(1, u"Siege"_s);
    clickRow(2);
    typeInto(form.panel().PlaceEd, u" town"_s);
    forgetRecords();
    // No discards the pending place edit, and Cancel on the save question keeps the current file.
    answerMessages({MessageAnswer::No, MessageAnswer::Cancel});

    const auto data = filesData({dropped});
    // Even when Cancel keeps the current file, the drop is still reported as a copy.
    EXPECT_EQ(dragAndDrop(form.ListView1->viewport(), *data).action, Qt::CopyAction);

    EXPECT_EQ(platform.messageTexts(),
              (QStringList{u"Accept changes to details?"_s, u"Save changes to this file?"_s}));
    EXPECT_EQ(windowState().currentFile, current);
    // The accepted retitle stays in the list, while the discarded place edit is gone.
    EXPECT_EQ(titles(), (QStringList{u"Siege"_s, u"Treaty"_s}));
    EXPECT_TRUE(form.state().FileChanged);

    answerMessages({MessageAnswer::No});
    forgetRecords();
    dragAndDrop(form.ListView1->viewport(), *data);
    // The pending edit was already dropped, so only the save question remains. No opens the
    // dropped file without saving.
    EXPECT_EQ(platform.messageTexts(), QStringList{u"Save changes to this file?"_s});
    EXPECT_EQ(windowState().currentFile, dropped);
    // The file on disk keeps its old titles, since nothing was saved.
    EXPECT_EQ(titlesIn(current), (QStringList{u"Battle"_s, u"Treaty"_s}));
}

} // namespace
