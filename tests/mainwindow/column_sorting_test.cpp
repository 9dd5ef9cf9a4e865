/*
 * Tests that clicks on the list's headings sort the events, turn the order on a repeated click,
 * and put an image on the clicked heading only. Heading numbers differ from the list columns they
 * sort, some headings sort nothing, and the start date heading orders by date value rather than
 * text. Further checks follow an edited event to its new row, re-sort an accepted edit, and
 * confirm that Save As writes the events in the list's order.
 */
#include "form_fixture.h"
#include "sample_events.h"

#include <QLineEdit>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Image values expected on the sorted heading for each order; every other heading must carry 0.
constexpr int kDescending = 5;
constexpr int kAscending = 6;

// Titles of the four sample events, in the order the tests expect them.
const QString kArmistice = u"Armistice"_s;
const QString kHastings = u"Battle of Hastings"_s;
const QString kFire = u"Great Fire"_s;
const QString kMoon = u"Moon landing"_s;

class ColumnSortingTest : public FormTest
{
protected:
    void SetUp() override { openDocument(sampleEvents()); }

    // Only heading hClick carries an image, and the list shows it.
    void expectOnlyImage(int heading, int image)
    {
        // Headings are numbered 1 to 9 here while model sections start at 0, hence other - 1
        // below.
        EXPECT_EQ(form.sorting().hClick(), heading);
        for (int other = 1; other <= 9; ++other) {
            const int expected = other == heading ? image : 0;
            EXPECT_EQ(form.headings().headingImage(other), expected) << "heading " << other;
            const QVariant shown =
                form.ListView1->model()->headerData(other - 1, Qt::Horizontal, Qt::DecorationRole);
            // A valid DecorationRole value means the view is given an image for that heading.
            EXPECT_EQ(shown.isValid(), expected != 0) << "heading " << other;
        }
    }
};

// One heading click and what it should leave: the list column sorted on, its order, the image on
// the clicked heading and the resulting titles.
struct HeadingClick
{
    int heading;
    int sortColumn;
    Qt::SortOrder order;
    int image; // on the clicked heading
    QStringList titles;
};

TEST_F(ColumnSortingTest, EachHeadingSortsAscendingFirstAndAFurtherClickTurnsTheOrder)
{
    // Heading and column numbers differ: heading 4 sorts column 3, heading 5 column 4, heading 2
    // column 8, heading 6 column 5 and heading 1 column 0.
    const HeadingClick clicks[] = {
        {4, 3, Qt::AscendingOrder, kAscending, {kMoon, kHastings, kFire, kArmistice}},
        {4, 3, Qt::DescendingOrder, kDescending, {kArmistice, kFire, kHastings, kMoon}},
        {4, 3, Qt::AscendingOrder, kAscending, {kMoon, kHastings, kFire, kArmistice}},
        {4, 3, Qt::DescendingOrder, kDescending, {kArmistice, kFire, kHastings, kMoon}},
        // From a descending order, another heading sorts ascending.
        {5, 4, Qt::AscendingOrder, kAscending, {kMoon, kFire, kArmistice, kHastings}},
        {2, 8, Qt::AscendingOrder, kAscending, {kHastings, kFire, kArmistice, kMoon}},
        {2, 8, Qt::DescendingOrder, kDescending, {kMoon, kArmistice, kFire, kHastings}},
        {6, 5, Qt::AscendingOrder, kAscending, {kHastings, kFire, kMoon, kArmistice}},
        {1, 0, Qt::AscendingOrder, kAscending, {kArmistice, kHastings, kFire, kMoon}},
        {1, 0, Qt::DescendingOrder, kDescending, {kMoon, kFire, kHastings, kArmistice}},
    };
    int step = 0;
    for (const HeadingClick& click : clicks) {
        // Tags any failure with its click, e.g. "click 5 on heading 5".
        SCOPED_TRACE(testing::Message() << "click " << ++step << " on heading " << click.heading);
        clickHeading(click.heading);
        EXPECT_EQ(form.list().sortColumn(), click.sortColumn);
        EXPECT_EQ(form.list().sortOrder(), click.order);
        expectOnlyImage(click.heading, click.image);
        EXPECT_EQ(titles(), click.titles);
    }
    EXPECT_TRUE(platform.messages.isEmpty());
}

