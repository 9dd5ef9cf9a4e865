// The find bar on the real window: which rows a search and a start date range leave in the list,
// the count beside them, stepping through the matches, and that editing, adding, deleting,
// sorting and saving work on the events themselves, whatever the list leaves out.
#include "find_bar.h"
#include "form_fixture.h"
#include "scoped_locale.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {

// Listed in title order, as the list sorts them after an Accept.
std::vector<TypedEvent> parishEvents()
{
    // Five events, each with title, start date, end date, place, notes and source, in that order.
    // Only the baptism has a sub tag. Accents, ß and capitals appear in titles, places and notes,
    // so the search's folding can be tested.
    return {
        {u"Baptism"_s, u"3 Feb 1851"_s, u""_s, u"Straße am Markt"_s, u"Godmother Anna"_s,
         u"Kirchenbuch"_s, u"tag"_s},
        {u"Census"_s, u"1861"_s, u""_s, u"London"_s, u"Household of five"_s, u"RG9 return"_s},
        {u"Emigration"_s, u"Jun 1870"_s, u""_s, u"Le Havre"_s, u"Ship Élise"_s,
         u"Passenger list"_s},
        {u"Émile's wedding"_s, u"12 May 1850"_s, u""_s, u"Rouen"_s, u"Church of Saint-Ouen"_s,
         u"Parish register"_s},
        {u"Funeral"_s, u"20 Dec 1899"_s, u""_s, u"Rouen"_s, u"Buried beside EMILE"_s,
         u"Cemetery book"_s},
    };
}

class FindFilterTest : public FormTest
{
protected:
    // Every test starts from these five events, with the find bar still closed.
    void SetUp() override { openDocument(parishEvents()); }

    FindBar& bar() { return form.findBar(); }

    void search(const QString& text)
    {
        // Clearing first means each search starts from an empty box rather than adding to the
        // previous text.
        bar().FindEd->clear();
        typeInto(bar().FindEd, text);
    }

    // The titles of the rows the list shows, top to bottom.
    QStringList shownTitles()
    {
        QStringList texts;
        // Reads the view's own model, so it sees only the rows the filter keeps, whereas
        // form.list() holds every event. Column 0 holds the title.
        const QAbstractItemModel* rows = form.ListView1->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            texts.append(rows->index(row, 0).data().toString());
        return texts;
    }

    std::map<QString, EditPanelTexts> eventsByTitle()
    {
        // Covers every stored event, whatever the filter shows. Keying by title makes comparisons
        // ignore order; the titles here are all distinct, so no entry overwrites another.
        std::map<QString, EditPanelTexts> events;
        for (int position = 1; position <= form.list().count(); ++position)
            events[form.list().title(position)] = rowTexts(position);
        return events;
    }

    // Ctrl+F opens the bar when pressed in the list.
    void openFindBar() { QTest::keyClick(form.ListView1, Qt::Key_F, Qt::ControlModifier); }
};

struct MatchCase
{
    QString typed;
    QStringList shown;
};

TEST_F(FindFilterTest, ASearchLeavesTheRowsWhoseTitlePlaceNotesOrSourceHoldItWithoutCaseOrAccents)
{
    const MatchCase cases[] = {
        {u"census"_s, {u"Census"_s}},                       // title
        {u"ROUEN"_s, {u"Émile's wedding"_s, u"Funeral"_s}}, // place, in list order
        {u"godmother"_s, {u"Baptism"_s}},                   // notes
        {u"rg9 ret"_s, {u"Census"_s}},                      // source
        {u"emile"_s, {u"Émile's wedding"_s, u"Funeral"_s}}, // é as e, and case
        {u"ÉMILE"_s, {u"Émile's wedding"_s, u"Funeral"_s}}, // and the other way round
        {u"elise"_s, {u"Emigration"_s}},                    // an accent in the notes
        {u"strasse"_s, {u"Baptism"_s}},                     // ß as ss
        {u"STRASSE"_s, {u"Baptism"_s}},
        {u"straße"_s, {u"Baptism"_s}},
        {u"  london "_s, {u"Census"_s}}, // outer blanks
        {u"12 May"_s, {}},               // dates are not searched
        {u"tag"_s, {}},                  // nor the sub tag
        {u"of five Rouen"_s, {}},        // a match lies in one text
        {u"zzz"_s, {}},
        {u""_s, {u"Baptism"_s, u"Census"_s, u"Emigration"_s, u"Émile's wedding"_s, u"Funeral"_s}},
    };
    openFindBar();
    ASSERT_TRUE(bar().isVisible());
    ASSERT_TRUE(bar().FindEd->hasFocus());
    for (const MatchCase& match : cases) {
        // Labels any failure with the typed text in quotes, so a case that fails can be told apart
        // from the others.
        SCOPED_TRACE('"' + match.typed.toStdString() + '"');
        search(match.typed);
        EXPECT_EQ(shownTitles(), match.shown);
        // The noun agrees with the total, not with the match count, so one match still reads "1 of
        // 5 events".
        EXPECT_EQ(bar().CountSt->text(), u"%1 of 5 events"_s.arg(match.shown.size()));
    }
    EXPECT_EQ(form.list().count(), 5) << "the list itself keeps every event";
}

