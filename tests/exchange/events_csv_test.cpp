// CSV import and export apart from any window: which rows an import takes or refuses and why,
// what its report names, files as spreadsheets write them, hostile files, and the promises that
// what is exported comes back the same and that every line of a file is accounted for.
#include "code_page.h"
#include "csv_text.h"
#include "events_csv.h"
#include "history_event.h"
#include "history_file.h"
#include "qt_printers.h"
#include "random_events.h"
#include "store_edit_panel.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Tables write their CSV as QString, and EventsFromCsv takes bytes. This helper turns one into the
// other as UTF-8 without a byte order mark.
QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// The seven texts an event shows, as the edit panel holds them.
EditPanelTexts textsOf(const HistoryEvent& event)
{
    // The order is Title, Start Date, End Date, Place, Notes, Source, Sub Tag. The EditPanelTexts
    // literals in the tests are written in this same order.
    return {event.text(HistoryEvent::Title),   event.text(HistoryEvent::StartDate),
            event.text(HistoryEvent::EndDate), event.text(HistoryEvent::Place),
            event.text(HistoryEvent::Notes),   event.text(HistoryEvent::Source),
            event.text(HistoryEvent::SubTag)};
}

// Titles in the order the import kept them, so a test can check exactly which rows were taken.
QStringList titlesOf(const CsvImport& imported)
{
    QStringList titles;
    for (const HistoryEvent& event : imported.events)
        titles.append(event.text(HistoryEvent::Title));
    return titles;
}

// Each refused row rendered as the report would word it, so tests check the wording as well as
// which rows were refused.
QStringList refusalsOf(const CsvImport& imported)
{
    QStringList texts;
    for (const CsvRowNote& note : imported.refusedRows)
        texts.append(CsvRowNoteText(note));
    return texts;
}

// The export writes the UTF-8 byte order mark, all seven headings and CRLF after every record. It
// quotes only fields that hold a comma, a quote or a line break, and doubles the quotes inside
// them. An end date that was never set becomes an empty field, and Köln is written as UTF-8 bytes.
TEST(CsvExport, WritesAHeaderAndQuotesOnlyWhatNeedsIt)
{
    const HistoryEvent event(
        HistoryEvent::Texts{u"Treaty, \"first\""_s, u"Köln"_s, u"one\r\ntwo"_s, u"src"_s, u"tag"_s},
        *EventDate::fromText(u"15 Jun 1850"));
    EXPECT_EQ(EventsToCsv({event}),
              "\xEF\xBB\xBF"
              "Title,Start Date,End Date,Place,Notes,Source,Sub Tag\r\n"
              "\"Treaty, \"\"first\"\"\",15 Jun 1850,,K\xC3\xB6ln,\"one\r\ntwo\",src,tag\r\n");
}

TEST(CsvImport, TakesColumnsByNameInAnyOrderAndLetterCaseAsAcceptStoresThem)
{
    const CsvImport imported =
        EventsFromCsv(utf8(u"notes,SUB TAG,title,end date\n\"a\nb\",t,  Battle ,6/15/1850\n"_s));
    ASSERT_EQ(imported.events.size(), 1u);
    EXPECT_EQ(textsOf(imported.events[0]), (EditPanelTexts{u"Battle"_s, u""_s, u"15 Jun 1850"_s,
                                                           u""_s, u"a\r\nb"_s, u""_s, u"t"_s}));
    EXPECT_EQ(imported.eventLines, (std::vector<CsvLines>{{2, 3}}));
    EXPECT_EQ(CsvImportReport(imported), QString());
}

// What a spreadsheet writes when it opens an export and saves it again: semicolons, quotes
// around every text, a "sep=" first line, line breaks in cells as LF alone, Windows-1252.
class SpreadsheetFiles : public testing::TestWithParam<const char*>
{};

