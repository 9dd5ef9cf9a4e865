// Undo and Redo of the list's changes on the real window: each change taken back and made again,
// the file's changed state following the save point, the keys shared with the edit boxes, an
// unaccepted edit settled first, a re-sort of the user's between a change and its undo, a batch
// of events as one step, and a long random run against a plain model of the list.
#include "form_fixture.h"
#include "list_undo.h"
#include "sample_events.h"

#include <QCollator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QUndoStack>
#include <algorithm>
#include <functional>
#include <random>
#include <sstream>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kQuestion = u"Accept changes to details?"_s;

// What a change is measured by: every row's texts, the row being edited as the window's state
// and as the list shows it, and whether the file counts as changed.
struct Snapshot
{
    std::vector<EditPanelTexts> rows;
    int selectedIndex = -1;
    int selectedRow = -1;
    bool fileChanged = false;
    bool operator==(const Snapshot&) const = default;
};

void PrintTo(const Snapshot& snapshot, std::ostream* out)
{
    *out << "{SelectedIndex " << snapshot.selectedIndex << ", selected row " << snapshot.selectedRow
         << ", FileChanged " << snapshot.fileChanged << ", rows";
    for (const EditPanelTexts& row : snapshot.rows)
        *out << " \"" << row.title.toStdString() << '"';
    *out << '}';
}

// The sample events in the reverse of their title order, as a file may hold them: the first
// Accept re-sorts the whole list, and taking it back must bring the file's order back.
std::vector<TypedEvent> eventsInFileOrder()
{
    std::vector<TypedEvent> events = sampleEvents();
    std::reverse(events.begin(), events.end());
    return events;
}

class ListUndoTest : public FormTest
{
protected:
    void SetUp() override { openDocument(eventsInFileOrder()); }

    Snapshot snapshot()
    {
        std::vector<EditPanelTexts> rows;
        for (int position = 1; position <= form.list().count(); ++position)
            rows.push_back(rowTexts(position));
        return {rows, form.state().SelectedIndex, selectedRow(), form.state().FileChanged};
    }
    // The state after a step that shows the event with this title; "" for none.
    Snapshot showing(Snapshot state, const QString& title)
    {
        const auto found =
            std::find_if(state.rows.begin(), state.rows.end(), [&title](const EditPanelTexts& row) {
                return !title.isEmpty() && row.title == title;
            });
        state.selectedIndex =
            found == state.rows.end() ? -1 : static_cast<int>(found - state.rows.begin()) + 1;
        state.selectedRow = state.selectedIndex;
        return state;
    }

    void undo() { triggerMenu("mnuUndo"); }
    void redo() { triggerMenu("mnuRedo"); }
    void changeTitle(int position, const QString& title)
    {
        clickRow(position);
        eraseByKeyboard(form.panel().TitleEd);
        typeInto(form.panel().TitleEd, title);
        clickAccept();
    }
    void addEvent(const QString& title)
    {
        triggerMenu("mnuAddHistEvent");
        typeInto(form.panel().TitleEd, title);
        typeInto(form.panel().StartDateEd, u"1850"_s);
        clickAccept();
    }
    void deleteRow(int position)
    {
        clickRow(position);
        answerMessages({MessageAnswer::Ok});
        triggerMenu("mnuDelHistEvent");
    }
    // The panel shows the event at SelectedIndex for changing, or nothing.
    void expectPanelFollowsSelection()
    {
        const int shown = form.state().SelectedIndex;
        if (shown == -1) {
            EXPECT_EQ(panelTexts(), EditPanelTexts{});
            EXPECT_EQ(form.state().EditMode, EditModeIdle);
        } else {
            EXPECT_EQ(panelTexts(), rowTexts(shown));
            EXPECT_EQ(form.state().EditMode, EditModeChanging);
        }
        EXPECT_TRUE(form.state().DetailsSaved);
    }
};

struct ChangeCase
{
    const char* name;
    // Leaves the list sorted first, so that the change moves its own row only.
    bool sortedFirst;
    std::function<void(ListUndoTest&)> select;
    std::function<void(ListUndoTest&)> change;
    // The event shown after undo and after redo, by title; "" for none.
    QString shownAfterUndo;
    QString shownAfterRedo;
};

void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class EachChange : public ListUndoTest, public testing::WithParamInterface<ChangeCase>
{};

