// The event acted on is the event the user sees: whatever moves the list's current row (keys,
// type-ahead, clicks, the find bar, undo and redo), the panel shows that row's event, Delete
// takes exactly it, the list shows exactly the events a search matches, and the marker tells
// whether the list differs from its file. Single flows first, then random ones.
#include "event_selection_model.h"
#include "find_bar.h"
#include "form_fixture.h"
#include "list_view_rows.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QUndoStack>
#include <map>
#include <random>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

// The exact question text shown when the user leaves an unaccepted edit; tests compare message
// texts against it, and the random answerer matches it exactly to choose among Yes, No and Cancel.
const QString kAcceptQuestion = u"Accept changes to details?"_s;

// Six events listed by title; "zz" stands in the notes of Alpha, Charlie and Echo.
std::vector<FileEvent> sixEvents()
{
    // The three numbers of each date are year, month and day, as the later question "Bravo, 2 Feb
    // 1851" shows. Only the notes hold a "z", so the searches "z" and "zz" both match Alpha,
    // Charlie and Echo, while "e" matches Bravo (Leeds, second), Charlie, Delta and Echo, the last
    // case-insensitively.
    return {
        {"Alpha", {1850, 1, 1}, {}, "York", "zz first"},
        {"Bravo", {1851, 2, 2}, {}, "Leeds", "second"},
        {"Charlie", {1852, 3, 3}, {}, "Hull", "zz third"},
        {"Delta", {1853, 4, 4}, {}, "Ripon", "fourth"},
        {"Echo", {1854, 5, 5}, {}, "Selby", "zz fifth"},
        {"Foxtrot", {1855, 6, 6}, {}, "Whitby", "sixth"},
    };
}

// Helpers shared by the single flows and the random flows; positions passed to the list are
// one-based, and -1 means no row.
class OneSelectionTest : public FormTest
{
protected:
    // Keyboard clicks below go to the focused list, so focus is put there after loading.
    void load(std::vector<FileEvent> events = sixEvents())
    {
        loadHistoryFile("events.hst", events);
        form.ListView1->setFocus();
    }

    FindBar& bar() { return form.findBar(); }

    // The bar is opened only when hidden. Setting the text, rather than typing it, is enough here
    // because the bar reacts to the text being set.
    void search(const QString& text)
    {
        if (!bar().isVisible())
            triggerMenu("mnuFind");
        bar().FindEd->setText(text);
    }

    // The list position of the list's current row, or -1 for none.
    int currentPosition() { return positionOfViewRow(form.ListView1->currentIndex()); }

    // With no current row this passes -1 on to the list.
    QString currentTitle() { return form.list().title(currentPosition()); }

    // Reads column 0 of the view's own model, so the result is what is visible after filtering and
    // sorting; titles() gives the whole list instead.
    QStringList shownTitles()
    {
        QStringList texts;
        const QAbstractItemModel* rows = form.ListView1->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            texts.append(rows->index(row, 0).data().toString());
        return texts;
    }

    // The panel shows the current row's event, stored as the list holds it, and the row is the
    // one row selected.
    void expectPanelShowsCurrentRow()
    {
        // A failed ASSERT returns from this helper only; the calling test goes on with its later
        // checks.
        const int position = currentPosition();
        ASSERT_NE(position, -1);
        // SelectedIndex holds a list position, the same numbering currentPosition returns.
        EXPECT_EQ(form.state().SelectedIndex, position);
        EXPECT_EQ(panelTexts(), rowTexts(position));
        // selectedRow counts from one, while the view's row counts from zero, hence the +1.
        EXPECT_EQ(selectedRow(), form.ListView1->currentIndex().row() + 1);
    }

    void deleteByKey(MessageAnswer answer = MessageAnswer::Ok)
    {
        // The answer is queued before the key, because the question is answered from the queue
        // while Delete is handled.
        answerMessages({answer});
        form.ListView1->setFocus();
        QTest::keyClick(form.ListView1, Qt::Key_Delete);
    }
};

// One parametrised case: the key to press, its modifiers, and the title expected to be current
// afterwards when the highlight starts on Charlie, the last of three rows.
struct ListKey
{
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString shown; // after Down, Down from the top
};

// Lets googletest print a case by its name in failure output instead of by its raw bytes.
void PrintTo(const ListKey& c, std::ostream* out)
{
    *out << c.name;
}

