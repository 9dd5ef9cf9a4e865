/*
 * Tests the event list model's row order and row handling. Text columns sort by the current
 * locale's case-insensitive collation, and the hidden key column sorts by start date. Ties keep
 * their input order in both directions, persistent indexes and row ids follow their rows, and bad
 * positions, columns, orders and blocks are refused. Most tests fill the fixture's list through
 * appendTitles, where each row's place records its input index, so the Place column shows where
 * each row went. The EventListModelOrder tests build their own lists and check each sort against a
 * reference stable sort. They run it after random texts, random edits through ListUndo, and ranks
 * made in the background.
 */
#include "document_fixture.h"
#include "list_undo.h"
#include "scoped_locale.h"

#include <QCollator>
#include <QPersistentModelIndex>
#include <QTest>
#include <algorithm>
#include <numeric>
#include <random>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

class EventListModelTest : public DocumentTest
{
protected:
    // Each event's place is its index in titles, taken from events.size() before the push: titles
    // {c, a, b} get places 0, 1, 2. The Place column then shows which input row ended up where.
    void appendTitles(const QStringList& titles)
    {
        std::vector<TypedEvent> events;
        for (const QString& title : titles)
            events.push_back({.title = title, .place = QString::number(events.size())});
        appendEvents(events);
    }

    // Column and direction are set before sorting is switched on; a later test shows that setting
    // them alone leaves the rows where they stand.
    void sortBy(int subItem, Qt::SortOrder order)
    {
        list.setSortColumn(subItem);
        list.setSortOrder(order);
        list.switchSortingOn();
    }
};

TEST_F(EventListModelTest, SortsTextColumnsInTheLocalesOrderIgnoringLetterCase)
{
    appendTitles({u"Zebra"_s, u"école"_s, u"apple"_s, u"Eagle"_s, u"Banana"_s});
    sortBy(SubItem::Title, Qt::AscendingOrder);
    EXPECT_EQ(column(SubItem::Title),
              (QStringList{u"apple"_s, u"Banana"_s, u"Eagle"_s, u"école"_s, u"Zebra"_s}));
    // Turning the direction alone re-sorts, reversing this list since no two titles tie.
    list.setSortOrder(Qt::DescendingOrder);
    EXPECT_EQ(column(SubItem::Title),
              (QStringList{u"Zebra"_s, u"école"_s, u"Eagle"_s, u"Banana"_s, u"apple"_s}));
}

TEST_F(EventListModelTest, TheOrderOfLettersIsTheLocalesOfTheMoment)
{
    appendTitles({u"Zeder"_s, u"Öl"_s, u"Ofen"_s});
    {
        const ScopedLocale german(u"de_DE"_s);
        sortBy(SubItem::Title, Qt::AscendingOrder);
        EXPECT_EQ(column(SubItem::Title), (QStringList{u"Ofen"_s, u"Öl"_s, u"Zeder"_s}));
    }
    const ScopedLocale swedish(u"sv_SE"_s);
    // Setting the direction twice forces a sort under the locale now in force. In German Ö sorts
    // with O, so Öl follows Ofen; in Swedish Öl follows Zeder, so the collation is taken at sort
    // time, not kept from the first sort.
    list.setSortOrder(Qt::DescendingOrder);
    list.setSortOrder(Qt::AscendingOrder);
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"Ofen"_s, u"Zeder"_s, u"Öl"_s}));
}

TEST_F(EventListModelTest, RowsThatCompareEqualKeepTheirOrderInBothDirections)
{
    appendTitles({u"b"_s, u"a"_s, u"B"_s, u"A"_s, u"a"_s});
    sortBy(SubItem::Title, Qt::AscendingOrder);
    // The ties are equal regardless of case: a, A, a (inputs 1, 3, 4) and b, B (inputs 0, 2). Each
    // group keeps its input order.
    EXPECT_EQ(column(SubItem::Place), (QStringList{u"1"_s, u"3"_s, u"4"_s, u"0"_s, u"2"_s}));
    list.setSortOrder(Qt::DescendingOrder);
    // Descending reverses the groups but not the order within a tie: b, B (0, 2) come before a, A,
    // a (1, 3, 4).
    EXPECT_EQ(column(SubItem::Place), (QStringList{u"0"_s, u"2"_s, u"1"_s, u"3"_s, u"4"_s}));
}