TEST_P(EachChange, UndoneAndRedoneGivesTheListSelectionAndChangedStateOfBeforeAndAfter)
{
    const ChangeCase& c = GetParam();
    if (c.sortedFirst) {
        clickHeading(1);
        // As a save would leave it.
        form.listMatchesFile();
    }
    c.select(*this);
    const Snapshot before = snapshot();
    c.change(*this);
    const Snapshot after = snapshot();
    ASSERT_NE(after.rows, before.rows);
    ASSERT_TRUE(after.fileChanged);

    for (int round = 0; round < 2; ++round) {
        undo();
        EXPECT_EQ(snapshot(), showing(before, c.shownAfterUndo)) << "round " << round;
        EXPECT_EQ(snapshot().selectedIndex, before.selectedIndex);
        expectPanelFollowsSelection();
        redo();
        EXPECT_EQ(snapshot(), showing(after, c.shownAfterRedo)) << "round " << round;
        expectPanelFollowsSelection();
    }
    EXPECT_TRUE(platform.messageTexts().filter(kQuestion).isEmpty());
}

void addCoronation(ListUndoTest& t)
{
    t.triggerMenu("mnuAddHistEvent");
    t.typeInto(t.form.panel().TitleEd, u"Coronation"_s);
    t.typeInto(t.form.panel().StartDateEd, u"2 Jun 1953"_s);
    t.clickAccept();
}

void deleteSelected(ListUndoTest& t)
{
    t.answerMessages({MessageAnswer::Ok});
    t.triggerMenu("mnuDelHistEvent");
}

const ChangeCase kChanges[] = {
    {"AddToAListInFileOrder", false, [](ListUndoTest&) {}, addCoronation, u""_s, u"Coronation"_s},
    {"ChangeInAListInFileOrder", false, [](ListUndoTest& t) { t.clickRow(3); },
     [](ListUndoTest& t) {
         t.typeInto(t.form.panel().TitleEd, u"!"_s);
         t.clickAccept();
     },
     u"Battle of Hastings"_s, u"Battle of Hastings!"_s},
    {"DeleteInAListInFileOrder", false, [](ListUndoTest& t) { t.clickRow(2); }, deleteSelected,
     u"Great Fire"_s, u""_s},
    {"AddToASortedList", true, [](ListUndoTest&) {}, addCoronation, u""_s, u"Coronation"_s},
    {"ChangeThatMovesTheEventInASortedList", true, [](ListUndoTest& t) { t.clickRow(1); },
     [](ListUndoTest& t) {
         t.eraseByKeyboard(t.form.panel().TitleEd);
         t.typeInto(t.form.panel().TitleEd, u"Zeppelin"_s);
         t.clickAccept();
     },
     u"Armistice"_s, u"Zeppelin"_s},
    {"DeleteInASortedList", true, [](ListUndoTest& t) { t.clickRow(4); }, deleteSelected,
     u"Moon landing"_s, u""_s},
};

INSTANTIATE_TEST_SUITE_P(Changes, EachChange, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<ChangeCase>& info) {
                             return std::string(info.param.name);
                         });

// Each step's FileChanged is whether the list stands where it was saved: undo back to the save
// point clears it and the caption's marker, a step either side of it sets it, and once a new
// step replaces the steps after the save point, no undo comes back to it.
TEST_F(ListUndoTest, TheFileCountsAsChangedExactlyAwayFromTheSavePoint)
{
    loadHistoryFile("saved.hst", {{"Alpha", {1850}}, {"Beta", {1860}}});
    ASSERT_FALSE(form.state().FileChanged);
    addEvent(u"Gamma"_s);
    triggerMenu("mnuSave");
    ASSERT_FALSE(form.state().FileChanged);
    addEvent(u"Delta"_s);
    EXPECT_TRUE(form.state().FileChanged);
    EXPECT_TRUE(form.caption().endsWith(u'*'));

    undo();
    EXPECT_FALSE(form.state().FileChanged);
    EXPECT_FALSE(form.caption().endsWith(u'*'));
    undo();
    EXPECT_TRUE(form.state().FileChanged);
    EXPECT_TRUE(form.caption().endsWith(u'*'));
    redo();
    EXPECT_FALSE(form.state().FileChanged);
    redo();
    EXPECT_TRUE(form.state().FileChanged);

    undo();
    undo();
    changeTitle(1, u"Aleph"_s);
    undo();
    EXPECT_EQ(titles(), (QStringList{u"Alpha"_s, u"Beta"_s}));
    EXPECT_TRUE(form.state().FileChanged);
    EXPECT_EQ(action("mnuRedo")->text(), u"&Redo Change Event"_s);
    EXPECT_EQ(form.listUndo().stack().count(), 1);
}

