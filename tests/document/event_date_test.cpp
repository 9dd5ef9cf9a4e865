// The date value: every form the panel and a CSV import accept, in three locales, and every kind
// of date a foreign file stores, each with the parts it names, the text the list shows, the key
// it sorts by and the bytes a save writes.
#include "document_fixture.h"
#include "library_files.h"
#include "scoped_locale.h"

#include <set>

using namespace Qt::Literals::StringLiterals;

void PrintTo(const RawDate& date, std::ostream* out)
{
    *out << "day " << date.dayNumber << " type " << int{date.type} << " qualifier "
         << int{date.qualifier};
}

namespace {

using Precision = EventDate::Precision;

// What a date is: its parts, and everything that derives from them.
struct Derived
{
    StoredDate parts;
    Precision precision;
    QString display;
    QString key;
    RawDate bytes;
};

struct TypedCase
{
    std::set<QString> locales; // empty: C, en_US and de_DE alike
    QString text;
    std::optional<Derived> date; // nothing: refused
};

const QStringList kLocales = {u"C"_s, u"en_US"_s, u"de_DE"_s};

// The written bytes of dates in the list's order, through the library.
std::vector<RawDate> storedStartDates(ChronelLibrary& library, const std::string& path)
{
    const auto& chronel = libraryExports(library);
    const int32_t count = chronel.fnChronel(path.c_str());
    std::vector<RawDate> dates;
    std::vector<char> buffer(70000);
    for (int32_t event = 0; event < count; ++event) {
        chronel.getNextEvent();
        chronel.getEventName(buffer.data(), static_cast<int32_t>(buffer.size()));
        for (int which = 0; which < 2; ++which) {
            int32_t year = 0, month = 0, day = 0;
            RawDate raw;
            chronel.getEventDateEx(&year, &month, &day, &raw.type, &raw.qualifier, &raw.dayNumber);
            if (which == 0)
                dates.push_back(raw);
        }
        chronel.getEventPlace(buffer.data(), static_cast<int32_t>(buffer.size()));
        chronel.getEventNote(buffer.data(), 1000, buffer.data() + 2000, 1000, buffer.data() + 4000,
                             1000);
    }
    chronel.closeReading();
    return dates;
}

class EventDateTest : public DocumentTest
{
protected:
    void expectDerived(const EventDate& date, const Derived& expected)
    {
        EXPECT_EQ(date.numbers(), expected.parts);
        EXPECT_EQ(date.precision(), expected.precision);
        EXPECT_EQ(date.displayText(), expected.display);
        EXPECT_EQ(date.sortKey(), expected.key);
        // The key the list sorted by before there were date values: that of the shown text,
        // where the text reads back as a date.
        if (ReadDateText(expected.display)) {
            EXPECT_EQ(date.sortKey(), MakeSortKey(expected.display));
        }
    }