TEST_F(EventListModelTest, TheHiddenKeyColumnOrdersByStartDate)
{
    appendEvents({{.title = u"year"_s, .startDate = u"1850"_s},
                  {.title = u"undated"_s, .startDate = u""_s},
                  {.title = u"day"_s, .startDate = u"15 Jun 1850"_s},
                  {.title = u"month"_s, .startDate = u"Jun 1850"_s},
                  {.title = u"short number"_s, .startDate = u"850"_s},
                  {.title = u"two digits"_s, .startDate = u"50"_s},
                  {.title = u"no year"_s, .startDate = u"15 Mar"_s},
                  {.title = u"earlier day"_s, .startDate = u"12/1/1849"_s}});
    // Going by the keys the date tests show, the year-0 date sorts first, then two- and
    // three-digit years, then 1849. For 1850, the year alone comes before the month and the month
    // before the day, because missing parts are zeros. The undated event comes last, since its key
    // is all nines.
    const QStringList ascending = {u"no year"_s,     u"two digits"_s, u"short number"_s,
                                   u"earlier day"_s, u"year"_s,       u"month"_s,
                                   u"day"_s,         u"undated"_s};
    sortBy(SubItem::SortKey, Qt::AscendingOrder);
    EXPECT_EQ(column(SubItem::Title), ascending);
    list.setSortOrder(Qt::DescendingOrder);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(column(SubItem::Title), descending);
    // The shown text orders differently: the key, not the text, is the start date's order.
    list.setSortColumn(SubItem::StartDate);
    list.setSortOrder(Qt::AscendingOrder);
    // By shown text the undated event's empty text comes first, where the key put it last.
    EXPECT_EQ(column(SubItem::Title).first(2), (QStringList{u"undated"_s, u"earlier day"_s}));
}

TEST_F(EventListModelTest, SortingFollowsColumnAndDirectionOnlyOnceSwitchedOn)
{
    appendTitles({u"c"_s, u"a"_s, u"b"_s});
    list.setSortColumn(SubItem::Title);
    list.setSortOrder(Qt::DescendingOrder);
    // Until switchSortingOn, the input order c, a, b stands although a column and a direction are
    // set.
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"c"_s, u"a"_s, u"b"_s}));

    list.switchSortingOn();
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    list.setSortColumn(SubItem::Place);
    // Once sorting is on, a new column applies at once: places descending are 2, 1, 0, which gives
    // b, a, c.
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
    // The two columns that hold nothing leave the order as it is.
    list.setSortColumn(6);
    list.setSortOrder(Qt::AscendingOrder);
    // Even a change of direction does not reverse b, a, c, so no sort runs for such a column.
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
}

TEST_F(EventListModelTest, PersistentIndexesFollowTheirRowsThroughASort)
{
    appendTitles({u"c"_s, u"a"_s, u"b"_s, u"d"_s});
    // Zero-based rows 1 and 3 of c, a, b, d: event a in the Place column and event d in the Title
    // column.
    const QPersistentModelIndex eventA = list.index(1, SubItem::Place);
    const QPersistentModelIndex eventD = list.index(3, SubItem::Title);
    int layoutChanges = 0;
    QObject::connect(&list, &QAbstractItemModel::layoutChanged,
                     [&layoutChanges] { ++layoutChanges; });

    sortBy(SubItem::Title, Qt::DescendingOrder);

    // The whole sort is announced as a single layoutChanged, and the persistent indexes move with
    // it. Descending d, c, b, a puts a at row 3 and d at row 0, each in its own column.
    EXPECT_EQ(layoutChanges, 1);
    EXPECT_EQ(eventA.row(), 3);
    EXPECT_EQ(eventA.column(), SubItem::Place);
    EXPECT_EQ(eventA.data().toString(), u"1"_s);
    EXPECT_EQ(eventD.row(), 0);
    EXPECT_EQ(eventD.data().toString(), u"d"_s);
}

