#include "document_fixture.h"
#include "scoped_locale.h"

#include <QPersistentModelIndex>
#include <algorithm>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

class EventListModelTest : public DocumentTest
{
protected:
    void appendTitles(const QStringList& titles)
    {
        std::vector<TypedEvent> events;
        for (const QString& title : titles)
            events.push_back({.title = title, .place = QString::number(events.size())});
        appendEvents(events);
    }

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
    list.setSortOrder(Qt::DescendingOrder);
    list.setSortOrder(Qt::AscendingOrder);
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"Ofen"_s, u"Zeder"_s, u"Öl"_s}));
}

TEST_F(EventListModelTest, RowsThatCompareEqualKeepTheirOrderInBothDirections)
{
    appendTitles({u"b"_s, u"a"_s, u"B"_s, u"A"_s, u"a"_s});
    sortBy(SubItem::Title, Qt::AscendingOrder);
    EXPECT_EQ(column(SubItem::Place), (QStringList{u"1"_s, u"3"_s, u"4"_s, u"0"_s, u"2"_s}));
    list.setSortOrder(Qt::DescendingOrder);
    EXPECT_EQ(column(SubItem::Place), (QStringList{u"0"_s, u"2"_s, u"1"_s, u"3"_s, u"4"_s}));
}

TEST_F(EventListModelTest, TheHiddenKeyColumnOrdersByStartDate)
{
    appendEvents({{.title = u"year"_s, .startDate = u"1850"_s},
                  {.title = u"undated"_s, .startDate = u""_s},
                  {.title = u"day"_s, .startDate = u"15 Jun 1850"_s},
                  {.title = u"month"_s, .startDate = u"Jan 1850"_s},
                  {.title = u"short number"_s, .startDate = u"850"_s},
                  {.title = u"negative"_s, .startDate = u"-5"_s},
                  {.title = u"earlier day"_s, .startDate = u"12/1/1849"_s}});
    const QStringList ascending = {u"negative"_s, u"short number"_s, u"earlier day"_s, u"year"_s,
                                   u"month"_s,    u"day"_s,          u"undated"_s};
    sortBy(SubItem::SortKey, Qt::AscendingOrder);
    EXPECT_EQ(column(SubItem::Title), ascending);
    list.setSortOrder(Qt::DescendingOrder);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(column(SubItem::Title), descending);
    // The shown text orders differently: the key, not the text, is the start date's order.
    list.setSortColumn(SubItem::StartDate);
    list.setSortOrder(Qt::AscendingOrder);
    EXPECT_EQ(column(SubItem::Title).first(2), (QStringList{u"undated"_s, u"negative"_s}));
}

TEST_F(EventListModelTest, SortingFollowsColumnAndDirectionOnlyOnceSwitchedOn)
{
    appendTitles({u"c"_s, u"a"_s, u"b"_s});
    list.setSortColumn(SubItem::Title);
    list.setSortOrder(Qt::DescendingOrder);
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"c"_s, u"a"_s, u"b"_s}));

    list.switchSortingOn();
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    list.setSortColumn(SubItem::Place);
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
    // The two columns that hold nothing leave the order as it is.
    list.setSortColumn(6);
    list.setSortOrder(Qt::AscendingOrder);
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
}

TEST_F(EventListModelTest, PersistentIndexesFollowTheirRowsThroughASort)
{
    appendTitles({u"c"_s, u"a"_s, u"b"_s, u"d"_s});
    const QPersistentModelIndex eventA = list.index(1, SubItem::Place);
    const QPersistentModelIndex eventD = list.index(3, SubItem::Title);
    int layoutChanges = 0;
    QObject::connect(&list, &QAbstractItemModel::layoutChanged,
                     [&layoutChanges] { ++layoutChanges; });

    sortBy(SubItem::Title, Qt::DescendingOrder);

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
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_FALSE(list.removeRowAt(2));
    EXPECT_EQ(list.count(), 1);

    EXPECT_TRUE(list.setSubItem(1, SubItem::Place, u"York"_s));
    EXPECT_EQ(changes,
              (QList<QModelIndex>{list.index(0, SubItem::Place), list.index(0, SubItem::Place)}));
    EXPECT_EQ(list.data(list.index(0, SubItem::Place)), QVariant(u"York"_s));
}

// Each row keeps its identity through sorting, and a row put back under its identity is found
// by it again; identities are never given twice.
TEST_F(EventListModelTest, RowsKeepTheirIdentityThroughSortsAndRemovals)
{
    appendTitles({u"c"_s, u"a"_s, u"b"_s});
    const std::vector<EventListModel::RowId> loaded = list.rowOrder();
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(std::set(loaded.begin(), loaded.end()).size(), 3u);
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), EventListModel::kNoRow), 0);

    sortBy(SubItem::Title, Qt::AscendingOrder);
    EXPECT_EQ(list.rowOrder(), (std::vector{loaded[1], loaded[2], loaded[0]}));
    EXPECT_EQ(list.positionOfRow(loaded[0]), 3);

    const HistoryEvent taken = list.eventAt(1);
    ASSERT_TRUE(list.removeRowAt(1));
    EXPECT_EQ(list.positionOfRow(loaded[1]), -1);
    list.insertEvents(2, {taken}, {loaded[1]});
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
    EXPECT_EQ(list.positionOfRow(loaded[1]), 2);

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
    EXPECT_TRUE(list.restoreRowOrder({ids[2], ids[0], ids[1]}));
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"c"_s, u"a"_s, u"b"_s}));
    EXPECT_EQ(eventA.row(), 1);
}

// A moved row keeps its identity and its persistent indexes, in either direction; the other
// rows keep their order.
TEST_F(EventListModelTest, MovingARowKeepsTheOthersInOrder)
{
    const struct
    {
        int from, to;
        QStringList titles;
    } moves[] = {
        {1, 4, {u"b"_s, u"c"_s, u"d"_s, u"a"_s}}, {4, 1, {u"d"_s, u"a"_s, u"b"_s, u"c"_s}},
        {2, 3, {u"a"_s, u"c"_s, u"b"_s, u"d"_s}}, {3, 2, {u"a"_s, u"c"_s, u"b"_s, u"d"_s}},
        {2, 2, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}}, {2, 5, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
    };
    for (const auto& move : moves) {
        list.removeAllRows();
        appendTitles({u"a"_s, u"b"_s, u"c"_s, u"d"_s});
        const EventListModel::RowId moved = list.rowId(move.from);
        const QPersistentModelIndex index = list.index(move.from - 1, SubItem::Title);
        list.moveEvent(move.from, move.to);
        EXPECT_EQ(column(SubItem::Title), move.titles) << move.from << " to " << move.to;
        if (list.isValidPosition(move.to)) {
            EXPECT_EQ(list.positionOfRow(moved), move.to);
            EXPECT_EQ(index.row(), move.to - 1);
        }
    }
}

TEST_F(EventListModelTest, RowsAreRemovedAsABlockOnlyWhenAllOfThemExist)
{
    appendTitles({u"a"_s, u"b"_s, u"c"_s, u"d"_s});
    for (const auto& [position, count] : {std::pair{0, 1}, {4, 2}, {2, 0}, {5, 1}})
        EXPECT_FALSE(list.removeEvents(position, count)) << position << ", " << count;
    EXPECT_EQ(list.count(), 4);
    EXPECT_TRUE(list.removeEvents(2, 2));
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"a"_s, u"d"_s}));
}

} // namespace