TEST_F(ColumnSortingTest, HeadingsThatDoNotSortChangeNothingNotEvenTheEditedEvent)
{
    // Sort by heading 4 first so there is an order and an image that the other clicks must keep.
    clickHeading(4);
    clickRow(2);
    const EditState before = editState();
    const QStringList order = titles();

    clickHeading(3); // End Date
    // Headings 7 to 9 are passed to the click handler directly.
    for (const int hidden : {7, 8, 9})
        form.sorting().ListView1_ColumnClick(hidden);

    // Still column 3, ascending, from the click on heading 4.
    EXPECT_EQ(form.list().sortColumn(), 3);
    EXPECT_EQ(form.list().sortOrder(), Qt::AscendingOrder);
    expectOnlyImage(4, kAscending);
    EXPECT_EQ(titles(), order);
    EXPECT_EQ(editState(), before);
}

TEST_F(ColumnSortingTest, TheStartDateHeadingSortsByTheDateNotByItsText)
{
    // As text, "1 Jan 1902" < "1901" < "3 Feb 1901", which would give Later, Year alone, Earlier;
    // by date the year alone comes first.
    openDocument({{.title = u"Later"_s, .startDate = u"1 Jan 1902"_s},
                  {.title = u"Earlier"_s, .startDate = u"3 Feb 1901"_s},
                  {.title = u"Year alone"_s, .startDate = u"1901"_s}});
    clickHeading(2);
    EXPECT_EQ(titles(), (QStringList{u"Year alone"_s, u"Earlier"_s, u"Later"_s}));
}

// Every form of date the editor shows, each event titled with its start date, in date order:
// a part left out comes before the parts given (1850, Jun 1850, 15 Jun 1850), a date without a
// year before every year, and an event without a start date last.
TEST_F(ColumnSortingTest, TheStartDateHeadingOrdersEveryFormOfDateInBothDirections)
{
    // A zero year, month or day is a part left out, so {0, 3, 0} is March with no year and {} has
    // no date at all.
    const std::pair<const char*, FileDate> inDateOrder[] = {
        {"Mar", {0, 3, 0}},
        {"15 Mar", {0, 3, 15}},
        {"1", {1}},
        {"Jan 1", {1, 1}},
        {"50", {50}},
        {"Jun 50", {50, 6}},
        {"15 Jun 50", {50, 6, 15}},
        {"99", {99}},
        {"1 Dec 99", {99, 12, 1}},
        {"100", {100}},
        {"Feb 100", {100, 2}},
        {"120", {120}},
        {"850", {850}},
        {"1066", {1066}},
        {"14 Oct 1066", {1066, 10, 14}},
        {"1850", {1850}},
        {"Jun 1850", {1850, 6}},
        {"15 Jun 1850", {1850, 6, 15}},
        {"3500", {3500}},
        {"9999", {9999}},
        {"31 Dec 9999", {9999, 12, 31}},
        {"12345", {12345}},
        {"1 Jan 12345", {12345, 1, 1}},
        {"(no date)", {}},
    };
    // Built together, so ascending holds the titles in the table's date order.
    std::vector<FileEvent> scrambled;
    QStringList ascending;
    for (const auto& [date, start] : inDateOrder) {
        scrambled.push_back({.title = date, .start = start});
        ascending.append(QLatin1StringView(date));
    }
    // With 24 entries, rotating by 7 puts "99" first; reversing the first 10 then starts the file
    // with "Jun 1850", and it ends with "15 Jun 50".
    std::rotate(scrambled.begin(), scrambled.begin() + 7, scrambled.end());
    std::reverse(scrambled.begin(), scrambled.begin() + 10);
    loadHistoryFile("dates.hst", scrambled);
    // Column 1 shows the start date as the editor writes it, which equals each title, except that
    // the undated event's column is empty.
    for (int position = 1; position <= form.list().count(); ++position) {
        const QString title = form.list().title(position);
        EXPECT_EQ(form.list().subItem(position, 1), title == u"(no date)" ? QString() : title);
    }
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());

    clickHeading(2);
    EXPECT_EQ(titles(), ascending);
    clickHeading(2);
    EXPECT_EQ(titles(), descending);

    // The same dates typed into the panel take the same places.
    clickHeading(2);
    // After the third click the list is ascending again, so each typed event must land right after
    // the loaded event with the same date.
    for (const char* typed : {"15 Mar", "50", "Jun 50", "12345", "1 Jan 12345", "Feb 100"}) {
        triggerMenu("mnuAddHistEvent");
        typeInto(form.panel().TitleEd, u"typed "_s + QLatin1StringView(typed));
        typeInto(form.panel().StartDateEd, QLatin1StringView(typed));
        clickAccept();
        const int at = titles().indexOf(u"typed "_s + QLatin1StringView(typed));
        // at > 0 also keeps the at - 1 index below in range.
        ASSERT_GT(at, 0) << typed;
        EXPECT_EQ(titles()[at - 1], QLatin1StringView(typed)) << "after the same date loaded";
    }

    // The file is saved in the list's order.
    const QString path = QString::fromStdString(folder.file("sorted.hst"));
    // The queued path answers the file dialog that Save As opens.
    platform.fileDialogAnswers.enqueue(path);
    triggerMenu("mnuSaveAs");
    QStringList saved;
    // Read back through the library to compare the stored order with the list.
    for (const FileEvent& event : readLibraryFile(library, path.toStdString()))
        saved.append(QString::fromStdString(event.title));
    EXPECT_EQ(saved, titles());
}