    // Saves the list and reads back the bytes of each event's start date.
    std::vector<RawDate> savedStartDates()
    {
        const std::string path = folder.file("dates.hst");
        EXPECT_TRUE(SaveHistoryFile(document, QString::fromStdString(path)));
        return storedStartDates(library, path);
    }
};

// The bytes the library writes for a typed date: its day number (a month alone as the 15th, a
// year alone as 30 June), type 0, and the qualifier that tells which parts were missing.
constexpr RawDate exact(int32_t dayNumber)
{
    return {dayNumber, 0, 0};
}
constexpr RawDate noDay(int32_t dayNumber)
{
    return {dayNumber, 0, 1};
}
constexpr RawDate yearOnly(int32_t dayNumber)
{
    return {dayNumber, 0, 2};
}

TEST_F(EventDateTest, EachTypedFormReadsOnceIntoTheDateItNamesInEachLocale)
{
    const Derived june15{
        {1850, 6, 15}, Precision::Day, u"15 Jun 1850"_s, u"000018500615"_s, exact(-18095)};
    const Derived june{
        {1850, 6, 0}, Precision::Month, u"Jun 1850"_s, u"000018500600"_s, noDay(-18095)};
    const Derived year1850{
        {1850, 0, 0}, Precision::Year, u"1850"_s, u"000018500000"_s, yearOnly(-18080)};
    const Derived empty{{}, Precision::None, u""_s, u"999999999999"_s, yearOnly(-693778)};
    const Derived dec1{
        {1850, 12, 1}, Precision::Day, u"1 Dec 1850"_s, u"000018501201"_s, exact(-17926)};
    const Derived jan12{
        {1850, 1, 12}, Precision::Day, u"12 Jan 1850"_s, u"000018500112"_s, exact(-18249)};
    const TypedCase cases[] = {
        {{}, u"15 Jun 1850"_s, june15},
        {{}, u"15 june 1850"_s, june15},
        {{}, u"15 June 1850"_s, june15},
        {{}, u" 15 Jun 1850 "_s, june15},
        {{}, u"1850 Jun 15"_s, june15},
        {{}, u"15.June 1850"_s, june15},
        {{}, u"1850-06-15"_s, june15},
        {{}, u"Jun 1850"_s, june},
        {{}, u"June 1850"_s, june},
        {{}, u"1850-Jun"_s, june},
        {{}, u"1850"_s, year1850},
        {{}, u"01850"_s, year1850},
        {{}, u""_s, empty},
        {{}, u" "_s, empty},
        // The forms loading shows for years below 100, for dates without a year and for years
        // beyond 9999: kept as they read, and sorted as dates.
        {{},
         u"15 Mar 44"_s,
         Derived{{44, 3, 15}, Precision::Day, u"15 Mar 44"_s, u"000000440315"_s, exact(-677814)}},
        {{},
         u"Mar 44"_s,
         Derived{{44, 3, 0}, Precision::Month, u"Mar 44"_s, u"000000440300"_s, noDay(-677814)}},
        {{},
         u"44"_s,
         Derived{{44, 0, 0}, Precision::Year, u"44"_s, u"000000440000"_s, yearOnly(-677707)}},
        {{},
         u"850"_s,
         Derived{{850, 0, 0}, Precision::Year, u"850"_s, u"000008500000"_s, yearOnly(-383322)}},
        {{},
         u"9999"_s,
         Derived{{9999, 0, 0}, Precision::Year, u"9999"_s, u"000099990000"_s, yearOnly(2958281)}},
        {{},
         u"1 Jan 12000"_s,
         Derived{
             {12000, 1, 1}, Precision::Day, u"1 Jan 12000"_s, u"000120000101"_s, exact(3688951)}},
        {{},
         u"12000"_s,
         Derived{{12000, 0, 0}, Precision::Year, u"12000"_s, u"000120000000"_s, yearOnly(3689132)}},
        {{},
         u"15 Mar"_s,
         Derived{{0, 3, 15}, Precision::Day, u"15 Mar"_s, u"000000000315"_s, exact(-693885)}},
        {{},
         u"mar"_s,
         Derived{{0, 3, 0}, Precision::Month, u"Mar"_s, u"000000000300"_s, noDay(-693885)}},
        // Numeric dates in each locale's own order, and its month names.
        {{u"en_US"_s}, u"12/1/1850"_s, dec1},
        {{u"C"_s, u"de_DE"_s}, u"12/1/1850"_s, jan12},
        {{u"en_US"_s}, u"6/15/1850"_s, june15},
        {{u"C"_s, u"de_DE"_s}, u"6/15/1850"_s, std::nullopt},
        {{u"de_DE"_s}, u"12.1.1850"_s, jan12},
        {{u"de_DE"_s}, u"15. Juni 1850"_s, june15},
        {{u"C"_s, u"en_US"_s}, u"15. Juni 1850"_s, std::nullopt},
        {{u"de_DE"_s},
         u"3 März 1850"_s,
         Derived{{1850, 3, 3}, Precision::Day, u"3 Mar 1850"_s, u"000018500303"_s, exact(-18199)}},
        {{u"de_DE"_s},
         u"Dezember 1850"_s,
         Derived{{1850, 12, 0}, Precision::Month, u"Dec 1850"_s, u"000018501200"_s, noDay(-17912)}},
        // Refused everywhere: what no file can store as it reads.
        {{}, u"31 Feb 1850"_s, std::nullopt},
        {{}, u"-44"_s, std::nullopt},
        {{}, u"0"_s, std::nullopt},
        {{}, u"1.5"_s, std::nullopt},
        {{}, u"about 1850"_s, std::nullopt},
        {{}, u"  "_s, std::nullopt},
    };
    for (const QString& localeName : kLocales) {
        const ScopedLocale locale(localeName);
        list.removeAllRows();
        std::vector<HistoryEvent> events;
        std::vector<RawDate> expectedBytes;
        for (const TypedCase& c : cases) {
            if (!c.locales.empty() && !c.locales.contains(localeName))
                continue;
            SCOPED_TRACE(localeName.toStdString() + " \"" + c.text.toStdString() + '"');
            const std::optional<EventDate> date = EventDate::fromBoxText(c.text);
            ASSERT_EQ(date.has_value(), c.date.has_value());
            if (!date)
                continue;
            EXPECT_EQ(date->origin(), EventDate::Origin::Typed);
            EXPECT_EQ(date->storedBytes(), std::nullopt);
            expectDerived(*date, *c.date);
            events.emplace_back(HistoryEvent::Texts{c.text, {}, {}, {}, {}}, *date);
            expectedBytes.push_back(c.date->bytes);
        }
        list.appendEvents(std::move(events));
        EXPECT_EQ(savedStartDates(), expectedBytes) << localeName.toStdString();
    }
}

struct StoredCase
{
    RawDate bytes;
    Derived date; // its bytes unused: a save writes back those it was read from
};

// Dates as other programs may have stored them: every date type (6 to 8 hold no date), every
// qualifier, years the editor would not type. Each loads as the date the library reads, and a
// save writes its bytes back as they were.
TEST_F(EventDateTest, EachStoredDateLoadsAsTheLibraryReadsItAndSavesItsOwnBytes)
{
    const auto date = [](StoredDate parts, Precision precision, const char16_t* display,
                         const char16_t* key) {
        return Derived{parts, precision, QString::fromUtf16(display), QString::fromUtf16(key), {}};
    };
    const Derived hastings = date({1066, 10, 14}, Precision::Day, u"14 Oct 1066", u"000010661014");
    const Derived none = date({}, Precision::None, u"", u"999999999999");
    const StoredCase cases[] = {
        {{-18095, 0, 0}, date({1850, 6, 15}, Precision::Day, u"15 Jun 1850", u"000018500615")},
        {{-18095, 0, 1}, date({1850, 6, 0}, Precision::Month, u"Jun 1850", u"000018500600")},
        {{-18080, 0, 2}, date({1850, 0, 0}, Precision::Year, u"1850", u"000018500000")},
        {{36526, 0, 200}, date({2000, 1, 1}, Precision::Day, u"1 Jan 2000", u"000020000101")},
        {{-304324, 1, 0}, hastings},
        {{-304324, 2, 1}, date({1066, 10, 0}, Precision::Month, u"Oct 1066", u"000010661000")},
        {{-304324, 3, 0}, hastings},
        {{-304324, 4, 0}, hastings},
        {{-304324, 5, 0}, hastings},
        {{12345, 6, 0}, none},
        {{12345, 7, 2}, none},
        {{0, 8, 1}, none},
        {{12345, 9, 0}, date({1933, 10, 18}, Precision::Day, u"18 Oct 1933", u"000019331018")},
        {{12345, 255, 2}, date({1933, 0, 0}, Precision::Year, u"1933", u"000019330000")},
        {{-693778, 0, 2}, none},
        {{-677814, 0, 0}, date({44, 3, 15}, Precision::Day, u"15 Mar 44", u"000000440315")},
        {{-677707, 0, 2}, date({44, 0, 0}, Precision::Year, u"44", u"000000440000")},
        {{3688951, 0, 0}, date({12000, 1, 1}, Precision::Day, u"1 Jan 12000", u"000120000101")},
        // Years before year 1 are not shown: the date has no year the list can name.
        {{-700000, 0, 0}, date({0, 6, 18}, Precision::Day, u"18 Jun", u"000000000618")},
        {{INT32_MIN, 0, 0}, date({0, 6, 20}, Precision::Day, u"20 Jun", u"000000000620")},
        {{INT32_MAX, 0, 0},
         date({5881510, 7, 10}, Precision::Day, u"10 Jul 5881510", u"058815100710")},
    };
    const std::string path = folder.file("foreign.hst");
    const auto& chronel = libraryExports(library);
    ASSERT_EQ(chronel.writeChronel(path.c_str()), 1);
    char empty[] = "";
    for (const StoredCase& c : cases) {
        chronel.writeNextEvent();
        chronel.writeEventName(empty);
        chronel.writeEventDateRaw(c.bytes.dayNumber, c.bytes.type, c.bytes.qualifier);
        chronel.writeEventDateRaw(0, 6, 0);
        chronel.writeEventPlace(empty);
        chronel.writeEventNote(empty, empty, empty);
    }
    ASSERT_EQ(chronel.closeWriting(), 0);

    ASSERT_TRUE(LoadHistoryFile(document, QString::fromStdString(path)));
    ASSERT_EQ(list.count(), static_cast<int>(std::size(cases)));
    std::vector<RawDate> expectedBytes;
    for (int position = 1; position <= list.count(); ++position) {
        const StoredCase& c = cases[position - 1];
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const EventDate& date = list.eventAt(position).date(HistoryEvent::StartDate);
        EXPECT_EQ(date.origin(), EventDate::Origin::Stored);
        EXPECT_EQ(date.storedBytes(), c.bytes);
        expectDerived(date, c.date);
        EXPECT_EQ(list.subItem(position, SubItem::StartDate), c.date.display);
        EXPECT_EQ(list.subItem(position, SubItem::SortKey), c.date.key);
        expectedBytes.push_back(c.bytes);
    }
    EXPECT_EQ(savedStartDates(), expectedBytes);
}

} // namespace