TEST_F(FindFilterTest, TheCountUsesTheLocalesDigitGroupsAndTheSingularForOneEvent)
{
    // German groups thousands with a dot, so 1200 is shown as "1.200".
    const ScopedLocale german(u"de_DE"_s);
    std::vector<TypedEvent> many;
    for (int index = 0; index < 1200; ++index)
        many.push_back({u"Event %1"_s.arg(index), u"1850"_s});
    openDocument(many);
    openFindBar();
    // "event 11" matches Event 11, Event 110 to 119, and Event 1100 to 1199, which is 1 + 10 + 100
    // = 111 titles.
    search(u"event 11"_s);
    EXPECT_EQ(bar().CountSt->text(), u"111 of 1.200 events"_s);
    // Loading a one-event list keeps the search text, and since the new event does not match it,
    // the count reads "0 of 1 event".
    openDocument({{u"Only"_s, u"1850"_s}});
    EXPECT_EQ(bar().CountSt->text(), u"0 of 1 event"_s) << "the search stays on a new list";
}

TEST_F(FindFilterTest, EditingAFilteredRowChangesThatEventAndNoOther)
{
    openFindBar();
    for (const QString& typed : {u"rouen"_s, u"emile"_s, u"strasse"_s, u"e"_s}) {
        search(typed);
        // Rows are counted again for each search, and every row the filter shows is edited once.
        for (int row = 1; row <= static_cast<int>(shownTitles().size()); ++row) {
            SCOPED_TRACE(typed.toStdString() + " row " + std::to_string(row));
            const QString title = shownTitles()[row - 1];
            auto expected = eventsByTitle();
            clickRow(row);
            // The selected index is the 1-based position in the whole list, not in the filtered
            // view. Clicking shown row 1 under "rouen" names Émile's wedding, which is position 4
            // of 5.
            ASSERT_EQ(form.state().SelectedIndex, titles().indexOf(title) + 1)
                << "the selected index names the event in the whole list";
            EXPECT_EQ(panelTexts().title, title);
            // Moves the cursor to the end of the box, so the typed text is added after the source
            // rather than before it.
            QTest::keyClick(form.panel().SourceEd, Qt::Key_End);
            typeInto(form.panel().SourceEd, u" (seen)"_s);
            clickAccept();
            // Only the edited event's source changes in the expected map; every other event must
            // come through untouched.
            expected[title].source += u" (seen)"_s;
            EXPECT_EQ(eventsByTitle(), expected);
            EXPECT_EQ(shownTitles()[row - 1], title) << "the edited event stays where it was";
        }
    }
}

TEST_F(FindFilterTest, AnEventThatNoLongerMatchesStaysInViewUntilTheSearchChanges)
{
    openFindBar();
    search(u"rouen"_s);
    clickRow(2);
    // Selecting everything first makes the typed text replace the place instead of adding to it.
    form.panel().PlaceEd->selectAll();
    typeInto(form.panel().PlaceEd, u"Paris"_s);
    clickAccept();
    EXPECT_EQ(shownTitles(), (QStringList{u"Émile's wedding"_s, u"Funeral"_s}));
    EXPECT_EQ(bar().CountSt->text(), u"2 of 5 events"_s);
    // One Backspace turns "rouen" into "roue". That counts as a changed search, so the filter runs
    // again and Funeral, now in Paris, drops out.
    QTest::keyClick(bar().FindEd, Qt::Key_Backspace);
    EXPECT_EQ(shownTitles(), QStringList{u"Émile's wedding"_s});

    // So does an event added while the list is filtered.
    triggerMenu("mnuAddHistEvent");
    typeInto(form.panel().TitleEd, u"Coronation"_s);
    typeInto(form.panel().StartDateEd, u"1825"_s);
    typeInto(form.panel().PlaceEd, u"Reims"_s);
    clickAccept();
    // The added event shows even though it does not match, and it sits in title order ahead of
    // Émile's wedding.
    EXPECT_EQ(shownTitles(), (QStringList{u"Coronation"_s, u"Émile's wedding"_s}));
    EXPECT_EQ(bar().CountSt->text(), u"2 of 6 events"_s);
    EXPECT_EQ(form.list().count(), 6);
    search(u"rouen"_s);
    EXPECT_EQ(shownTitles(), QStringList{u"Émile's wedding"_s});
}