TEST_F(ColumnSortingTest, AnEmptyListSortsAndShowsItsTriangles)
{
    // An empty document still sorts and shows the heading images.
    openDocument();
    clickHeading(4);
    expectOnlyImage(4, kAscending);
    clickHeading(4);
    expectOnlyImage(4, kDescending);
    EXPECT_EQ(form.list().sortOrder(), Qt::DescendingOrder);
}

TEST_F(ColumnSortingTest, TheEditedEventIsFollowedToItsNewPlaceAndAcceptChangesIt)
{
    // Row 1 is Armistice; the typed place is not accepted before the sort.
    clickRow(1);
    typeInto(form.panel().PlaceEd, u", Oise"_s);
    clickHeading(4); // by place: Armistice (Rethondes) goes last

    // Sorted into another order, the list differs from its file.
    EXPECT_EQ(editState(), (EditState{4, EditModeChanging, false, true, kArmistice,
                                      u"Accept Changes"_s, u"Changing Event"_s}));
    EXPECT_EQ(selectedRow(), 4);
    EXPECT_EQ(form.panel().PlaceEd->text(), u"Rethondes, Oise"_s);

    // Accept stores the typed place into the event at its new row 4.
    clickAccept();
    EXPECT_EQ(titles(), (QStringList{kMoon, kHastings, kFire, kArmistice}));
    EXPECT_EQ(form.list().subItem(4, 3), u"Rethondes, Oise"_s);
}

TEST_F(ColumnSortingTest, AnAcceptedEditIsSortedByTheHeadingsColumn)
{
    clickHeading(2);
    clickRow(1); // Battle of Hastings, the earliest
    // Erased first so the box holds only the new date.
    eraseByKeyboard(form.panel().StartDateEd);
    typeInto(form.panel().StartDateEd, u"1 Jan 2000"_s);
    clickAccept();
    // At 2000 Battle of Hastings is now the latest date, so the re-sort moves it to the end.
    EXPECT_EQ(titles(), (QStringList{kFire, kArmistice, kMoon, kHastings}));
    expectOnlyImage(2, kAscending);
}

} // namespace