// ANNALEX_CSV_FIXTURES is a macro naming the fixture folder. Every fixture holds three events and
// then a row with no date. The refused row's line number is taken as one past the third event's
// last line, so the expectation holds however many lines each fixture's cells span.
TEST_P(SpreadsheetFiles, ReadAsTheEventsTheyHold)
{
    QFile file(QStringLiteral(ANNALEX_CSV_FIXTURES "/") + QLatin1StringView(GetParam()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const CsvImport imported = EventsFromCsv(file.readAll());
    ASSERT_EQ(imported.events.size(), 3u) << refusalsOf(imported).join(u'\n').toStdString();
    EXPECT_EQ(textsOf(imported.events[0]),
              (EditPanelTexts{u"Prise de la Bastille"_s, u"14 Jul 1789"_s, u""_s, u"Paris"_s,
                              u"Gefängnis; gestürmt\r\nam Nachmittag"_s, u"Archiv Straße 5"_s}));
    EXPECT_EQ(textsOf(imported.events[1]), (EditPanelTexts{u"Waterloo"_s, u"Jun 1815"_s, u""_s,
                                                           u"Belgique"_s, u"Coût: 5 €"_s, u""_s}));
    EXPECT_EQ(imported.events[2].text(HistoryEvent::Title), u"Der \"große\" Plan"_s);
    EXPECT_EQ(refusalsOf(imported),
              QStringList{u"line %1 \"Ohne Datum\": no start or end date"_s.arg(
                  imported.eventLines[2].last + 1)});
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, SpreadsheetFiles,
    testing::Values("spreadsheet_1252.csv", "spreadsheet_sep_quoted.csv",
                    "spreadsheet_utf8_lf.csv"),
    [](const auto& info) {
        // The test name is the file name without its extension and underscores;
        // "spreadsheet_1252.csv" becomes "spreadsheet1252".
        return QString::fromLatin1(info.param).section(u'.', 0, 0).remove(u'_').toStdString();
    });

struct BadRow
{
    const char* name;
    QString row;
    QString reason;
};

void PrintTo(const BadRow& c, std::ostream* out)
{
    *out << c.name;
}

class CsvBadRows : public testing::TestWithParam<BadRow>
{};

// Each bad row stands between two good ones, after a first good row whose notes take two
// lines, so the line it is reported on is its own.
TEST_P(CsvBadRows, AreLeftOutWithTheirLineTitleAndReason)
{
    const QString csv = u"Title,Start Date,End Date,Place,Notes,Source,Sub Tag\r\n"
                        "Good,1850,,,\"two\r\nlines\",,\r\n"_s +
                        GetParam().row + u"\r\nAlso good,,Jun 1851\r\n"_s;
    const CsvImport imported = EventsFromCsv(utf8(csv));
    EXPECT_EQ(refusalsOf(imported), QStringList{u"line 4"_s + GetParam().reason});
    EXPECT_EQ(titlesOf(imported), (QStringList{u"Good"_s, u"Also good"_s}));
    EXPECT_TRUE(imported.fileProblem.isEmpty());
}

// One character longer than kMaxFieldLength, so each length check is exceeded by exactly one.
const QString kLongText(kMaxFieldLength + 1, u'x');

// The refusals quote a date exactly as written, blanks included. A title that is too long is shown
// as its first 40 characters and "...". NUL and the byte order mark are shown as <U+…>. Text after
// a closing quote is joined to the field rather than dropped. Both a year past 9999 and a bare
// number read as spreadsheet date numbers.
INSTANTIATE_TEST_SUITE_P(
    Table, CsvBadRows,
    testing::Values(
        BadRow{"NoSuchDay", u"Treaty,31 Feb 1850"_s,
               u" \"Treaty\": start date '31 Feb 1850' is not a date"_s},
        BadRow{"EndDateWords", u"Treaty,1850,  soon  "_s,
               u" \"Treaty\": end date '  soon  ' is not a date"_s},
        BadRow{"BareBlanksAreNoDate", u"Treaty,   "_s,
               u" \"Treaty\": start date '   ' is not a date"_s},
        BadRow{"SpreadsheetDateNumber", u"Treaty,18429"_s,
               u" \"Treaty\": start date '18429' looks like a spreadsheet date number; format the "
               "column as text or as dates"_s},
        BadRow{"SpreadsheetDateTimeNumber", u"Treaty,,25404.5"_s,
               u" \"Treaty\": end date '25404.5' looks like a spreadsheet date number; format the "
               "column as text or as dates"_s},
        BadRow{"YearPast9999", u"Treaty,1 Jan 12000"_s,
               u" \"Treaty\": start date '1 Jan 12000' looks like a spreadsheet date number; "
               "format the column as text or as dates"_s},
        BadRow{"NoTitle", u",1850,,Paris"_s, u": no title"_s},
        BadRow{"BlanksForATitle", u" \t ,1850,,Paris"_s, u": no title"_s},
        BadRow{"NoDate", u"Treaty,,,Paris"_s, u" \"Treaty\": no start or end date"_s},
        BadRow{"TitleTooLong", kLongText + u",1850"_s,
               u" \""_s + QString(40, u'x') +
                   u"...\": title text is longer than 1000 "
                   "characters"_s},
        BadRow{"NotesTooLong", u"Treaty,1850,,,"_s + kLongText,
               u" \"Treaty\": notes text is longer than 1000 characters"_s},
        BadRow{"LettersWithoutPlainForm", u"Treaty,1850,,Москва"_s,
               u" \"Treaty\": place has М, о, с, к, в, а, which a history file cannot store"_s},
        BadRow{"ByteOrderMark", u"\uFEFFTreaty,1850"_s,
               u" \"<U+FEFF>Treaty\": title has <U+FEFF>, which a history file cannot store"_s},
        BadRow{"NulCharacter", u"Tr"_s + QChar(u'\0') + u"eaty,1850"_s,
               u" \"Tr<U+0000>eaty\": its title holds a NUL character"_s},
        BadRow{"MoreFieldsThanColumns", u"Treaty,1850,,,,,,stray"_s,
               u" \"Treaty\": 8 fields, but the first line names only 7"_s},
        BadRow{"TextAfterAClosingQuote", u"\"Treaty\" of Paris,1850"_s,
               u" \"Treaty of Paris\": text follows the quote that closes its title"_s}),
    [](const auto& info) { return std::string(info.param.name); });

// Hostile files and the faults that once lost data while reporting success: the events each
// gives and everything its report says.
struct HostileCase
{
    const char* name;
    QByteArray bytes;
    QStringList titles;
    // The text expected from the import: the file problem when the whole file is refused,
    // otherwise the import report, whose lines are separated by CR.
    QString report;
};

void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostileCsv : public testing::TestWithParam<HostileCase>
{};

TEST_P(HostileCsv, ImportsWhatItCanAndNamesEverythingElse)
{
    const CsvImport imported = EventsFromCsv(GetParam().bytes);
    EXPECT_EQ(titlesOf(imported), GetParam().titles);
    // Whichever of the two texts applies is compared, so a single column of the table can hold
    // either a file refusal or a report.
    EXPECT_EQ(imported.fileProblem.isEmpty() ? CsvImportReport(imported) : imported.fileProblem,
              GetParam().report);
}

// The closing sentence of the report for any file whose known columns are only Title and Start
// Date.
const QString kTitleAndStartDateImported =
    u"The columns imported are Title and Start Date, found by their headings."_s;

// A quote that never closes, or that a later opening quote closes, causes its row to be refused
// and the lines after it to be read again as rows. A stray quote closed by another stray quote
// keeps its row, swallowed lines included, and the report warns about it. A whole file in
// Windows-1252 gets a single note, but one invalid-UTF-8 row in a UTF-8 file is refused. Each
// replaced letter is listed once, with every line where it occurs.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileCsv,
    testing::Values(
        HostileCase{
            "StrayQuoteClosedByALaterQuotedField",
            "Title,Start Date,Notes\r\nR1,1850,first\r\nR2,1851,\"6 ft tall\r\n"
            "R3,1852,ok\r\nR4,1853,\"fine\"\r\nR5,1854,last\r\n",
            {u"R1"_s, u"R3"_s, u"R4"_s, u"R5"_s},
            u"1 row was not imported:\rline 3 \"R2\": the quote that opens its notes closes "
            "on a later line with text after it; the lines after it were read as rows of "
            "their own"_s},
        HostileCase{
            "StrayQuoteNeverClosed",
            "Title,Start Date,Notes\r\nR2,1851,\"6 ft tall\r\nR3,1852,ok\r\nR4,1853,fine\r\n",
            {u"R3"_s, u"R4"_s},
            u"1 row was not imported:\rline 2 \"R2\": the quote that opens its notes is "
            "never closed; the lines after it were read as rows of their own"_s},
        HostileCase{
            "StrayQuoteClosedByAnotherStrayQuote",
            "Title,Start Date,Notes\r\nR2,1851,\"6 ft tall\r\nR3,1852,ok\r\nR4,1853,fine\"\r\n"
            "R5,1854,last\r\n",
            {u"R2"_s, u"R5"_s},
            u"1 row was imported that may have taken in rows of its own:\rlines 2 to 4 "
            "\"R2\": the notes text runs on to line 4, and lines 3 and 4 read as rows of "
            "their own; a quote may be missing"_s},
        HostileCase{"QuoteOpenInTheFirstLine",
                    "\"Title,Start Date\r\nR1,1850\r\n",
                    {},
                    u"the quotes of its first line do not pair up"_s},
        HostileCase{"QuoteOpenOnTheLastLine",
                    "Title,Start Date,Notes\r\nR1,1850,ok\r\nR2,1851,\"never closed",
                    {u"R1"_s},
                    u"1 row was not imported:\rline 3 \"R2\": the quote that opens its notes is "
                    "never closed"_s},
        HostileCase{"ColumnsItDoesNotKnow",
                    "Title,Start Date,Comments,Sources,Note\r\nBattle,1850,c,s,n\r\n",
                    {u"Battle"_s},
                    u"The columns Comments, Sources and Note were not imported. "_s +
                        kTitleAndStartDateImported},
        HostileCase{"TextInAColumnWithoutHeading",
                    "Title,Start Date,\r\nBattle,1850,lost\r\n",
                    {u"Battle"_s},
                    u"Text in column 3, which has no heading, was not imported. "_s +
                        kTitleAndStartDateImported},
        HostileCase{"ColumnTwice",
                    "Title,Start Date,Notes,notes\r\nBattle,1850,a,b\r\n",
                    {},
                    u"its first line names the column Notes more than once"_s},
        HostileCase{"SpreadsheetDateNumbers",
                    "Title,Start Date,End Date\r\nA,18429,\r\nB,1850,25404\r\nC,9999,\r\n",
                    {u"C"_s},
                    u"2 rows were not imported:\r"
                    "line 2 \"A\": start date '18429' looks like a spreadsheet date number; "
                    "format the column as text or as dates\r"
                    "line 3 \"B\": end date '25404' looks like a spreadsheet date number; "
                    "format the column as text or as dates"_s},
        HostileCase{"LettersReplaced",
                    "Title,Start Date,Place\r\nDvo\xC5\x99\xC3\xA1k,1841,Nelahozeves\r\n"
                    "\xC5\x81\xC3\xB3"
                    "d\xC5\xBA,1850,\r\nOther,1851,Brno \xC5\x99\r\n",
                    {u"Dvorák"_s, u"Lódz"_s, u"Other"_s},
                    u"Letters a history file cannot hold were replaced: ř → r (lines 2, 4), "
                    "Ł → L (line 3), ź → z (line 3)."_s},
        HostileCase{
            "SepFirstLine", "sep=;\r\nTitle;Start Date\r\nBattle;1850\r\n", {u"Battle"_s}, u""_s},
        HostileCase{"NulBytes",
                    QByteArray("Title,Start Date\r\nTi\0tle,1850\r\nOk,1851\r\n", 40),
                    {u"Ok"_s},
                    u"1 row was not imported:\rline 2 \"Ti<U+0000>tle\": its title holds a NUL "
                    "character"_s},
        HostileCase{"NotText",
                    QByteArray("\x00\x01\x02\xFF", 4),
                    {},
                    u"it is not a text file: its first line holds NUL bytes"_s},
        HostileCase{"InvalidUtf8InOneRow",
                    "Title,Start Date,Place\r\nA,1850,Z\xC3\xBCrich\r\nB,1851,Z\xFCrich\r\n",
                    {u"A"_s},
                    u"1 row was not imported:\rline 3 \"B\": its place holds bytes that are not "
                    "UTF-8 text"_s},
        HostileCase{"Windows1252",
                    "Title,Start Date,Place\r\nA,1850,Z\xFCrich\r\n",
                    {u"A"_s},
                    u"The file is not UTF-8; its text was read as Windows-1252."_s},
        HostileCase{"BlankTitles",
                    "Title,Start Date\r\n\"\n\",1850\r\n\"  \",1851\r\n\t,1852\r\nOk,1853\r\n",
                    {u"Ok"_s},
                    u"3 rows were not imported:\rlines 2 to 3: no title\rline 4: no title\r"
                    "line 5: no title"_s},
        HostileCase{"ByteOrderMarkInTheMiddle",
                    "Title,Start Date\r\nA,1850\r\n\xEF\xBB\xBFTitle,Start Date\r\nB,1851\r\n",
                    {u"A"_s, u"B"_s},
                    u"1 row was not imported:\rline 3 \"<U+FEFF>Title\": title has <U+FEFF>, "
                    "which a history file cannot store"_s},
        HostileCase{"LoneCarriageReturns",
                    "Title,Start Date\rA,1850\rB,\"Jun\r1851\"\rC,1852\r",
                    {u"A"_s, u"B"_s, u"C"_s},
                    u""_s}),
    [](const auto& info) { return std::string(info.param.name); });

struct HeadingRow
{
    const char* name;
    QByteArray csv;
    QString report;
};

void PrintTo(const HeadingRow& c, std::ostream* out)
{
    *out << c.name;
}

class CsvHeadingRows : public testing::TestWithParam<HeadingRow>
{};

// The report names the columns that were read, in the order an export writes them, and no
// other: a heading left empty, as a spreadsheet pads its first line, is no column.
TEST_P(CsvHeadingRows, ReportNamesTheColumnsReadAndNoOthers)
{
    // Every file here has one data row, "Battle", so the only thing that differs between cases is
    // the report.
    const CsvImport imported = EventsFromCsv(GetParam().csv);
    EXPECT_EQ(titlesOf(imported), QStringList{u"Battle"_s});
    EXPECT_EQ(CsvImportReport(imported), GetParam().report);
}

// An empty heading is left out of the report unless its column holds text. The imported columns
// are named in export order, not file order: "Start Date,Comments,title" is reported as "Title and
// Start Date".
INSTANTIATE_TEST_SUITE_P(
    Table, CsvHeadingRows,
    testing::Values(
        HeadingRow{"PaddedWithEmptyHeadings",
                   "Title,Start Date,End Date,Place,Notes,,\r\nBattle,1850,,Field,won,,\r\n",
                   u""_s},
        HeadingRow{"PaddingThatHoldsText",
                   "Title,Start Date,End Date,Place,Notes,,\r\nBattle,1850,,Field,won,,x\r\n",
                   u"Text in column 7, which has no heading, was not imported. The columns "
                   "imported are Title, Start Date, End Date, Place and Notes, found by their "
                   "headings."_s},
        HeadingRow{"SomeColumnsInAnotherOrder", "Start Date,Comments,title\r\n1850,c,Battle\r\n",
                   u"The column Comments was not imported. The columns imported are Title and "
                   "Start Date, found by their headings."_s},
        HeadingRow{"AllSevenAndUnknownHeadings",
                   "Title,Start Date,End Date,Place,Notes,Source,Sub Tag,Weather,,Sky\r\n"
                   "Battle,1850,,,,,,rain,,\r\n",
                   u"The columns Weather and Sky were not imported. The columns imported are "
                   "Title, Start Date, End Date, Place, Notes, Source and Sub Tag, found by "
                   "their headings."_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostileCsv, AMillionRowsGiveWhatTheListHoldsAndTheRestAsOneRun)
{
    constexpr int kRows = 1'000'000;
    QByteArray csv = "Title,Start Date\n";
    csv.reserve(csv.size() + kRows * 9);
    for (int row = 0; row < kRows; ++row)
        csv += "R,1850\n";
    const CsvImport imported = EventsFromCsv(csv);
    EXPECT_EQ(imported.events.size(), std::size_t(kMaxEventsInFile));
    EXPECT_EQ(refusalsOf(imported),
              QStringList{u"lines 65537 to 1000001 (934,465 rows): the list is full: a history "
                          "file holds at most 65,535 events"_s});
}

TEST(HostileCsv, ALineOfMillionsOfFieldsIsRefusedAsOneRow)
{
    QByteArray csv = "Title,Start Date\nA,1850\n";
    csv += QByteArray(2 * 1024 * 1024, ',');
    csv += "x\nB,1851\n";
    const CsvImport imported = EventsFromCsv(csv);
    EXPECT_EQ(titlesOf(imported), (QStringList{u"A"_s, u"B"_s}));
    EXPECT_EQ(refusalsOf(imported),
              QStringList{u"line 3: 2097153 fields, but the first line names only 2"_s});
}

TEST(CsvImport, RefusesTheRowsAFullListCannotTakeInOneRun)
{
    const CsvImport imported =
        EventsFromCsv(utf8(u"Title,Start Date\nOne,1850\nBad,31 Feb 1850\nTwo,1851\nThree,1852\n\n"
                           "Worse,31 Feb 1853\nFour,1854\n"_s),
                      2);
    EXPECT_EQ(titlesOf(imported), (QStringList{u"One"_s, u"Two"_s}));
    EXPECT_EQ(refusalsOf(imported),
              (QStringList{u"line 3 \"Bad\": start date '31 Feb 1850' is not a date"_s,
                           u"lines 5 to 8 (3 rows): the list is full: a history file holds at "
                           "most 65,535 events"_s}));
    EXPECT_EQ(CsvImportReport(imported),
              u"4 rows were not imported:\r"_s + refusalsOf(imported).join(u'\r'));
}

// Each text lacks a Title heading in its first line: a wrong name, nothing at all, an empty first
// line, a sep= line alone, or only separators. Each must give a file problem and no events.
TEST(CsvImport, NeedsATitleColumnInTheFirstLine)
{
    for (const QString& csv : {u"Event,Start Date\nBattle,1850\n"_s, u""_s, u"\n\nBattle"_s,
                               u"sep=;"_s, u",,,\nBattle"_s}) {
        const CsvImport imported = EventsFromCsv(utf8(csv));
        EXPECT_TRUE(imported.events.empty());
        EXPECT_FALSE(imported.fileProblem.isEmpty()) << csv.toStdString();
    }
}

TEST(CsvImport, PassesOverEmptyRows)
{
    // Semicolons are the separator here. Records holding only separators, empty quotes or a quoted
    // blank are passed over without being named in the report.
    const CsvImport imported =
        EventsFromCsv(utf8(u"Title;Start Date\n;\n\nBattle;1850\n;;\n\"\";\" \"\n"_s));
    EXPECT_EQ(titlesOf(imported), QStringList{u"Battle"_s});
    EXPECT_EQ(CsvImportReport(imported), QString());
}

// A message lists twenty rows; the import keeps a thousand by name, so that a file of a million
// bad rows does not take the memory of a million notes.
TEST(CsvImport, NamesTheFirstRowsOfALongReportAndCountsTheRest)
{
    QString csv = u"Title,Start Date\n"_s;
    for (int row = 0; row < 1500; ++row)
        csv += u"Bad,soon\n"_s;
    const CsvImport imported = EventsFromCsv(utf8(csv));
    EXPECT_EQ(imported.refusedRows.size(), CsvImport::kMostNamedRows);
    EXPECT_EQ(imported.moreRefusedRows, 500);
    const QStringList lines = CsvImportReport(imported).split(u'\r');
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines.first(), u"1,500 rows were not imported:"_s);
    EXPECT_EQ(lines[20], u"line 21 \"Bad\": start date 'soon' is not a date"_s);
    EXPECT_EQ(lines.last(), u"and 1,480 more"_s);
}

TEST(CsvImport, StopsWhenItsProgressSaysSoAndGivesNothing)
{
    QByteArray csv = "Title,Start Date\n";
    for (int row = 0; row < 5000; ++row)
        csv += "R,1850\n";
    std::vector<int> told;
    // The callback records each percent and returns false on its second call. A cancelled import
    // gives no events at all rather than those read so far. The percents rise and never pass 100.
    const CsvImport imported = EventsFromCsv(csv, kMaxEventsInFile, [&told](int percent) {
        told.push_back(percent);
        return told.size() < 2;
    });
    EXPECT_TRUE(imported.cancelled);
    EXPECT_TRUE(imported.events.empty());
    ASSERT_EQ(told.size(), 2u);
    EXPECT_LT(told[0], told[1]);
    EXPECT_LE(told[1], 100);
}

// A spreadsheet's way of writing the table: CSV a spreadsheet has saved again.
struct SpreadsheetStyle
{
    QChar separator = u',';
    bool sepLine = false;
    bool windows1252 = false;
    // Ends each record only. A line break inside a cell is always written as LF alone, whatever
    // recordEnd is.
    const char* recordEnd = "\r\n";
};

// Builds a file the way a spreadsheet saves one. Every cell is quoted, with CRLF turned into LF
// and quotes doubled. An optional sep= line comes first, then the seven headings and one row per
// event. The text is encoded by CodePage::fromUnicode or as UTF-8 without a byte order mark.
QByteArray spreadsheetCsv(const std::vector<TypedEvent>& events, const SpreadsheetStyle& style)
{
    const auto cell = [](QString text) -> QString {
        text.replace(u"\r\n"_s, u"\n"_s).replace(u"\""_s, u"\"\""_s);
        return u'"' + text + u'"';
    };
    const QString recordEnd = QLatin1StringView(style.recordEnd);
    QString csv = style.sepLine ? u"sep="_s + style.separator + recordEnd : QString();
    QStringList header;
    for (const char* heading :
         {"Title", "Start Date", "End Date", "Place", "Notes", "Source", "Sub Tag"})
        header.append(cell(QLatin1StringView(heading)));
    csv += header.join(style.separator) + recordEnd;
    for (const TypedEvent& event : events) {
        QStringList row;
        for (const QString* text : {&event.title, &event.startDate, &event.endDate, &event.place,
                                    &event.notes, &event.source, &event.subTag})
            row.append(cell(*text));
        csv += row.join(style.separator) + recordEnd;
    }
    return style.windows1252 ? CodePage::fromUnicode(csv) : csv.toUtf8();
}

// Every text the same, the sort key and the date numbers a save takes included.
void expectStoredAsAcceptStores(const CsvImport& imported, const std::vector<TypedEvent>& events)
{
    ASSERT_EQ(imported.events.size(), events.size())
        << refusalsOf(imported).join(u'\n').toStdString();
    for (std::size_t index = 0; index < events.size(); ++index) {
        // The expected event is what StoredEvent makes of the typed event. Each imported event
        // must match it in every text field and in both dates.
        const HistoryEvent stored = StoredEvent({}, events[index]);
        const HistoryEvent& read = imported.events[index];
        for (int field = 0; field < HistoryEvent::FieldCount; ++field) {
            const auto which = static_cast<HistoryEvent::Field>(field);
            EXPECT_EQ(read.text(which), stored.text(which))
                << "event " << index << " field " << field;
        }
        for (const auto date : {HistoryEvent::StartDate, HistoryEvent::EndDate})
            EXPECT_EQ(read.date(date), stored.date(date)) << "event " << index;
    }
}

TEST(CsvRoundTrip, WhatIsExportedComesBackAsTheSameEvents)
{
    // Forty seeds of 25 random events each. Exporting and importing them again must give the same
    // texts and dates, with nothing reported.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<TypedEvent> events = RandomEvents(seed).make(25);
        std::vector<HistoryEvent> list;
        for (const TypedEvent& event : events)
            list.push_back(StoredEvent({}, event));
        const CsvImport imported = EventsFromCsv(EventsToCsv(list));
        expectStoredAsAcceptStores(imported, events);
        EXPECT_EQ(CsvImportReport(imported), QString());
    }
}

TEST(CsvRoundTrip, WhatASpreadsheetSavesAgainComesBackAsTheSameEvents)
{
    // Four styles: comma, LF and UTF-8; semicolon with a sep= line, Windows-1252 and CRLF;
    // semicolon, UTF-8 and CRLF; tab, Windows-1252 and LF.
    const SpreadsheetStyle styles[] = {
        {u',', false, false, "\n"},
        {u';', true, true, "\r\n"},
        {u';', false, false, "\r\n"},
        {u'\t', false, true, "\n"},
    };
    for (unsigned seed = 1; seed <= 12; ++seed) {
        for (const SpreadsheetStyle& style : styles) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " separator "
                                            << QString(style.separator).toStdString());
            const std::vector<TypedEvent> events = RandomEvents(seed).make(20);
            const CsvImport imported = EventsFromCsv(spreadsheetCsv(events, style));
            expectStoredAsAcceptStores(imported, events);
        }
    }
}