TEST_F(EventListModelTest, PositionsAndColumnsThatHoldNothingAreRefused)
{
    appendTitles({u"only"_s});
    QList<QModelIndex> changes;
    QObject::connect(&list, &QAbstractItemModel::dataChanged,
                     [&changes](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                         changes.append(topLeft);
                         changes.append(bottomRight);
                     });
    const std::pair<int, int> refused[] = {
        {0, SubItem::Title}, {2, SubItem::Title}, {-1, SubItem::Place}, {1, 7}, {1, 9}};
    for (const auto& [position, subItem] : refused) {
        EXPECT_FALSE(list.setSubItem(position, subItem, u"x"_s)) << position << ' ' << subItem;
        EXPECT_EQ(list.subItem(position, subItem), u""_s);
    }
    // A refused set emits no dataChanged.
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_FALSE(list.removeRowAt(2));
    EXPECT_EQ(list.count(), 1);

    EXPECT_TRUE(list.setSubItem(1, SubItem::Place, u"York"_s));
    // An accepted set emits dataChanged for that one cell, with one-based position 1 becoming
    // model row 0.
    EXPECT_EQ(changes,
              (QList<QModelIndex>{list.index(0, SubItem::Place), list.index(0, SubItem::Place)}));
    EXPECT_EQ(list.data(list.index(0, SubItem::Place)), QVariant(u"York"_s));
}

// Each row keeps its identity through sorting, and a row put back under its identity is found
// by it again; identities are never given twice.
TEST_F(EventListModelTest, RowsKeepTheirIdentityThroughSortsAndRemovals)
{
    appendTitles({u"c"_s, u"a"_s, u"b"_s});
    // rowOrder lists each row's id from top to bottom; the ids must be distinct and none may be
    // kNoRow.
    const std::vector<EventListModel::RowId> loaded = list.rowOrder();
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(std::set(loaded.begin(), loaded.end()).size(), 3u);
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), EventListModel::kNoRow), 0);

    sortBy(SubItem::Title, Qt::AscendingOrder);
    // Ids move with their rows: a, b, c carry loaded[1], loaded[2], loaded[0].
    EXPECT_EQ(list.rowOrder(), (std::vector{loaded[1], loaded[2], loaded[0]}));
    EXPECT_EQ(list.positionOfRow(loaded[0]), 3);

    // A copy is taken before removal so that the same event can be put back; a removed id gives
    // position -1.
    const HistoryEvent taken = list.eventAt(1);
    ASSERT_TRUE(list.removeRowAt(1));
    EXPECT_EQ(list.positionOfRow(loaded[1]), -1);
    // Inserting at position 2 with the old id puts a between b and c, and the id finds that row
    // again.
    list.insertEvents(2, {taken}, {loaded[1]});
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
    EXPECT_EQ(list.positionOfRow(loaded[1]), 2);

    // New ids differ from every id handed out before, including loaded[1], which is back in the
    // list, and from each other.
    const std::vector<EventListModel::RowId> fresh = list.newRowIds(2);
    for (const EventListModel::RowId id : fresh)
        EXPECT_EQ(std::count(loaded.begin(), loaded.end(), id), 0);
    EXPECT_NE(fresh[0], fresh[1]);
    EXPECT_EQ(list.positionOfRow(EventListModel::kNoRow), -1);
}

TEST_F(EventListModelTest, AnOrderOfTheRowsIsRestoredOnlyWhenItNamesEachRowOnce)
{
    appendTitles({u"a"_s, u"b"_s, u"c"_s});
    const std::vector<EventListModel::RowId> ids = list.rowOrder();
    const QPersistentModelIndex eventA = list.index(0, SubItem::Place);
    // The refused orders are: too few ids, a repeated id, one id too many, and an id not in the
    // list. Each must leave the order untouched.
    const std::vector<EventListModel::RowId> refused[] = {
        {ids[0], ids[1]},
        {ids[0], ids[1], ids[1]},
        {ids[0], ids[1], ids[2], ids[2]},
        {ids[0], ids[1], ids[2] + 100},
    };
    for (const auto& order : refused) {
        EXPECT_FALSE(list.restoreRowOrder(order));
        EXPECT_EQ(list.rowOrder(), ids);
    }
    // A permutation naming each row once is accepted, and the persistent index of a follows it to
    // row 1.
    EXPECT_TRUE(list.restoreRowOrder({ids[2], ids[0], ids[1]}));
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"c"_s, u"a"_s, u"b"_s}));
    EXPECT_EQ(eventA.row(), 1);
}