// The file's state is what counts: a save after undoing makes that step the save point.
TEST_F(ListUndoTest, ASaveAfterUndoingMakesThatStepTheSavePoint)
{
    loadHistoryFile("saved.hst", {{"Alpha", {1850}}});
    addEvent(u"Beta"_s);
    addEvent(u"Gamma"_s);
    undo();
    triggerMenu("mnuSave");
    EXPECT_FALSE(form.state().FileChanged);
    redo();
    EXPECT_TRUE(form.state().FileChanged);
    undo();
    EXPECT_FALSE(form.state().FileChanged);
    undo();
    EXPECT_TRUE(form.state().FileChanged);
}

TEST_F(ListUndoTest, ANewOpenedOrReloadedFileStartsWithNoSteps)
{
    const QUndoStack& steps = form.listUndo().stack();
    const std::function<void()> starts[] = {
        [this] {
            answerMessages({MessageAnswer::No});
            triggerMenu("mnuNew");
        },
        [this] {
            loadHistoryFile("other.hst", {{"Alpha", {1850}}});
        },
        [this] {
            loadHistoryFile("other.hst", {{"Alpha", {1850}}});
        },
    };
    for (const auto& start : starts) {
        addEvent(u"Beta"_s);
        ASSERT_EQ(steps.count(), 1);
        start();
        EXPECT_EQ(steps.count(), 0);
        EXPECT_FALSE(action("mnuUndo")->isEnabled());
        EXPECT_FALSE(action("Undo")->isEnabled());
        EXPECT_FALSE(form.state().FileChanged);
    }
}

// The entries and buttons name the step they take and are enabled only while there is one.
TEST_F(ListUndoTest, TheMenuEntriesAndButtonsNameTheStepTheyTake)
{
    const auto names = [this] {
        return QStringList{action("mnuUndo")->text(), action("mnuRedo")->text(),
                           action("Undo")->toolTip(), action("Redo")->toolTip()};
    };
    const auto enabled = [this] {
        return std::vector<bool>{action("mnuUndo")->isEnabled(), action("mnuRedo")->isEnabled(),
                                 action("Undo")->isEnabled(), action("Redo")->isEnabled()};
    };
    EXPECT_EQ(names(), (QStringList{u"&Undo"_s, u"&Redo"_s, u"Undo"_s, u"Redo"_s}));
    EXPECT_EQ(enabled(), (std::vector{false, false, false, false}));

    addEvent(u"Coronation"_s);
    EXPECT_EQ(names(),
              (QStringList{u"&Undo Add Event"_s, u"&Redo"_s, u"Undo Add Event"_s, u"Redo"_s}));
    EXPECT_EQ(enabled(), (std::vector{true, false, true, false}));
    changeTitle(1, u"Zeppelin"_s);
    EXPECT_EQ(names()[0], u"&Undo Change Event"_s);
    deleteRow(1);
    EXPECT_EQ(names()[0], u"&Undo Delete Event"_s);
    EXPECT_EQ(form.Toolbar1->widgetForAction(action("Undo"))->accessibleName(),
              u"Undo Delete Event"_s);

    clickToolbarButton("Undo");
    EXPECT_EQ(names(), (QStringList{u"&Undo Change Event"_s, u"&Redo Delete Event"_s,
                                    u"Undo Change Event"_s, u"Redo Delete Event"_s}));
    EXPECT_EQ(enabled(), (std::vector{true, true, true, true}));
    clickToolbarButton("Redo");
    EXPECT_EQ(names()[0], u"&Undo Delete Event"_s);
    EXPECT_EQ(action("mnuUndo")->shortcuts(), QList<QKeySequence>{QKeySequence(u"Ctrl+Z"_s)});
    EXPECT_EQ(action("mnuRedo")->shortcuts(),
              (QList<QKeySequence>{QKeySequence(u"Ctrl+Shift+Z"_s), QKeySequence(u"Ctrl+Y"_s)}));
}