// Random texts of the pieces CSV is made of, after a header line: each line of the file is
// part of an event, of a row the report names, or holds nothing that could be lost.
TEST(CsvAccounting, EveryLineIsImportedOrNamedOrHoldsNothing)
{
    // Commas and quotes are listed twice so they turn up more often. The pieces include all three
    // line ends, a NUL, a letter the import replaces (ř), one it refuses (Я), and a byte order
    // mark.
    const QStringList pieces = {u"Title"_s,
                                u"R"_s,
                                u"1850"_s,
                                u"15 Jun 1850"_s,
                                u"18429"_s,
                                u","_s,
                                u","_s,
                                u";"_s,
                                u"\""_s,
                                u"\""_s,
                                u"\r\n"_s,
                                u"\n"_s,
                                u"\r"_s,
                                u" "_s,
                                u"x y"_s,
                                u"ř"_s,
                                QString(QChar(u'\0')),
                                u"Я"_s,
                                u"\uFEFF"_s};
    // A line that holds only separators, quotes, spaces and tabs counts as holding nothing that
    // could be lost.
    const QRegularExpression nothingToLose(u"^[,;\" \t]*$"_s);
    for (unsigned seed = 1; seed <= 300; ++seed) {
        RandomEvents random(seed);
        QString csv = u"Title,Start Date,Notes\r\n"_s;
        for (int piece = random.below(80); piece > 0; --piece)
            csv += pieces[random.below(pieces.size())];
        // Passing a limit of 5 events makes the list-full refusal common among the random files.
        const CsvImport imported = EventsFromCsv(utf8(csv), 5);

        std::vector<bool> accounted;
        const auto account = [&accounted](const CsvLines& lines) {
            for (int line = lines.first; line <= lines.last; ++line) {
                if (std::cmp_greater_equal(line, accounted.size()))
                    accounted.resize(line + 1);
                accounted[line] = true;
            }
        };
        account({1, 1});
        for (const CsvLines& lines : imported.eventLines)
            account(lines);
        for (const CsvRowNote& note : imported.refusedRows)
            account(note.lines);
        // The text is split on the same three line ends the reader treats as record ends, so index
        // + 1 is the line number the import uses.
        const QStringList lines = csv.split(QRegularExpression(u"\r\n|\n|\r"_s));
        for (qsizetype index = 0; index < lines.size(); ++index) {
            const int line = static_cast<int>(index) + 1;
            const bool isAccounted = std::cmp_less(line, accounted.size()) && accounted[line];
            EXPECT_TRUE(isAccounted || nothingToLose.match(lines[index]).hasMatch())
                << "seed " << seed << ", line " << line << ": " << lines[index].toStdString();
        }
        // Every imported text must hold no letter the code page lacks and no NUL, and each CR and
        // LF must belong to a CRLF pair. No title may be blank.
        for (const HistoryEvent& event : imported.events) {
            for (int field = 0; field < HistoryEvent::FieldCount; ++field) {
                const QString text = event.text(static_cast<HistoryEvent::Field>(field));
                EXPECT_TRUE(CodePage::lackedCharacters(text).isEmpty()) << text.toStdString();
                EXPECT_FALSE(text.contains(QChar(u'\0')));
                EXPECT_EQ(text.count(u'\n'), text.count(u"\r\n"_s)) << text.toStdString();
                EXPECT_EQ(text.count(u'\r'), text.count(u"\r\n"_s)) << text.toStdString();
            }
            EXPECT_FALSE(event.text(HistoryEvent::Title).trimmed().isEmpty());
        }
    }
}

} // namespace