// A moved row keeps its identity and its persistent indexes, in either direction; the other
// rows keep their order.
TEST_F(EventListModelTest, MovingARowKeepsTheOthersInOrder)
{
    // from and to are one-based positions; titles is the order expected after the move.
    const struct
    {
        int from, to;
        QStringList titles;
    } moves[] = {
        {1, 4, {u"b"_s, u"c"_s, u"d"_s, u"a"_s}}, {4, 1, {u"d"_s, u"a"_s, u"b"_s, u"c"_s}},
        {2, 3, {u"a"_s, u"c"_s, u"b"_s, u"d"_s}}, {3, 2, {u"a"_s, u"c"_s, u"b"_s, u"d"_s}},
        {2, 2, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}}, {2, 5, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
    };
    // Each move starts from a fresh a, b, c, d, and the moved row lands at the target. So 2 to 3
    // and 3 to 2 both give a, c, b, d. Moving to 5, past the last row, changes nothing.
    for (const auto& move : moves) {
        list.removeAllRows();
        appendTitles({u"a"_s, u"b"_s, u"c"_s, u"d"_s});
        const EventListModel::RowId moved = list.rowId(move.from);
        const QPersistentModelIndex index = list.index(move.from - 1, SubItem::Title);
        list.moveEvent(move.from, move.to);
        EXPECT_EQ(column(SubItem::Title), move.titles) << move.from << " to " << move.to;
        // The id and the persistent index are checked only where the target is a valid position,
        // since nothing moved for 2 to 5.
        if (list.isValidPosition(move.to)) {
            EXPECT_EQ(list.positionOfRow(moved), move.to);
            EXPECT_EQ(index.row(), move.to - 1);
        }
    }
}

TEST_F(EventListModelTest, RowsAreRemovedAsABlockOnlyWhenAllOfThemExist)
{
    appendTitles({u"a"_s, u"b"_s, u"c"_s, u"d"_s});
    // Refused: position 0; a block from 4 running past the end; a count of 0; a start past the
    // end. None of them removes a row.
    for (const auto& [position, count] : {std::pair{0, 1}, {4, 2}, {2, 0}, {5, 1}})
        EXPECT_FALSE(list.removeEvents(position, count)) << position << ", " << count;
    EXPECT_EQ(list.count(), 4);
    // Two rows from position 2 are b and c.
    EXPECT_TRUE(list.removeEvents(2, 2));
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"a"_s, u"d"_s}));
}

TEST_F(EventListModelTest, AChangeOfTheRowsIsSeenByTheNextTurnOfDirection)
{
    appendTitles({u"b"_s, u"d"_s, u"c"_s});
    sortBy(SubItem::Title, Qt::AscendingOrder);
    // The first row after sorting, b, gets the title e.
    HistoryEvent changed = list.eventAt(1);
    changed.setText(HistoryEvent::Title, u"e"_s);
    list.replaceEvent(1, changed);
    // The next change of direction sees the new text: descending gives e, d, c.
    list.setSortOrder(Qt::DescendingOrder);
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"e"_s, u"d"_s, u"c"_s}));
    appendTitles({u"a"_s});
    // Position 2 holds d whether or not the append re-sorted, so d is removed, and the ascending
    // sort includes the appended a.
    list.removeRowAt(2);
    list.setSortOrder(Qt::AscendingOrder);
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"a"_s, u"c"_s, u"e"_s}));
}

