#include "document_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList textsOf(const HistoryEvent& event)
{
    QStringList texts;
    for (const HistoryEvent::Field field :
         {HistoryEvent::Title, HistoryEvent::StartDate, HistoryEvent::EndDate, HistoryEvent::Place,
          HistoryEvent::Notes, HistoryEvent::Source, HistoryEvent::SortKey, HistoryEvent::SubTag})
        texts.append(event.text(field));
    return texts;
}

TEST(StoredEventTest, ANewEventGetsTheKeyOfItsStartDate)
{
    const HistoryEvent stored =
        StoredEvent({}, TypedEvent{u"Battle"_s, u"15 Jun 1850"_s, u"16 Jun 1850"_s, u"York"_s,
                                   u"first\r\nsecond"_s, u"Annals"_s, u"tag"_s});
    EXPECT_EQ(textsOf(stored),
              (QStringList{u"Battle"_s, u"15 Jun 1850"_s, u"16 Jun 1850"_s, u"York"_s,
                           u"first\r\nsecond"_s, u"Annals"_s, u"000018500615"_s, u"tag"_s}));
}

// A file keeps no outer blanks of any text, so the list keeps none either; tabs and line
// breaks are content.
TEST(StoredEventTest, EveryTextLosesItsOuterBlanks)
{
    const std::pair<QString, QString> titles[] = {
        {u"  Word  "_s, u"Word"_s},
        {u"  "_s, u""_s},
        {u"\tTabbed\t"_s, u"\tTabbed\t"_s},
    };
    for (const auto& [typed, stored] : titles) {
        EXPECT_EQ(
            textsOf(StoredEvent({}, TypedEvent{typed, u" 15 Jun 1850 "_s, u"1851 "_s, u"York   "_s,
                                               u"  indented\r\n"_s, u" Annals "_s, u" tag "_s})),
            (QStringList{stored, u"15 Jun 1850"_s, u"1851"_s, u"York"_s, u"indented\r\n"_s,
                         u"Annals"_s, u"000018500615"_s, u"tag"_s}))
            << '"' << typed.toStdString() << '"';
    }
}

TEST(StoredEventTest, AnEmptyStartDateGetsTheKeyAfterEveryDate)
{
    EXPECT_EQ(StoredEvent({}, TypedEvent{.title = u"Undated"_s}).text(HistoryEvent::SortKey),
              u"999999999999"_s);
}

// A changed event keeps what its file held beside the texts, and each date the file stored
// while the date accepted for it names the same parts.
TEST(StoredEventTest, AChangedEventKeepsItsFileBytesAndTheDatesWhoseTextsStay)
{
    EventFileBytes bytes;
    bytes.afterPlace = {1, 2, 3, 4, 5, 6, 7, 8};
    const RawDate startBytes{100, 0, 1};
    const HistoryEvent loaded(HistoryEvent::Texts{u"Old", u"", u"", u"", u""},
                              EventDate::fromStored(startBytes, 1900, 1, 1),
                              EventDate::fromStored({200, 0, 2}, 1900, 1, 2), bytes);
    const HistoryEvent changed =
        StoredEvent(loaded, TypedEvent{u"New"_s, u"1 Jan 1900"_s, u"3 Jan 1900"_s});
    EXPECT_EQ(changed.text(HistoryEvent::Title), u"New"_s);
    EXPECT_EQ(changed.date(HistoryEvent::StartDate).storedBytes(), startBytes);
    EXPECT_EQ(changed.date(HistoryEvent::EndDate).storedBytes(), std::nullopt);
    EXPECT_EQ(changed.date(HistoryEvent::EndDate).numbers(), (StoredDate{1900, 1, 3}));
    EXPECT_EQ(changed.fileBytes().afterPlace, bytes.afterPlace);
}

// Saving writes the parts an accepted date was read as, so the event keeps exactly those, while
// its other texts change.
TEST(StoredEventTest, AnAcceptedDateKeepsThePartsItReadsAsWhileItsTextStays)
{
    HistoryEvent event = StoredEvent({}, TypedEvent{u"Siege"_s, u"Jun 1850"_s, u""_s, u"York"_s});
    EXPECT_EQ(event.date(HistoryEvent::StartDate).numbers(), (StoredDate{1850, 6, 0}));
    EXPECT_EQ(event.date(HistoryEvent::EndDate).numbers(), (StoredDate{}));
    event.setText(HistoryEvent::Place, u"Yorke");
    EXPECT_EQ(event.date(HistoryEvent::StartDate).numbers(), (StoredDate{1850, 6, 0}));
    EXPECT_EQ(event.date(HistoryEvent::StartDate).origin(), EventDate::Origin::Typed);

    // Every form of date keeps its parts exactly, years beyond 40000 included.
    for (const QString& text : {u"15 Jun 1850"_s, u"Jun 1850"_s, u"1850"_s, u"15 Jun"_s, u"Jun"_s,
                                u"44"_s, u""_s, u"31 Dec 40000"_s, u"1 Jan 40001"_s}) {
        const HistoryEvent typed = StoredEvent({}, TypedEvent{u"Siege"_s, text, text});
        const auto expected = ReadDateText(text);
        EXPECT_EQ(typed.date(HistoryEvent::StartDate).numbers(), expected) << text.toStdString();
        EXPECT_EQ(typed.date(HistoryEvent::EndDate).numbers(), expected) << text.toStdString();
    }
}

} // namespace
