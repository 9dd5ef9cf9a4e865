#include "document_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class StoreEditPanelTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        appendEvents({{.title = u"Early"_s, .startDate = u"1800"_s},
                      {.title = u"Late"_s, .startDate = u"2 Mar 1900"_s}});
        list.setSortColumn(SubItem::SortKey);
        state.FileChanged = false;
        state.DetailsSaved = false;
    }

    QStringList row(int position) const
    {
        QStringList texts;
        for (const int subItem : {0, 1, 2, 3, 4, 5, 8})
            texts.append(list.subItem(position, subItem));
        return texts;
    }
};

TEST_F(StoreEditPanelTest, ANewEventTakesItsSortedPlaceWithTheKeyOfItsStartDate)
{
    state.SelectedIndex = -1;
    const int position = StoreEditPanel(list, state,
                                        {u"Battle"_s, u"15 Jun 1850"_s, u"16 Jun 1850"_s, u"York"_s,
                                         u"first\r\nsecond"_s, u"Annals"_s});
    EXPECT_EQ(position, 2);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(row(2), (QStringList{u"Battle"_s, u"15 Jun 1850"_s, u"16 Jun 1850"_s, u"York"_s,
                                   u"first\r\nsecond"_s, u"Annals"_s, u"18500615"_s}));
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"Early"_s, u"Battle"_s, u"Late"_s}));
    EXPECT_TRUE(state.FileChanged);
    EXPECT_TRUE(state.DetailsSaved);
    EXPECT_EQ(state.SelectedIndex, -1);
}

TEST_F(StoreEditPanelTest, AChangedEventGetsTheSameKeyAsANewOneAndMovesToItsPlace)
{
    state.SelectedIndex = 1;
    const int position =
        StoreEditPanel(list, state, {u"Battle"_s, u"15 Jun 1950"_s, u""_s, u""_s, u""_s, u""_s});
    EXPECT_EQ(position, 2);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(row(2), (QStringList{u"Battle"_s, u"15 Jun 1950"_s, u""_s, u""_s, u""_s, u""_s,
                                   u"19500615"_s}));
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"Late"_s, u"Battle"_s}));
    EXPECT_TRUE(state.FileChanged);
    EXPECT_TRUE(state.DetailsSaved);
}

// A file keeps no outer blanks of any text, so the list keeps none either; tabs and line
// breaks are content.
TEST_F(StoreEditPanelTest, EveryTextLosesItsOuterBlanks)
{
    const std::pair<QString, QString> titles[] = {
        {u"  Word  "_s, u"Word"_s},
        {u"  "_s, u""_s},
        {u"\tTabbed\t"_s, u"\tTabbed\t"_s},
    };
    for (const auto& [typed, stored] : titles) {
        state.SelectedIndex = -1;
        const int position = StoreEditPanel(list, state,
                                            {typed, u" 15 Jun 1850 "_s, u"1851 "_s, u"York   "_s,
                                             u"  indented\r\n"_s, u" Annals "_s});
        EXPECT_EQ(row(position), (QStringList{stored, u"15 Jun 1850"_s, u"1851"_s, u"York"_s,
                                              u"indented\r\n"_s, u"Annals"_s, u"18500615"_s}))
            << '"' << typed.toStdString() << '"';
        list.removeRowAt(position);
    }
}

TEST_F(StoreEditPanelTest, AnEmptyStartDateSortsAfterEveryDateBeforeTheYear3000)
{
    appendEvents({{.title = u"Last dated"_s, .startDate = u"31 Dec 2999"_s}});
    state.SelectedIndex = -1;
    const int position = StoreEditPanel(list, state, TypedEvent{.title = u"Undated"_s});
    EXPECT_EQ(list.subItem(position, SubItem::SortKey), u"30000000"_s);
    EXPECT_EQ(position, 4);
    list.setSortOrder(Qt::DescendingOrder);
    EXPECT_EQ(list.title(1), u"Undated"_s);
}

TEST_F(StoreEditPanelTest, ARowThatNoLongerExistsIsSkippedButTheFlagsAreSet)
{
    for (const int selected : {0, 3, 32767}) {
        state.SelectedIndex = selected;
        state.FileChanged = false;
        state.DetailsSaved = false;
        EXPECT_EQ(
            StoreEditPanel(list, state, TypedEvent{.title = u"Gone"_s, .startDate = u"1700"_s}),
            -1);
        EXPECT_EQ(column(SubItem::Title), (QStringList{u"Early"_s, u"Late"_s})) << selected;
        EXPECT_TRUE(state.FileChanged);
        EXPECT_TRUE(state.DetailsSaved);
    }
}

TEST_F(StoreEditPanelTest, SwitchesSortingOnByTheCurrentColumnAndDirection)
{
    list.setSortColumn(SubItem::Title);
    list.setSortOrder(Qt::DescendingOrder);
    ASSERT_FALSE(list.isSorted());
    state.SelectedIndex = -1;
    EXPECT_EQ(StoreEditPanel(list, state, TypedEvent{.title = u"Kilo"_s, .startDate = u"1700"_s}),
              2);
    EXPECT_TRUE(list.isSorted());
    EXPECT_EQ(column(SubItem::Title), (QStringList{u"Late"_s, u"Kilo"_s, u"Early"_s}));
}

} // namespace