// Random texts that often tie, differ only in letter case or accents, or share a beginning.
QStringList randomTexts(std::size_t count, const QStringList& pieces, std::mt19937& random)
{
    QStringList texts;
    const auto below = [&random](std::size_t bound) {
        return static_cast<qsizetype>(random() % bound);
    };
    // One time in five, a whole earlier text is repeated, which gives exact ties. Otherwise, half
    // the time a new text starts from up to 7 leading characters of an earlier one. Then below(5)
    // sets how many pieces follow: 1 to 5, since the loop counts down to 0 inclusive.
    while (static_cast<std::size_t>(texts.size()) < count) {
        if (!texts.isEmpty() && below(5) == 0) {
            texts.append(texts[below(static_cast<std::size_t>(texts.size()))]);
            continue;
        }
        QString text = texts.isEmpty() || below(2) == 0
                           ? QString()
                           : texts[below(static_cast<std::size_t>(texts.size()))].left(below(8));
        for (qsizetype piece = below(5); piece >= 0; --piece)
            text += pieces[below(static_cast<std::size_t>(pieces.size()))];
        texts.append(text);
    }
    return texts;
}

// The rows' order after a sort, by the number each row was given in its source column.
std::vector<int> orderAfterSort(std::vector<HistoryEvent> rows, int sortColumn,
                                Qt::SortOrder direction)
{
    // The function builds its own list and sorts it at once through sortBy. Each row's Source
    // field holds its input index, so the result is the permutation the sort chose.
    EventListModel list;
    list.appendEvents(std::move(rows));
    list.sortBy(sortColumn, direction);
    std::vector<int> order;
    for (const HistoryEvent& row : list.events())
        order.push_back(row.field(HistoryEvent::Source).toInt());
    return order;
}

std::vector<int> orderAfterSort(const QStringList& titles, Qt::SortOrder direction)
{
    std::vector<HistoryEvent> rows;
    for (qsizetype row = 0; row < titles.size(); ++row) {
        const QString number = QString::number(row);
        // The row number goes into the text that the other overload reads back as the Source
        // field.
        rows.emplace_back(HistoryEvent::Texts{titles[row], {}, {}, number, {}});
    }
    return orderAfterSort(std::move(rows), SubItem::Title, direction);
}

template <typename Less>
std::vector<int> stableOrderOf(qsizetype size, Qt::SortOrder direction, Less less)
{
    // The reference order stable-sorts the indexes 0 to size-1, swapping the arguments for
    // descending. Ties therefore keep input order in both directions instead of being reversed, as
    // the model's sort does.
    std::vector<int> order(static_cast<std::size_t>(size));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return direction == Qt::AscendingOrder ? less(a, b) : less(b, a);
    });
    return order;
}

constexpr std::size_t kOrderRows = 20'000;
constexpr Qt::SortOrder kDirections[] = {Qt::AscendingOrder, Qt::DescendingOrder};

TEST(EventListModelOrder, TextColumnsFollowTheCollatorAndAStableSortInEveryLocale)
{
    const QStringList pieces{u"a"_s, u"A"_s,          u"b"_s,    u"e"_s,   u"E"_s, u"é"_s,
                             u"É"_s, u"ä"_s,          u"Ä"_s,    u"å"_s,   u"o"_s, u"ö"_s,
                             u"Ö"_s, u"ss"_s,         u"ß"_s,    u"z"_s,   u"y"_s, u"ü"_s,
                             u"æ"_s, u" "_s,          u"-"_s,    u"'"_s,   u"1"_s, u"10"_s,
                             u"2"_s, u"Battle of "_s, u"St. "_s, u"\r\n"_s};
    // A fixed seed gives the same texts on every run.
    std::mt19937 random(14);
    const QStringList texts = randomTexts(kOrderRows, pieces, random);
    for (const QString& localeName : {u"C"_s, u"en_US"_s, u"de_DE"_s, u"sv_SE"_s}) {
        const ScopedLocale locale(localeName);
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // The collator's sort keys, by which the list has always sorted: in the C locale they
        // order some texts otherwise than its compare() does.
        std::vector<QCollatorSortKey> keys;
        for (const QString& text : texts)
            keys.push_back(collator.sortKey(text));
        for (const Qt::SortOrder direction : kDirections) {
            const auto expected = stableOrderOf(texts.size(), direction, [&](int a, int b) {
                return keys[a].compare(keys[b]) < 0;
            });
            // Comparing with == inside EXPECT_TRUE reports only the locale and direction on
            // failure, not two 20,000-element vectors.
            EXPECT_TRUE(orderAfterSort(texts, direction) == expected)
                << localeName.toStdString() << ' ' << direction;
        }
    }
}

