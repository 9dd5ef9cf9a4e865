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
        StoredEvent({}, {u"Battle"_s, u"15 Jun 1850"_s, u"16 Jun 1850"_s, u"York"_s,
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
        EXPECT_EQ(textsOf(StoredEvent({}, {typed, u" 15 Jun 1850 "_s, u"1851 "_s, u"York   "_s,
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
// while its text stays the one loaded with it.
TEST(StoredEventTest, AChangedEventKeepsItsFileBytesAndTheDatesWhoseTextsStay)
{
    EventFileBytes bytes;
    bytes.startDate = {100, 0, 1};
    bytes.endDate = {200, 0, 2};
    bytes.startDateStored = bytes.endDateStored = true;
    bytes.afterPlace = {1, 2, 3, 4, 5, 6, 7, 8};
    const HistoryEvent loaded(
        HistoryEvent::Texts{u"Old", u"1 Jan 1900", u"2 Jan 1900", u"", u"", u"", u"19000101", u""},
        bytes);
    const HistoryEvent changed =
        StoredEvent(loaded, {u"New"_s, u"1 Jan 1900"_s, u"3 Jan 1900"_s, u""_s, u""_s, u""_s});
    EXPECT_EQ(changed.text(HistoryEvent::Title), u"New"_s);
    EXPECT_EQ(changed.storedDate(HistoryEvent::StartDate), bytes.startDate);
    EXPECT_EQ(changed.storedDate(HistoryEvent::EndDate), std::nullopt);
    EXPECT_EQ(changed.typedDate(HistoryEvent::EndDate), (StoredDate{1900, 1, 3}));
    EXPECT_EQ(changed.fileBytes().afterPlace, bytes.afterPlace);
}

// Saving writes the numbers an accepted date was read as, so they must be the text's until the
// text changes by another way.
TEST(StoredEventTest, AnAcceptedDateKeepsTheNumbersItReadsAsWhileItsTextStays)
{
    HistoryEvent event =
        StoredEvent({}, {u"Siege"_s, u"Jun 1850"_s, u""_s, u"York"_s, u""_s, u""_s});
    EXPECT_EQ(event.typedDate(HistoryEvent::StartDate), (StoredDate{1850, 6, 0}));
    EXPECT_EQ(event.typedDate(HistoryEvent::EndDate), (StoredDate{}));
    event.setText(HistoryEvent::Place, u"Yorke");
    EXPECT_EQ(event.typedDate(HistoryEvent::StartDate), (StoredDate{1850, 6, 0}));
    event.setText(HistoryEvent::StartDate, u"1851");
    EXPECT_EQ(event.typedDate(HistoryEvent::StartDate), std::nullopt);

    // Every form of date keeps its numbers exactly; a year too large to keep leaves its text for
    // a save to read.
    for (const QString& text : {u"15 Jun 1850"_s, u"Jun 1850"_s, u"1850"_s, u"15 Jun"_s, u"Jun"_s,
                                u"44"_s, u""_s, u"31 Dec 40000"_s, u"1 Jan 40001"_s}) {
        const HistoryEvent typed = StoredEvent({}, {u"Siege"_s, text, text, u""_s, u""_s, u""_s});
        const auto expected = text.endsWith(u"40001") ? std::nullopt : ReadDateText(text);
        EXPECT_EQ(typed.typedDate(HistoryEvent::StartDate), expected) << text.toStdString();
        EXPECT_EQ(typed.typedDate(HistoryEvent::EndDate), expected) << text.toStdString();
    }
}

} // namespace