class EveryListKey : public OneSelectionTest, public testing::WithParamInterface<ListKey>
{};

// Every key that moves the highlight loads its event, and Delete then takes that event.
TEST_P(EveryListKey, LoadsTheEventItMovesToAndDeleteTakesThatEvent)
{
    // Three events with only a year, so the title alone tells them apart.
    load({{"Alpha", {1850}}, {"Bravo", {1851}}, {"Charlie", {1852}}});
    // With no current row yet, the first Down lands on the first row rather than the second.
    QTest::keyClick(form.ListView1, Qt::Key_Down);
    EXPECT_EQ(panelTexts().title, u"Alpha"_s) << "the first Down goes to the first event";
    QTest::keyClick(form.ListView1, Qt::Key_Down);
    QTest::keyClick(form.ListView1, Qt::Key_Down);
    ASSERT_EQ(panelTexts().title, u"Charlie"_s);

    // Every key is pressed from Charlie. Per the table, Up and type-ahead B go to Bravo, Home and
    // PageUp go to Alpha, and Space, Ctrl+Space and Enter leave Charlie current.
    QTest::keyClick(form.ListView1, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(currentTitle(), GetParam().shown);
    expectPanelShowsCurrentRow();

    // Read before the deletion, since the row is gone afterwards.
    const QString startDate = rowTexts(currentPosition()).startDate;
    deleteByKey();
    // The question joins "Delete this event?", a carriage return, the title, a comma and the start
    // date as the row shows it.
    EXPECT_EQ(platform.messageTexts(),
              QStringList{u"Delete this event?\r"_s + GetParam().shown + u", "_s + startDate});
    EXPECT_FALSE(titles().contains(GetParam().shown));
    // Three events less the one deleted leaves two.
    EXPECT_EQ(titles().size(), 2);
}

// Expected titles traced from Charlie in a three-row list.
const ListKey kListKeys[] = {
    {"Home", Qt::Key_Home, {}, u"Alpha"_s},
    {"CtrlHome", Qt::Key_Home, Qt::ControlModifier, u"Alpha"_s},
    {"PageUp", Qt::Key_PageUp, {}, u"Alpha"_s},
    {"Up", Qt::Key_Up, {}, u"Bravo"_s},
    {"TypeAhead", Qt::Key_B, {}, u"Bravo"_s},
    {"Space", Qt::Key_Space, {}, u"Charlie"_s},
    {"CtrlSpace", Qt::Key_Space, Qt::ControlModifier, u"Charlie"_s},
    {"Enter", Qt::Key_Return, {}, u"Charlie"_s},
};

// Names each instance after its case, so a failure reads as EveryListKey/…/Home and similar.
INSTANTIATE_TEST_SUITE_P(MainWindow, EveryListKey, testing::ValuesIn(kListKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OneSelectionTest, EndAndPageDownLoadTheLastEventAndEnterGoesOnToItsTitle)
{
    load();
    // The panel is checked after each key in turn: End goes to the last row, Home to the first,
    // and PageDown from Alpha must end on Foxtrot, as checked after the loop.
    for (const Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown}) {
        QTest::keyClick(form.ListView1, key);
        expectPanelShowsCurrentRow();
    }
    EXPECT_EQ(currentTitle(), u"Foxtrot"_s);
    // Return on the current row passes focus to the title box in the panel.
    QTest::keyClick(form.ListView1, Qt::Key_Return);
    EXPECT_TRUE(form.panel().TitleEd->hasFocus());
}

// Keeping an edit keeps the highlight on its event, whatever the user moved to.
TEST_F(OneSelectionTest, CancelPutsTheHighlightBackOnTheEventInThePanel)
{
    load();
    // Row 2 is Bravo, whose place Leeds becomes "Leeds!", an edit not yet accepted.
    clickRow(2);
    typeInto(form.panel().PlaceEd, u"!"_s);
    // Five ways of moving the current row: a click, End, type-ahead D, stepping through the list,
    // and setting the selection model directly, without view input. Because each question is
    // answered Cancel, the same pending edit survives into the next move.
    for (const auto move : std::initializer_list<void (*)(OneSelectionTest&)>{
             [](OneSelectionTest& t) { t.clickRow(4); },
             [](OneSelectionTest& t) { QTest::keyClick(t.form.ListView1, Qt::Key_End); },
             [](OneSelectionTest& t) { QTest::keyClick(t.form.ListView1, Qt::Key_D); },
             [](OneSelectionTest& t) { t.form.editing().stepThroughList(1); },
             [](OneSelectionTest& t) {
                 t.form.selection().setCurrentIndex(t.form.ListView1->model()->index(0, 0),
                                                    QItemSelectionModel::ClearAndSelect);
             }}) {
        // Cleared so that each move's check sees only the question that move asked.
        platform.messages.clear();
        answerMessages({MessageAnswer::Cancel});
        form.ListView1->setFocus();
        move(*this);
        EXPECT_EQ(platform.messageTexts(), QStringList{kAcceptQuestion});
        EXPECT_EQ(currentTitle(), u"Bravo"_s);
        EXPECT_EQ(selectedRow(), 2);
        EXPECT_EQ(form.panel().PlaceEd->text(), u"Leeds!"_s);
    }
}

// A search that leaves out the event being edited asks about the edit once; kept, the event
// stays in view and current, and Delete takes it, not the event the user then clicked.
TEST_F(OneSelectionTest, ASearchThatHidesTheEditedEventAsksOnceAndKeepsItInView)
{
    load();
    clickRow(2);
    typeInto(form.panel().PlaceEd, u"!"_s);
    answerMessages({MessageAnswer::Cancel});
    // "zz" would hide Bravo, so the pending edit is asked about. Kept by Cancel, Bravo stays shown
    // among the three matches.
    search(u"zz"_s);
    EXPECT_EQ(platform.messageTexts(), QStringList{kAcceptQuestion});
    EXPECT_EQ(shownTitles(), (QStringList{u"Alpha"_s, u"Bravo"_s, u"Charlie"_s, u"Echo"_s}));
    EXPECT_EQ(currentTitle(), u"Bravo"_s);
    // Narrowing to "zz fir" leaves Alpha matching and Bravo kept in view; the message count is
    // cumulative and stays at the first question.
    search(u"zz fir"_s);
    EXPECT_EQ(platform.messages.size(), 1) << "the edit kept is not asked about again";
    EXPECT_EQ(shownTitles(), (QStringList{u"Alpha"_s, u"Bravo"_s}));

    // Clicking Alpha asks about the edit again, and Cancel keeps Bravo current.
    answerMessages({MessageAnswer::Cancel});
    clickRow(1);
    EXPECT_EQ(currentTitle(), u"Bravo"_s);
    platform.messages.clear();
    answerMessages({MessageAnswer::Ok});
    // The menu delete must take Bravo, the event in the panel, and not Alpha, which was just
    // clicked.
    triggerMenu("mnuDelHistEvent");
    EXPECT_EQ(platform.messageTexts(), QStringList{u"Delete this event?\rBravo, 2 Feb 1851"_s});
    EXPECT_EQ(titles(),
              (QStringList{u"Alpha"_s, u"Charlie"_s, u"Delta"_s, u"Echo"_s, u"Foxtrot"_s}));
}

// No edit is pending here, so the search that hides Bravo asks nothing and the panel and current
// row are both emptied.
TEST_F(OneSelectionTest, ASearchThatHidesAnUnchangedEventEmptiesThePanelAndNoAnswerLosesTyping)
{
    load();
    clickRow(2);
    search(u"zz"_s);
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(form.state().SelectedIndex, -1);
    EXPECT_EQ(panelTexts(), EditPanelTexts{});
    EXPECT_FALSE(form.ListView1->currentIndex().isValid());

    // Yes stores the edit, which then stays in view as the event just accepted.
    clickRow(1);
    // In the filtered view, row 1 is Alpha, so the place York becomes "York Minster".
    typeInto(form.panel().PlaceEd, u" Minster"_s);
    answerMessages({MessageAnswer::Yes});
    // "zz t" matches only Charlie's "zz third". Alpha stays in view because Yes stored it, and it
    // stays current.
    search(u"zz t"_s);
    // Position 1, column 3 is Alpha's place, which now holds the stored text.
    EXPECT_EQ(form.list().subItem(1, 3), u"York Minster"_s);
    EXPECT_EQ(shownTitles(), (QStringList{u"Alpha"_s, u"Charlie"_s}));
    expectPanelShowsCurrentRow();
    EXPECT_EQ(currentTitle(), u"Alpha"_s);
}

// A move of the rows under the search (an undo that puts an event back in its place) leaves
// the list showing exactly the events that match.
TEST_F(OneSelectionTest, AfterAnUndoTheSearchStillShowsExactlyTheMatchingEvents)
{
    load();
    // Heading 1 sorts by title, so renaming Alpha to Zulu moves it from first to last among the
    // shown rows.
    clickHeading(1);
    search(u"zz"_s);
    ASSERT_EQ(shownTitles(), (QStringList{u"Alpha"_s, u"Charlie"_s, u"Echo"_s}));
    clickRow(1);
    form.panel().TitleEd->selectAll();
    typeInto(form.panel().TitleEd, u"Zulu"_s);
    clickAccept();
    // Zulu keeps Alpha's notes "zz first", so it still matches the search.
    ASSERT_EQ(shownTitles(), (QStringList{u"Charlie"_s, u"Echo"_s, u"Zulu"_s}));

    // The undo moves the event back to first place under an unchanged search; the shown rows and
    // the count "3 of 6" must follow it.
    triggerMenu("mnuUndo");
    EXPECT_EQ(titles().first(), u"Alpha"_s);
    EXPECT_EQ(shownTitles(), (QStringList{u"Alpha"_s, u"Charlie"_s, u"Echo"_s}));
    EXPECT_EQ(bar().CountSt->text(), u"3 of 6 events"_s);
    // Changing the search afterwards still filters correctly: "z" gives the same three, and "e"
    // gives four, Alpha excluded.
    search(u"z"_s);
    EXPECT_EQ(shownTitles(), (QStringList{u"Alpha"_s, u"Charlie"_s, u"Echo"_s}));
    search(u"e"_s);
    EXPECT_EQ(shownTitles(), (QStringList{u"Bravo"_s, u"Charlie"_s, u"Delta"_s, u"Echo"_s}));
}

TEST_F(OneSelectionTest, AnEventThatUndoOrRedoBringsBackIsShownAndSelected)
{
    load();
    clickRow(2);
    // Deletes Bravo, the second row, answered Ok.
    deleteByKey();
    search(u"zz"_s);
    ASSERT_EQ(shownTitles(), (QStringList{u"Alpha"_s, u"Charlie"_s, u"Echo"_s}));

    // Bravo does not match "zz", yet undo brings it back shown, current and loaded into the panel.
    triggerMenu("mnuUndo");
    EXPECT_EQ(shownTitles(), (QStringList{u"Alpha"_s, u"Bravo"_s, u"Charlie"_s, u"Echo"_s}));
    EXPECT_EQ(currentTitle(), u"Bravo"_s);
    expectPanelShowsCurrentRow();

    // Redo takes Bravo away again, which leaves no current row and an empty panel state.
    triggerMenu("mnuRedo");
    EXPECT_EQ(form.state().SelectedIndex, -1);
    EXPECT_FALSE(form.ListView1->currentIndex().isValid());
    triggerMenu("mnuUndo");
    EXPECT_EQ(currentTitle(), u"Bravo"_s);
    expectPanelShowsCurrentRow();
}

// Random flows of the window's own steps, the questions answered at random.
class RandomFlows : public OneSelectionTest, public testing::WithParamInterface<unsigned>
{
public:
    using RowId = EventListModel::RowId;

    // A weighted step: weight sets how often it is drawn, and run is the member function that
    // performs it.
    struct Step
    {
        const char* name;
        int weight;
        void (RandomFlows::*run)();
    };

    // Seeded from the test parameter, so each seed replays the same flow.
    std::mt19937 random{GetParam()};
    // Uniform in 0 to count-1; count must be positive, which is why clickARow checks for an empty
    // view.
    int below(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    template <typename T> T pick(std::initializer_list<T> items)
    {
        return items.begin()[below(static_cast<int>(items.size()))];
    }

    // What the file on disk holds, as the list shows it.
    std::vector<EditPanelTexts> onDisk;
    // Events stored or brought back since the search last changed, which stay in view.
    std::set<RowId> keptInView;
    // Set by the steps that change the find text, so that run can reset the events kept in view.
    bool searchChanged = false;
    // Records the last answer given to a delete question, so deleteTheEvent can tell whether the
    // deletion went ahead.
    MessageAnswer deleteAnswer = MessageAnswer::Cancel;

    // Row texts in list order, from position 1; these are compared with onDisk to judge the
    // file-changed marker.
    std::vector<EditPanelTexts> listTexts()
    {
        std::vector<EditPanelTexts> texts;
        for (int position = 1; position <= form.list().count(); ++position)
            texts.push_back(rowTexts(position));
        return texts;
    }

    // Keyed by row id rather than position, so comparisons survive reordering by sorting or by an
    // edit.
    std::map<RowId, EditPanelTexts> textsById()
    {
        std::map<RowId, EditPanelTexts> texts;
        for (int position = 1; position <= form.list().count(); ++position)
            texts[form.list().rowId(position)] = rowTexts(position);
        return texts;
    }

    void answerAtRandom()
    {
        // Each question gets an answer as it is shown. Accept questions get Yes, No or Cancel,
        // discard questions Yes or No, delete questions Ok or Cancel (saved in deleteAnswer), and
        // any other message Ok.
        platform.onMessage = [this](const ScriptedPlatformServices::Message& message) {
            MessageAnswer answer = MessageAnswer::Ok;
            if (message.text == kAcceptQuestion)
                answer = pick({MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel});
            else if (message.text == u"Discard changes to details?")
                answer = pick({MessageAnswer::Yes, MessageAnswer::No});
            else if (message.text.startsWith(u"Delete this event?"))
                answer = deleteAnswer = pick({MessageAnswer::Ok, MessageAnswer::Cancel});
            platform.messageAnswers.enqueue(answer);
        };
    }

    void clickARow()
    {
        // Clicking is skipped when the search shows no rows, since below(0) has no valid result.
        const int rows = form.ListView1->model()->rowCount();
        if (rows > 0)
            clickRow(1 + below(rows));
    }
    void pressAListKey()
    {
        form.ListView1->setFocus();
        // Movement keys, plus C and E, which type ahead to titles starting with those letters, and
        // Space.
        const auto [key, modifiers] =
            pick<std::pair<Qt::Key, Qt::KeyboardModifiers>>({{Qt::Key_Up, {}},
                                                             {Qt::Key_Down, {}},
                                                             {Qt::Key_Home, {}},
                                                             {Qt::Key_End, {}},
                                                             {Qt::Key_PageUp, {}},
                                                             {Qt::Key_PageDown, {}},
                                                             {Qt::Key_Home, Qt::ControlModifier},
                                                             {Qt::Key_C, {}},
                                                             {Qt::Key_E, {}},
                                                             {Qt::Key_Space, {}}});
        QTest::keyClick(form.ListView1, key, modifiers);
    }
    // A letter at the start or the end of a box, so that an accepted title or place may move
    // its event elsewhere in the list.
    void typeInThePanel()
    {
        EditPanel& panel = form.panel();
        QWidget* box = pick<QWidget*>({panel.TitleEd, panel.PlaceEd, panel.NotesEd});
        box->setFocus();
        // Home or End first, so the letter lands at the start or at the end of the box's text.
        QTest::keyClick(box, below(2) == 0 ? Qt::Key_Home : Qt::Key_End);
        typeInto(box, pick({u"a"_s, u"z"_s, u"x"_s}));
    }
    void eraseTheTitle() { eraseByKeyboard(form.panel().TitleEd); }
    void accept() { clickAccept(); }
    void cancel() { clickCancel(); }
    void escapeInThePanel()
    {
        form.panel().PlaceEd->setFocus();
        QTest::keyClick(form.panel().PlaceEd, Qt::Key_Escape);
    }
    void addAnEvent()
    {
        triggerMenu("mnuAddHistEvent");
        // Adding mode is checked first, so typing happens only when the panel actually entered it.
        if (form.state().EditMode == EditModeAdding) {
            typeInto(form.panel().TitleEd, pick({u"Golf"_s, u"Hotel"_s, u"Zz top"_s}));
            typeInto(form.panel().StartDateEd, u"1860"_s);
        }
    }
    void deleteTheEvent()
    {
        // Taken before the step. With no current row, currentPosition gives -1, and the comparison
        // with kNoRow below covers that case.
        const RowId current = form.list().rowId(currentPosition());
        const std::map<RowId, EditPanelTexts> before = textsById();
        // Reset so that a delete that asks no question counts as not taken.
        deleteAnswer = MessageAnswer::Cancel;
        // Half the time through the popup menu item, half through the Delete key.
        if (below(2) == 0)
            triggerMenu("ppU1");
        else {
            form.ListView1->setFocus();
            QTest::keyClick(form.ListView1, Qt::Key_Delete);
        }
        std::set<RowId> removed;
        const std::map<RowId, EditPanelTexts> after = textsById();
        for (const auto& [id, texts] : before) {
            if (!after.contains(id))
                removed.insert(id);
        }
        // Exactly the current event must vanish when Ok was given and a row was current; otherwise
        // nothing may vanish.
        const bool takes = deleteAnswer == MessageAnswer::Ok && current != EventListModel::kNoRow;
        EXPECT_EQ(removed, takes ? std::set<RowId>{current} : std::set<RowId>{})
            << "Delete takes exactly the event highlighted and shown";
    }
    void undo() { triggerMenu("mnuUndo"); }
    void redo() { triggerMenu("mnuRedo"); }
    // Sorts by one of the headings 1, 2, 4, 5 or 6, chosen at random.
    void clickAHeading() { clickHeading(pick({1, 2, 4, 5, 6})); }
    void changeTheSearch()
    {
        if (!bar().isVisible())
            triggerMenu("mnuFind");
        QLineEdit* find = bar().FindEd;
        find->setFocus();
        const QString before = find->text();
        // The empty choice selects all and presses Backspace, since typing an empty string would
        // change nothing.
        const QString typed = pick({u""_s, u"z"_s, u"zz"_s, u"a"_s, u"e"_s, u"o"_s, u"r"_s});
        find->selectAll();
        if (typed.isEmpty())
            QTest::keyClick(find, Qt::Key_Backspace);
        else
            typeInto(find, typed);
        // Compared with the old text, so retyping the same search does not count as a change.
        searchChanged = find->text() != before;
    }
    void closeTheFindBar()
    {
        if (!bar().isVisible())
            return;
        const bool hadSearch = !bar().FindEd->text().isEmpty();
        bar().FindEd->setFocus();
        QTest::keyClick(bar().FindEd, Qt::Key_Escape);
        // Closing counts as a search change only when the box held text.
        searchChanged = hadSearch;
    }
    void save()
    {
        triggerMenu("mnuSave");
        // The new disk baseline is the list as it stands. The file is then read back, and its
        // titles must follow the list's order.
        onDisk = listTexts();
        QStringList saved;
        for (const FileEvent& event :
             readLibraryFile(library, form.state().CurrentFile.toStdString()))
            saved.append(QString::fromStdString(event.title));
        EXPECT_EQ(saved, titles()) << "the file is written in the list's order";
    }

    bool matchesSearch(const EditPanelTexts& texts)
    {
        // The check is trimmed and case-insensitive over title, place, notes and source, and an
        // empty search matches everything. For example, "E" matches Echo's title.
        const QString typed = bar().FindEd->text().trimmed();
        return typed.isEmpty() || std::ranges::any_of(
                                      std::initializer_list<const QString*>{
                                          &texts.title, &texts.place, &texts.notes, &texts.source},
                                      [&typed](const QString* text) {
                                          return text->contains(typed, Qt::CaseInsensitive);
                                      });
    }

    // The promises of the issue, after every step.
    void expectTheOneSelection()
    {
        const int position = currentPosition();
        EXPECT_EQ(form.state().SelectedIndex, position)
            << "the event in the panel is the current row's event";
        const QModelIndexList selected = form.ListView1->selectionModel()->selectedRows();
        if (position == -1) {
            EXPECT_TRUE(selected.isEmpty());
            // With no current row, the panel must not be in changing mode.
            EXPECT_NE(form.state().EditMode, EditModeChanging);
        } else {
            ASSERT_EQ(selected.size(), 1);
            EXPECT_EQ(selected.constFirst().row(), form.ListView1->currentIndex().row());
            // The panel is compared with the row only when nothing is pending, since unaccepted
            // typing is meant to differ.
            if (form.state().DetailsSaved) {
                EXPECT_EQ(panelTexts(), rowTexts(position));
            }
        }

        std::vector<RowId> expectedRows;
        // The expected rows, in list order: matches plus anything kept in view.
        for (int each = 1; each <= form.list().count(); ++each) {
            const RowId id = form.list().rowId(each);
            if (matchesSearch(rowTexts(each)) || keptInView.contains(id))
                expectedRows.push_back(id);
        }
        std::vector<RowId> shownRows;
        const QAbstractItemModel* rows = form.ListView1->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            shownRows.push_back(form.list().rowId(positionOfViewRow(rows->index(row, 0))));
        EXPECT_EQ(shownRows, expectedRows) << "the list shows exactly the matching events";
        const int total = form.list().count();
        // For example, "3 of 6 events", or "1 of 1 event" with the s dropped for a single event.
        EXPECT_EQ(bar().CountSt->text(), u"%1 of %2 event%3"_s.arg(shownRows.size())
                                             .arg(total)
                                             .arg(total == 1 ? u""_s : u"s"_s));

        const bool differs = listTexts() != onDisk;
        // The file-changed state and the window's modified mark must both equal the real
        // difference from disk.
        EXPECT_EQ(bool(form.state().FileChanged), differs)
            << "the marker shows exactly when the list differs from the file";
        EXPECT_EQ(form.isWindowModified(), differs);
    }

    void run(const Step& step)
    {
        // A snapshot taken before the step, so changed or returned events can be found afterwards.
        const std::map<RowId, EditPanelTexts> before = textsById();
        searchChanged = false;
        (this->*step.run)();
        // Cleared before this step's own changes are added, so those stay in view under the new
        // search.
        if (searchChanged)
            keptInView.clear();
        // What the step stored or put back stays in view until the search changes, and so does
        // the event of an edit the user kept when a search left it out.
        for (const auto& [id, texts] : textsById()) {
            const auto was = before.find(id);
            if (was == before.end() || !(was->second == texts))
                keptInView.insert(id);
        }
        // A pending edit whose event the changed search would hide is kept, so it stays in view as
        // well.
        if (searchChanged && !form.state().DetailsSaved && form.state().SelectedIndex != -1)
            keptInView.insert(form.list().rowId(form.state().SelectedIndex));
    }
};

TEST_P(RandomFlows, KeepThePanelTheHighlightTheSearchAndTheMarkerTrue)
{
    // The weights sum to 53.
    const Step steps[] = {
        {"click a row", 6, &RandomFlows::clickARow},
        {"press a list key", 6, &RandomFlows::pressAListKey},
        {"type in the panel", 8, &RandomFlows::typeInThePanel},
        {"erase the title", 1, &RandomFlows::eraseTheTitle},
        {"Accept", 6, &RandomFlows::accept},
        {"Cancel", 2, &RandomFlows::cancel},
        {"Escape in the panel", 2, &RandomFlows::escapeInThePanel},
        {"Add", 2, &RandomFlows::addAnEvent},
        {"Delete", 2, &RandomFlows::deleteTheEvent},
        {"Undo", 5, &RandomFlows::undo},
        {"Redo", 3, &RandomFlows::redo},
        {"click a heading", 2, &RandomFlows::clickAHeading},
        {"change the search", 6, &RandomFlows::changeTheSearch},
        {"close the find bar", 1, &RandomFlows::closeTheFindBar},
        {"Save", 1, &RandomFlows::save},
    };
    int totalWeight = 0;
    for (const Step& step : steps)
        totalWeight += step.weight;

    load();
    // The loaded file is the first disk baseline, so the marker starts off clear.
    onDisk = listTexts();
    // The flows start with "z" already searched, so filtering is in play from the first step.
    search(u"z"_s);
    answerAtRandom();
    QStringList taken;
    for (int count = 0; count < 80; ++count) {
        // Walks the weights. For example, a roll of 13 passes click (6) to leave 7, passes the
        // list key (6) to leave 1, and 1 is below 8, so the step is typing in the panel.
        int roll = below(totalWeight);
        const Step* step = steps;
        while (roll >= step->weight)
            roll -= (step++)->weight;
        // Each step is logged with the search text at that moment; the trace prints the seed and
        // the whole path so far.
        taken.append(QLatin1StringView(step->name) + u" (search \"" + bar().FindEd->text() +
                     u"\")");
        SCOPED_TRACE("seed " + std::to_string(GetParam()) +
                     ", steps: " + taken.join(u", "_s).toStdString());
        run(*step);
        expectTheOneSelection();
        // Stops at the first failure so later steps do not pile up follow-on failures.
        if (HasFailure())
            break;
    }
    // Removes the hook, which captures this, before the fixture is torn down.
    platform.onMessage = nullptr;
}

// Five seeds, each running up to 80 steps.
INSTANTIATE_TEST_SUITE_P(MainWindow, RandomFlows, testing::Values(1u, 2u, 3u, 4u, 5u));

} // namespace