// Random start dates of every form a file holds, many of them equal or sharing a key.
std::vector<EventDate> randomStartDates(std::size_t count, std::mt19937& random)
{
    // The years sit at both sides of the digit-count steps (99/100, 999/1000, 9999/10000), and 0,
    // 1 or 2 is added to each. Month 0 means no month and forces no day. A day of 0 means no day,
    // and the highest day, 28, fits every month.
    const int years[] = {0, 1, 44, 98, 99, 100, 850, 999, 1000, 1850, 9998, 9999, 10000, 123456};
    std::vector<EventDate> dates;
    while (dates.size() < count) {
        const int year = years[random() % std::size(years)] + static_cast<int>(random() % 3);
        const int month = static_cast<int>(random() % 13);
        const int day = month == 0 ? 0 : static_cast<int>(random() % 29);
        dates.push_back(EventDate::fromStored({}, year, month, day));
    }
    return dates;
}

TEST(EventListModelOrder, TheHiddenKeyColumnFollowsItsCharactersAndAStableSort)
{
    std::mt19937 random(1850);
    const std::vector<EventDate> dates = randomStartDates(kOrderRows, random);
    // The keys are compared as plain QString, by code units, so the expected order is the same in
    // every locale. Running in C and sv_SE shows this column does not follow the collator.
    QStringList keys;
    for (const EventDate& date : dates)
        keys.append(date.sortKey());
    for (const QString& localeName : {u"C"_s, u"sv_SE"_s}) {
        const ScopedLocale locale(localeName);
        for (const Qt::SortOrder direction : kDirections) {
            std::vector<HistoryEvent> rows;
            for (std::size_t row = 0; row < dates.size(); ++row) {
                const QString number = QString::number(row);
                rows.emplace_back(HistoryEvent::Texts{u"", u"", u"", number, u""}, dates[row]);
            }
            const auto expected = stableOrderOf(keys.size(), direction,
                                                [&](int a, int b) { return keys[a] < keys[b]; });
            EXPECT_TRUE(orderAfterSort(std::move(rows), SubItem::SortKey, direction) == expected)
                << localeName.toStdString() << ' ' << direction;
        }
    }
}

// The list's order after sorting by a column, against a full sort of its rows as they stood:
// the collator's sort keys (the start-date key's characters), ties in the order they stood.
testing::AssertionResult sortsAsAFullSort(EventListModel& list, int column, Qt::SortOrder direction)
{
    // The ids from before the sort tie each expected input index to the row that must land there.
    const std::vector<EventListModel::RowId> before = list.rowOrder();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    QStringList dateKeys;
    for (int position = 1; position <= list.count(); ++position) {
        const QString text = list.subItem(position, column);
        // The key column is compared by its characters, and all other columns by case-insensitive
        // collator keys, as the list sorts them.
        if (column == SubItem::SortKey)
            dateKeys.append(text);
        else
            keys.push_back(collator.sortKey(text));
    }
    const std::vector<int> expected =
        stableOrderOf(list.count(), direction, [&](int a, int b) {
            return column == SubItem::SortKey ? dateKeys[a] < dateKeys[b]
                                              : keys[a].compare(keys[b]) < 0;
        });
    list.sortBy(column, direction);
    // Only the first differing position is reported, one-based.
    for (std::size_t at = 0; at < expected.size(); ++at) {
        if (list.rowOrder()[at] != before[expected[at]])
            return testing::AssertionFailure()
                   << "row " << at + 1 << " of " << expected.size() << " differs";
    }
    return testing::AssertionSuccess();
}

constexpr int kSortableColumns[] = {SubItem::Title, SubItem::Place, SubItem::Notes,
                                    SubItem::Source, SubItem::SortKey};