// A box with typing of its own keeps the undo and redo keys for it; a box with none, or the
// list, passes them on to the list's Undo and Redo.
TEST_F(ListUndoTest, TheKeysUndoTypingInABoxFirstAndThenTheList)
{
    const QStringList fileOrder = titles();
    clickRow(1);
    QLineEdit* title = form.panel().TitleEd;
    title->setFocus();
    typeInto(title, u"!"_s);
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(title->text(), u"Moon landing"_s);
    EXPECT_TRUE(platform.messages.isEmpty());
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(title->text(), u"Moon landing!"_s);
    EXPECT_FALSE(form.state().DetailsSaved);
    QTest::keyClick(title, Qt::Key_Return);
    ASSERT_EQ(titles().last(), u"Moon landing!"_s);

    // The box was emptied by Accept: it has nothing of its own to take back.
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(titles(), fileOrder);
    EXPECT_EQ(title->text(), u"Moon landing"_s);
    EXPECT_TRUE(platform.messages.isEmpty());
    QTest::keyClick(title, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(titles().last(), u"Moon landing!"_s);

    QPlainTextEdit* notes = form.panel().NotesEd;
    notes->setFocus();
    typeInto(notes, u"!"_s);
    QTest::keyClick(notes, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(notes->toPlainText(), u"Apollo 11"_s);
    EXPECT_EQ(titles().last(), u"Moon landing!"_s);

    form.ListView1->setFocus();
    QTest::keyClick(form.ListView1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(titles(), fileOrder);
    QTest::keyClick(form.ListView1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(titles().last(), u"Moon landing!"_s);
}

struct PendingCase
{
    const char* name;
    MessageAnswer answer;
    QStringList titles;
    QString panelTitle;
    QString undoName;
};

void PrintTo(const PendingCase& c, std::ostream* out)
{
    *out << c.name;
}

class UndoWithAPendingEdit : public ListUndoTest, public testing::WithParamInterface<PendingCase>
{};

// Yes keeps the typing and takes the step back: the deletion is undone, then the typing stored
// as the newest step; No drops the typing and takes the last step back; Cancel changes nothing.
TEST_P(UndoWithAPendingEdit, AsksFirst)
{
    deleteRow(4);
    clickRow(1);
    typeInto(form.panel().TitleEd, u"!"_s);
    answerMessages({GetParam().answer});
    undo();
    EXPECT_EQ(platform.messageTexts().filter(kQuestion).size(), 1);
    EXPECT_EQ(titles(), GetParam().titles);
    EXPECT_EQ(form.panel().TitleEd->text(), GetParam().panelTitle);
    EXPECT_EQ(action("mnuUndo")->text(), GetParam().undoName);
}

const PendingCase kPendingCases[] = {
    {"Yes",
     MessageAnswer::Yes,
     {u"Armistice"_s, u"Battle of Hastings"_s, u"Great Fire"_s, u"Moon landing!"_s},
     u"Moon landing!"_s,
     u"&Undo Change Event"_s},
    {"No",
     MessageAnswer::No,
     {u"Moon landing"_s, u"Great Fire"_s, u"Battle of Hastings"_s, u"Armistice"_s},
     u"Armistice"_s,
     u"&Undo"_s},
    {"Cancel",
     MessageAnswer::Cancel,
     {u"Moon landing"_s, u"Great Fire"_s, u"Battle of Hastings"_s},
     u"Moon landing!"_s,
     u"&Undo Delete Event"_s},
};

INSTANTIATE_TEST_SUITE_P(Answers, UndoWithAPendingEdit, testing::ValuesIn(kPendingCases),
                         [](const testing::TestParamInfo<PendingCase>& info) {
                             return std::string(info.param.name);
                         });

// What was typed is laid over the event as the step taken back left it: a text the step changed
// and the user did not type comes back as it was before the step, and a redo works the same way.
TEST_F(ListUndoTest, UndoOrRedoAfterYesKeepsOnlyWhatWasTyped)
{
    changeTitle(1, u"Retitled"_s);
    const int shown = form.state().SelectedIndex;
    ASSERT_EQ(form.list().title(shown), u"Retitled"_s);
    const QString place = form.list().subItem(shown, SubItem::Place);
    typeInto(form.panel().PlaceEd, u" typed"_s);
    answerMessages({MessageAnswer::Yes});
    undo();

    ASSERT_EQ(platform.messageTexts(), QStringList{kQuestion});
    const int kept = form.state().SelectedIndex;
    ASSERT_NE(kept, -1);
    EXPECT_NE(form.list().title(kept), u"Retitled"_s) << "the retitling was taken back";
    EXPECT_EQ(form.list().subItem(kept, SubItem::Place), place + u" typed"_s);
    EXPECT_EQ(panelTexts(), rowTexts(kept));
    EXPECT_TRUE(form.state().DetailsSaved);
    EXPECT_FALSE(action("mnuRedo")->isEnabled()) << "the typing is the newest step";

    // Redo: the retitling made again, then the typing laid over it.
    changeTitle(kept, u"Second title"_s);
    undo();
    ASSERT_TRUE(action("mnuRedo")->isEnabled());
    eraseByKeyboard(form.panel().SourceEd);
    typeInto(form.panel().SourceEd, u"New source"_s);
    answerMessages({MessageAnswer::Yes});
    redo();
    const int redone = form.state().SelectedIndex;
    ASSERT_NE(redone, -1);
    EXPECT_EQ(form.list().title(redone), u"Second title"_s);
    EXPECT_EQ(form.list().subItem(redone, SubItem::Source), u"New source"_s);
    EXPECT_EQ(form.list().subItem(redone, SubItem::Place), place + u" typed"_s);
}

// A heading click is the user's own order: it is not taken back, and an event an undo brings
// back takes its place in that order.
TEST_F(ListUndoTest, AfterAHeadingClickAnEventComesBackWhereThePresentOrderPutsIt)
{
    const auto byPlace = [this] {
        QStringList places;
        for (int position = 1; position <= form.list().count(); ++position)
            places.append(form.list().subItem(position, SubItem::Place));
        return places;
    };
    changeTitle(3, u"Battle"_s);
    deleteRow(3);
    clickHeading(4);
    const QStringList sortedPlaces = {u"Cape Kennedy"_s, u"Hastings"_s, u"Rethondes"_s};
    ASSERT_EQ(byPlace(), sortedPlaces);

    undo();
    EXPECT_EQ(byPlace(),
              (QStringList{u"Cape Kennedy"_s, u"Hastings"_s, u"London"_s, u"Rethondes"_s}));
    EXPECT_EQ(form.state().SelectedIndex, 3);
    EXPECT_EQ(form.panel().PlaceEd->text(), u"London"_s);
    undo();
    EXPECT_EQ(form.list().subItem(2, SubItem::Title), u"Battle of Hastings"_s);
    EXPECT_EQ(byPlace().size(), 4);
    EXPECT_EQ(form.state().SelectedIndex, 2);
    EXPECT_EQ(form.sorting().hClick(), 4);
    redo();
    redo();
    EXPECT_EQ(byPlace(), sortedPlaces);
    EXPECT_EQ(form.list().subItem(2, SubItem::Title), u"Battle"_s);
}

// A batch of events is one step, sorted in as Accept sorts an added event, taken back and made
// again whole, wherever the user's own order has spread it.
TEST_F(ListUndoTest, ImportedEventsAreOneStep)
{
    std::vector<HistoryEvent> batch;
    for (const QString& title : {u"Zulu"_s, u"Echo"_s, u"Kilo"_s})
        batch.push_back(eventFrom({.title = title, .startDate = u"1900"_s}));
    const QStringList fileOrder = titles();
    const QStringList imported = {
        u"Armistice"_s, u"Battle of Hastings"_s, u"Echo"_s, u"Great Fire"_s,
        u"Kilo"_s,      u"Moon landing"_s,       u"Zulu"_s};
    form.listUndo().importEvents(batch);
    EXPECT_EQ(titles(), imported);
    EXPECT_TRUE(form.state().FileChanged);
    EXPECT_EQ(action("mnuUndo")->text(), u"&Undo Import Events"_s);

    undo();
    EXPECT_EQ(titles(), fileOrder);
    EXPECT_FALSE(form.state().FileChanged);
    EXPECT_EQ(form.state().SelectedIndex, -1);
    redo();
    EXPECT_EQ(titles(), imported);

    clickHeading(1);
    QStringList spreadWithout = titles();
    spreadWithout.removeIf([](const QString& title) {
        return title == u"Zulu"_s || title == u"Echo"_s || title == u"Kilo"_s;
    });
    undo();
    EXPECT_EQ(titles(), spreadWithout);
    form.listUndo().importEvents({});
    EXPECT_EQ(form.listUndo().stack().count(), 1);
}

// Without a window: an accepted edit takes its sorted place by the list's column and direction.
TEST(ListUndoAlone, AnAcceptedEditTakesItsPlaceByTheColumnAndDirection)
{
    EventListModel list;
    ListUndo steps(list);
    list.appendEvents({eventFrom({.title = u"Early"_s, .startDate = u"1800"_s}),
                       eventFrom({.title = u"Late"_s, .startDate = u"2 Mar 1900"_s})});
    const auto titles = [&list] {
        QStringList texts;
        for (int position = 1; position <= list.count(); ++position)
            texts.append(list.title(position));
        return texts;
    };
    list.setSortColumn(SubItem::SortKey);
    steps.acceptEdit(-1, TypedEvent{.title = u"Battle"_s, .startDate = u"15 Jun 1850"_s});
    EXPECT_EQ(titles(), (QStringList{u"Early"_s, u"Battle"_s, u"Late"_s}));
    steps.acceptEdit(1, TypedEvent{.title = u"Moved"_s, .startDate = u"15 Jun 1950"_s});
    EXPECT_EQ(titles(), (QStringList{u"Battle"_s, u"Late"_s, u"Moved"_s}));
    list.setSortColumn(SubItem::Title);
    list.setSortOrder(Qt::DescendingOrder);
    steps.acceptEdit(-1, TypedEvent{.title = u"Kilo"_s, .startDate = u"1700"_s});
    EXPECT_EQ(titles(), (QStringList{u"Moved"_s, u"Late"_s, u"Kilo"_s, u"Battle"_s}));
    // A position that does not exist stores nothing and is no step.
    for (const int position : {0, 5, 32767})
        steps.acceptEdit(position, TypedEvent{.title = u"Gone"_s, .startDate = u"1700"_s});
    EXPECT_EQ(steps.stack().count(), 3);
    EXPECT_EQ(list.count(), 4);
}

// The list as a plain vector, and its history as whole copies of it: what the window's list
// must equal after every step of a random run.
class PlainHistory
{
public:
    struct Event
    {
        QString title;
        QString tag; // unique, kept in the place box
        bool operator==(const Event&) const = default;
    };
    using List = std::vector<Event>;

    explicit PlainHistory(List start) : states_{start}, saved_(std::move(start)) {}

    const List& list() const { return states_[index_]; }
    // The list differs from what was last saved.
    bool changed() const { return list() != saved_; }
    bool canUndo() const { return index_ > 0; }
    bool canRedo() const { return index_ + 1 < static_cast<int>(states_.size()); }

    // A new step: the steps after this one go, and with them a save point among them.
    void push(List next, QString shownAfterUndo, QString shownAfterRedo)
    {
        states_.resize(index_ + 1);
        shown_.resize(index_);
        states_.push_back(std::move(next));
        shown_.push_back({std::move(shownAfterUndo), std::move(shownAfterRedo)});
        ++index_;
    }
    // The position the event shown after the step has, or -1.
    int undo()
    {
        --index_;
        return positionOf(shown_[index_].first);
    }
    int redo()
    {
        ++index_;
        return positionOf(shown_[index_ - 1].second);
    }
    void save() { saved_ = list(); }

    int positionOf(const QString& tag) const
    {
        const auto found = std::find_if(list().begin(), list().end(),
                                        [&tag](const Event& event) { return event.tag == tag; });
        return found == list().end() ? -1 : static_cast<int>(found - list().begin()) + 1;
    }

    // Accept sorts by title, ignoring letter case, keeping equal titles in their order.
    static List sorted(List list)
    {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(list.begin(), list.end(), [&collator](const Event& a, const Event& b) {
            return collator.compare(a.title, b.title) < 0;
        });
        return list;
    }

private:
    std::vector<List> states_;
    std::vector<std::pair<QString, QString>> shown_;
    int index_ = 0;
    List saved_;
};

TEST_F(ListUndoTest, ARandomRunOfChangesUndoesAndRedoesLikeAPlainList)
{
    constexpr unsigned kSeed = 20261217;
    constexpr int kSteps = 1000;
    std::mt19937 random(kSeed);
    const auto below = [&random](int bound) {
        return std::uniform_int_distribution<int>(0, bound - 1)(random);
    };
    // Titles from few letters, so that many are equal and their order among them counts.
    const auto randomTitle = [&below] {
        QString title;
        for (int letter = below(2); letter >= 0; --letter)
            title.append(QChar(u'a' + below(3)));
        return title;
    };
    int tags = 0;
    const auto newTag = [&tags] { return u"t%1"_s.arg(++tags); };

    std::vector<FileEvent> fileEvents;
    PlainHistory::List start;
    for (const char* title : {"c", "b", "a", "cb", "ab", "b"}) {
        const QString tag = newTag();
        fileEvents.push_back({.title = title, .start = {1850}, .place = tag.toStdString()});
        start.push_back({QString::fromLatin1(title), tag});
    }
    loadHistoryFile("random.hst", fileEvents);
    PlainHistory plain(start);

    enum Step
    {
        Add,
        Change,
        Delete,
        Undo,
        Redo
    };
    // Of twenty steps, five add, four change, three delete, five undo and three redo.
    const auto randomStep = [&below](bool empty) {
        const int choice = below(20);
        const Step step = choice < 5    ? Add
                          : choice < 9  ? Change
                          : choice < 12 ? Delete
                          : choice < 17 ? Undo
                                        : Redo;
        return empty && (step == Change || step == Delete) ? Add : step;
    };

    std::ostringstream trail;
    for (int step = 0; step < kSteps; ++step) {
        const PlainHistory::List& rows = plain.list();
        const int count = static_cast<int>(rows.size());
        int expectedSelection = -1;
        switch (const Step kind = randomStep(count == 0)) {
        case Add: {
            const QString title = randomTitle();
            const QString tag = newTag();
            trail << " add " << title.toStdString();
            triggerMenu("mnuAddHistEvent");
            typeInto(form.panel().TitleEd, title);
            typeInto(form.panel().StartDateEd, u"1850"_s);
            typeInto(form.panel().PlaceEd, tag);
            clickAccept();
            PlainHistory::List next = rows;
            next.push_back({title, tag});
            plain.push(PlainHistory::sorted(next), {}, tag);
            expectedSelection = plain.positionOf(tag);
            break;
        }
        case Change: {
            const int position = below(count) + 1;
            const QString title = randomTitle();
            trail << " change " << position << ' ' << title.toStdString();
            changeTitle(position, title);
            PlainHistory::List next = rows;
            const QString tag = next[position - 1].tag;
            // The same title again changes nothing: no step, and no sort.
            if (next[position - 1].title != title) {
                next[position - 1].title = title;
                plain.push(PlainHistory::sorted(next), tag, tag);
            }
            expectedSelection = plain.positionOf(tag);
            break;
        }
        case Delete: {
            const int position = below(count) + 1;
            trail << " delete " << position;
            deleteRow(position);
            PlainHistory::List next = rows;
            const QString tag = next[position - 1].tag;
            next.erase(next.begin() + (position - 1));
            plain.push(next, tag, {});
            break;
        }
        case Undo:
        case Redo: {
            const bool back = kind == Undo;
            // The menu, the toolbar or the keys in the list.
            const int route = below(3);
            trail << (back ? " undo" : " redo") << route;
            if (route == 0)
                triggerMenu(back ? "mnuUndo" : "mnuRedo");
            else if (route == 1)
                clickToolbarButton(back ? "Undo" : "Redo");
            else
                QTest::keyClick(form.ListView1, Qt::Key_Z,
                                back ? Qt::ControlModifier
                                     : Qt::ControlModifier | Qt::ShiftModifier);
            if (back ? plain.canUndo() : plain.canRedo())
                expectedSelection = back ? plain.undo() : plain.redo();
            else
                expectedSelection = form.state().SelectedIndex;
            break;
        }
        }
        if (below(50) == 0) {
            trail << " save";
            triggerMenu("mnuSave");
            plain.save();
        }

        PlainHistory::List shown;
        for (int position = 1; position <= form.list().count(); ++position)
            shown.push_back(
                {form.list().title(position), form.list().subItem(position, SubItem::Place)});
        const bool matches = shown == plain.list() &&
                             form.state().SelectedIndex == expectedSelection &&
                             form.state().FileChanged == plain.changed();
        ASSERT_TRUE(matches) << "seed " << kSeed << ", step " << step << ":" << trail.str()
                             << "\nSelectedIndex " << form.state().SelectedIndex << ", expected "
                             << expectedSelection << "; FileChanged " << form.state().FileChanged
                             << ", expected " << plain.changed();
        ASSERT_TRUE(platform.messageTexts().filter(u"Error"_s).isEmpty());
    }
}

} // namespace