TEST_F(FindFilterTest, DeletingAFilteredRowDeletesThatEventAndNoOther)
{
    openFindBar();
    search(u"rouen"_s);
    auto expected = eventsByTitle();
    // Row 2 under "rouen" is Funeral, and Ok answers the delete question for it.
    clickRow(2);
    answerMessages({MessageAnswer::Ok});
    triggerMenu("mnuDelHistEvent");
    expected.erase(u"Funeral"_s);
    EXPECT_EQ(eventsByTitle(), expected);
    EXPECT_EQ(shownTitles(), QStringList{u"Émile's wedding"_s});
    EXPECT_EQ(bar().CountSt->text(), u"1 of 4 events"_s);
}

TEST_F(FindFilterTest, EnterAndF3StepThroughTheMatchesRoundTheEndsAndEscapeShowsAllAgain)
{
    openFindBar();
    search(u"e"_s);
    const QStringList matches = shownTitles();
    // "e" matches all five events, so this is the order the list shows everything in, used for
    // comparison after Escape.
    ASSERT_EQ(matches.size(), 5);
    search(u"rouen"_s);
    const auto loaded = [this] { return form.list().title(form.state().SelectedIndex); };
    // With nothing selected yet, Enter loads the first match.
    QTest::keyClick(bar().FindEd, Qt::Key_Return);
    EXPECT_EQ(loaded(), u"Émile's wedding"_s);
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(panelTexts().title, u"Émile's wedding"_s);
    EXPECT_TRUE(bar().FindEd->hasFocus()) << "Enter again goes on to the next match";
    QTest::keyClick(bar().FindEd, Qt::Key_Return);
    EXPECT_EQ(loaded(), u"Funeral"_s);
    // F3 from the last match wraps round to the first. Shift+F3 and Shift+Enter step backwards,
    // wrapping from the first match to the last.
    QTest::keyClick(bar().FindEd, Qt::Key_F3);
    EXPECT_EQ(loaded(), u"Émile's wedding"_s) << "past the last match comes the first";
    QTest::keyClick(bar().FindEd, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(loaded(), u"Funeral"_s);
    QTest::keyClick(bar().FindEd, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(loaded(), u"Émile's wedding"_s);

    // An unaccepted edit is settled before the step, as before a click on another row.
    typeInto(form.panel().NotesEd, u"!"_s);
    // Cancel keeps the pending edit, so the step does not happen and exactly one question is
    // asked.
    answerMessages({MessageAnswer::Cancel});
    QTest::keyClick(bar().FindEd, Qt::Key_F3);
    EXPECT_EQ(loaded(), u"Émile's wedding"_s);
    EXPECT_EQ(platform.messageTexts(), QStringList{u"Accept changes to details?"_s});

    // Typing into the notes box moved the focus there, so it is put back on the find box before
    // Escape is pressed.
    bar().FindEd->setFocus();
    QTest::keyClick(bar().FindEd, Qt::Key_Escape);
    EXPECT_FALSE(bar().isVisible());
    EXPECT_TRUE(bar().FindEd->text().isEmpty());
    EXPECT_EQ(shownTitles(), matches) << "every event is shown again";
    EXPECT_TRUE(form.ListView1->hasFocus());
    EXPECT_FALSE(action("mnuFindNext")->isEnabled());
}

TEST_F(FindFilterTest, TheStartDateRangeNarrowsByStartDateAndTakesWholeMonthsAndYears)
{
    struct RangeCase
    {
        QString from, to;
        QStringList shown;
    };
    const RangeCase cases[] = {
        {u"1851"_s, u"1870"_s, {u"Baptism"_s, u"Census"_s, u"Emigration"_s}},
        {u"Jun 1870"_s, u""_s, {u"Emigration"_s, u"Funeral"_s}},
        {u""_s, u"May 1850"_s, {u"Émile's wedding"_s}},
        {u"1861"_s, u"1861"_s, {u"Census"_s}},
        {u"4 Feb 1851"_s, u"31 Dec 1860"_s, {}},
        {u"1900"_s, u"1800"_s, {}},
    };
    openFindBar();
    for (const RangeCase& range : cases) {
        SCOPED_TRACE(QString(range.from + u" to "_s + range.to).toStdString());
        // Each box is cleared before typing, so every case starts from empty bounds.
        bar().FromDateEd->clear();
        typeInto(bar().FromDateEd, range.from);
        bar().ToDateEd->clear();
        typeInto(bar().ToDateEd, range.to);
        EXPECT_EQ(shownTitles(), range.shown);
        EXPECT_EQ(bar().CountSt->text(), u"%1 of 5 events"_s.arg(range.shown.size()));
    }

    // With a search as well, both narrow; a date still being typed narrows nothing and says so.
    bar().FromDateEd->clear();
    bar().ToDateEd->clear();
    search(u"rouen"_s);
    EXPECT_EQ(shownTitles(), (QStringList{u"Émile's wedding"_s, u"Funeral"_s}));
    bar().FromDateEd->clear();
    typeInto(bar().FromDateEd, u"1851"_s);
    // A start of 1851 drops Émile's wedding, which is in 1850, and keeps Funeral from 1899.
    EXPECT_EQ(shownTitles(), QStringList{u"Funeral"_s});
    bar().FromDateEd->clear();
    // "15 J" is not yet a full date, so the range is ignored and the count label shows a typing
    // hint instead.
    typeInto(bar().FromDateEd, u"15 J"_s);
    EXPECT_EQ(shownTitles(), (QStringList{u"Émile's wedding"_s, u"Funeral"_s}));
    EXPECT_EQ(bar().CountSt->text(),
              u"From is not a date: type e.g. 15 Jun 1850, Jun 1850 or 1850"_s);
}

TEST_F(FindFilterTest, HeadingClicksSortTheWholeListWhileItIsFiltered)
{
    openFindBar();
    search(u"rouen"_s);
    clickHeading(2);
    // After these two clicks on heading 2, the whole list is in descending start-date order: 1899,
    // 1870, 1861, 1851, 1850.
    clickHeading(2);
    EXPECT_EQ(shownTitles(), (QStringList{u"Funeral"_s, u"Émile's wedding"_s}));
    QTest::keyClick(bar().FindEd, Qt::Key_Escape);
    EXPECT_EQ(titles(), (QStringList{u"Funeral"_s, u"Emigration"_s, u"Census"_s, u"Baptism"_s,
                                     u"Émile's wedding"_s}));
    EXPECT_EQ(shownTitles(), titles());
}

TEST_F(FindFilterTest, SavingAFilteredListWritesEveryEventInTheListsOrder)
{
    // Four events, two of them in Rouen, so the search below shows exactly two of the four.
    loadHistoryFile("parish.hst",
                    {{.title = "Baptism", .start = {.year = 1851}, .place = "Mainz"},
                     {.title = "Census", .start = {.year = 1861}, .place = "London"},
                     {.title = "Wedding", .start = {.year = 1850}, .place = "Rouen"},
                     {.title = "Funeral", .start = {.year = 1899}, .place = "Rouen"}});
    // The list is sorted by heading 2 before saving, so the saved order is the sorted one rather
    // than the order loaded.
    clickHeading(2);
    const QStringList order = titles();
    openFindBar();
    search(u"rouen"_s);
    ASSERT_EQ(shownTitles().size(), 2);
    const QString path = QString::fromStdString(folder.file("saved.hst"));
    // Queues the path as the answer to the Save As dialog that mnuSaveAs opens.
    platform.fileDialogAnswers.enqueue(path);
    triggerMenu("mnuSaveAs");
    QStringList saved;
    // Reads the saved file back, so the check covers what was actually written rather than what
    // the window shows.
    for (const FileEvent& event : readLibraryFile(library, path.toStdString()))
        saved.append(QString::fromStdString(event.title));
    EXPECT_EQ(saved, order);
    EXPECT_EQ(shownTitles().size(), 2) << "saving leaves the filter as it was";
}

} // namespace