// An event of random texts that often tie or differ only in letter case or accents, and a date
// of every form.
EventEntry randomEntry(std::mt19937& random)
{
    const QStringList pieces{u"a"_s, u"A"_s, u"é"_s, u"É"_s, u"ö"_s, u"ss"_s, u"ß"_s,
                             u"z"_s, u" "_s, u"-"_s, u"1"_s, u"10"_s, u"St. "_s};
    const QString dates[] = {u"1850"_s, u"Jun 1850"_s, u"15 Jun 1850"_s, u"1066"_s,
                             u"2 Sep 1666"_s};
    const QStringList texts = randomTexts(4, pieces, random);
    // The title always ends in x, so it is never empty. The start date is one of five typed forms,
    // and the other three texts are random.
    return TypedEvent{texts[0] + u'x', dates[random() % std::size(dates)], u""_s, texts[1],
                      texts[2], texts[3]};
}

std::vector<HistoryEvent> randomEvents(int count, std::mt19937& random)
{
    std::vector<HistoryEvent> events;
    for (int row = 0; row < count; ++row)
        events.push_back(StoredEvent({}, randomEntry(random)));
    return events;
}

// The ranks made once and kept current through every kind of change give the order a full sort
// gives: random accepts, adds, deletes, undos, redos and heading clicks, each followed by a sort
// by a random column in a random direction.
TEST(EventListModelOrder, KeptRanksSortAsAFullSortAfterEveryKindOfChange)
{
    for (const QString& localeName : {u"C"_s, u"de_DE"_s}) {
        const ScopedLocale locale(localeName);
        // The seed is reset for each locale, so both locales run the same sequence of changes.
        std::mt19937 random(1066);
        const auto below = [&random](std::size_t bound) {
            return static_cast<int>(random() % bound);
        };
        EventListModel list;
        // ListUndo works on this list, and edits, deletes, undo and redo go through it.
        ListUndo steps(list);
        list.appendEvents(randomEvents(300, random));
        for (int step = 0; step < 300; ++step) {
            SCOPED_TRACE(testing::Message() << localeName.toStdString() << ", step " << step);
            // The six outcomes are: edit an existing position (1 to count), add at -1, delete,
            // undo, redo, or sort. The default covers value 5.
            switch (below(6)) {
            case 0:
                steps.acceptEdit(1 + below(static_cast<std::size_t>(list.count())),
                                 randomEntry(random));
                break;
            case 1:
                steps.acceptEdit(-1, randomEntry(random));
                break;
            case 2:
                steps.deleteEvent(1 + below(static_cast<std::size_t>(list.count())));
                break;
            case 3:
                steps.undo();
                break;
            case 4:
                steps.redo();
                break;
            default:
                list.sortBy(kSortableColumns[below(std::size(kSortableColumns))],
                            kDirections[below(2)]);
                break;
            }
            // After every step the list is sorted once more by a random column and direction. The
            // result is compared with a full sort of its order just before.
            ASSERT_TRUE(sortsAsAFullSort(list, kSortableColumns[below(std::size(kSortableColumns))],
                                         kDirections[below(2)]));
        }
    }
}

// A long list has its ranks made on another thread once it is filled; a change of it meanwhile
// leaves them unused. Either way each column sorts as a full sort does.
TEST(EventListModelOrder, RanksMadeInTheBackgroundSortAsAFullSort)
{
    const ScopedLocale locale(u"de_DE"_s);
    std::mt19937 random(1666);
    for (const bool changedMeanwhile : {false, true}) {
        SCOPED_TRACE(changedMeanwhile ? "changed meanwhile" : "unchanged");
        EventListModel list;
        // 3000 rows fill the list at once, after which its ranks are made on another thread.
        list.appendEvents(randomEvents(3000, random));
        if (changedMeanwhile)
            list.replaceEvent(1500, StoredEvent({}, randomEntry(random)));
        // qWait runs the event loop for 500 ms, giving the background work time to finish and
        // report back before any sort.
        QTest::qWait(500);
        for (const int column : kSortableColumns) {
            for (const Qt::SortOrder direction : kDirections)
                EXPECT_TRUE(sortsAsAFullSort(list, column, direction)) << column;
        }
    }
}

} // namespace
