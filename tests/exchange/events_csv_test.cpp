// The CSV text itself, apart from any window: records and their line numbers, the decoding of
// spreadsheet files, and which rows an import takes or refuses and why.
#include "csv_text.h"
#include "events_csv.h"
#include "history_event.h"
#include "history_file.h"
#include "qt_printers.h"

#include <QFile>
#include <QLocale>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

struct RecordsCase
{
    const char* name;
    QString text;
    QList<QStringList> fields;
    QList<int> lines;
    int unclosedQuoteLine = 0;
};

void PrintTo(const RecordsCase& c, std::ostream* out)
{
    *out << c.name;
}

class CsvRecords : public testing::TestWithParam<RecordsCase>
{};

TEST_P(CsvRecords, ReadAsSpreadsheetsWriteThem)
{
    const RecordsCase& c = GetParam();
    const Csv::Records read = Csv::read(c.text, Csv::separatorOf(c.text));
    QList<QStringList> fields;
    QList<int> lines;
    for (const Csv::Record& record : read.records) {
        fields.append(record.fields);
        lines.append(record.line);
    }
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(read.unclosedQuoteLine, c.unclosedQuoteLine);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CsvRecords,
    testing::Values(
        RecordsCase{
            "CommasAndCrLf", u"a,b\r\nc,d\r\n"_s, {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}, {1, 2}},
        RecordsCase{"NoLastLineBreak", u"a,b\nc,"_s, {{u"a"_s, u"b"_s}, {u"c"_s, u""_s}}, {1, 2}},
        RecordsCase{"SemicolonsWhereTheFirstLineHasMore",
                    u"a;b,c;d\n1,5;2;3"_s,
                    {{u"a"_s, u"b,c"_s, u"d"_s}, {u"1,5"_s, u"2"_s, u"3"_s}},
                    {1, 2}},
        RecordsCase{"QuotedSeparatorsQuotesAndEmptyFields",
                    u"\"a,b\",\"say \"\"hi\"\"\",\"\",x"_s,
                    {{u"a,b"_s, u"say \"hi\""_s, u""_s, u"x"_s}},
                    {1}},
        RecordsCase{"LineBreaksInQuotesKeptAsTheyAreAndCounted",
                    u"h\r\n\"1\r\n2\n3\r4\"\r\nnext\rlast"_s,
                    {{u"h"_s}, {u"1\r\n2\n3\r4"_s}, {u"next"_s}, {u"last"_s}},
                    {1, 2, 6, 7}},
        RecordsCase{"UnclosedQuoteAtTheEnd",
                    u"h\nok\n\"open\nstill open"_s,
                    {{u"h"_s}, {u"ok"_s}},
                    {1, 2},
                    3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvDecoding, ReadsUtf8WithOrWithoutItsMarkAndOtherBytesAsWindows1252)
{
    const QString text = u"Title é ß €"_s;
    EXPECT_EQ(Csv::decode(text.toUtf8()), text);
    EXPECT_EQ(Csv::decode(QByteArray(QByteArray("\xEF\xBB\xBF") + text.toUtf8())), text);
    EXPECT_EQ(Csv::decode(QByteArrayView("Title \xE9 \xDF \x80")), text);
}

TEST(CsvExport, WritesAHeaderAndQuotesOnlyWhatNeedsIt)
{
    const HistoryEvent event(HistoryEvent::Texts{u"Treaty, \"first\""_s, u"15 Jun 1850"_s, u""_s,
                                                 u"Köln"_s, u"one\r\ntwo"_s, u"src"_s,
                                                 u"18500615"_s, u"tag"_s});
    EXPECT_EQ(EventsToCsv({event}),
              "\xEF\xBB\xBF"
              "Title,Start Date,End Date,Place,Notes,Source,Sub Tag\r\n"
              "\"Treaty, \"\"first\"\"\",15 Jun 1850,,K\xC3\xB6ln,\"one\r\ntwo\",src,tag\r\n");
}

TEST(CsvImport, TakesColumnsByNameInAnyOrderAndLetterCase)
{
    const CsvImport imported = EventsFromCsv(
        utf8(u"notes,SUB TAG,Unknown,title,end date\n\"a\nb\",t,x,  Battle ,1066\n"_s));
    ASSERT_TRUE(imported.refusedRows.isEmpty()) << imported.refusedRows.join(u'\n').toStdString();
    ASSERT_EQ(imported.events.size(), 1u);
    // Outer blanks are trimmed when the list stores the event, as Accept's are.
    EXPECT_EQ(imported.events[0],
              (EditPanelTexts{u"  Battle "_s, u""_s, u"1066"_s, u""_s, u"a\nb"_s, u""_s, u"t"_s}));
}

TEST(CsvImport, ReadsASpreadsheetsSemicolonWindows1252File)
{
    QFile file(QStringLiteral(ANNALEX_CSV_FIXTURES "/spreadsheet_1252.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const CsvImport imported = EventsFromCsv(file.readAll());
    ASSERT_EQ(imported.events.size(), 3u);
    EXPECT_EQ(imported.events[0],
              (EditPanelTexts{u"Prise de la Bastille"_s, u"14 Jul 1789"_s, u""_s, u"Paris"_s,
                              u"Gefängnis; gestürmt\r\nam Nachmittag"_s, u"Archiv Straße 5"_s}));
    EXPECT_EQ(imported.events[1], (EditPanelTexts{u"Waterloo"_s, u"Jun 1815"_s, u""_s,
                                                  u"Belgique"_s, u"Coût: 5 €"_s, u""_s}));
    EXPECT_EQ(imported.events[2].title, u"Der \"große\" Plan"_s);
    EXPECT_EQ(imported.refusedRows, QStringList{u"line 6: no start or end date"_s});
}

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
TEST_P(CsvBadRows, AreLeftOutWithTheirLineAndReason)
{
    const QString csv = u"Title,Start Date,End Date,Place,Notes,Source,Sub Tag\r\n"
                        "Good,1850,,,\"two\r\nlines\",,\r\n"_s +
                        GetParam().row + u"\r\nAlso good,,Jun 1851\r\n"_s;
    const CsvImport imported = EventsFromCsv(utf8(csv));
    EXPECT_EQ(imported.refusedRows, QStringList{u"line 4: "_s + GetParam().reason});
    EXPECT_EQ(imported.events.size(), 2u);
    EXPECT_TRUE(imported.fileProblem.isEmpty());
}

const QString kLongText(kMaxFieldLength + 1, u'x');

INSTANTIATE_TEST_SUITE_P(
    Table, CsvBadRows,
    testing::Values(
        BadRow{"NoSuchDay", u"Treaty,31 Feb 1850"_s, u"start date '31 Feb 1850' is not a date"_s},
        BadRow{"EndDateWords", u"Treaty,1850,  soon  "_s, u"end date '  soon  ' is not a date"_s},
        BadRow{"BareBlanksAreNoDate", u"Treaty,   "_s, u"start date '   ' is not a date"_s},
        BadRow{"NoTitle", u",1850,,Paris"_s, u"no title"_s},
        BadRow{"NoDate", u"Treaty,,,Paris"_s, u"no start or end date"_s},
        BadRow{"TitleTooLong", kLongText + u",1850"_s,
               u"title text is longer than 1000 characters"_s},
        BadRow{"NotesTooLong", u"Treaty,1850,,,"_s + kLongText,
               u"notes text is longer than 1000 characters"_s},
        BadRow{"LettersWithoutPlainForm", u"Treaty,1850,,Москва"_s,
               u"place has М, о, с, к, в, а, which a history file cannot store"_s},
        BadRow{"MoreFieldsThanColumns", u"Treaty,1850,,,,,,stray"_s,
               u"8 fields, but the first line names only 7"_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvImport, TakesPlainLettersForLettersAFileCannotHoldAsAcceptDoes)
{
    const CsvImport imported = EventsFromCsv(utf8(u"Title,Start Date\nŁódź,6/15/1850\n"_s));
    ASSERT_EQ(imported.events.size(), 1u);
    EXPECT_EQ(imported.events[0].title, u"Lódz"_s);
    EXPECT_EQ(imported.events[0].startDate, u"15 Jun 1850"_s);
}

TEST(CsvImport, ReportsAQuoteLeftOpenAtTheEndOnTheLineItOpens)
{
    const CsvImport imported =
        EventsFromCsv(utf8(u"Title,Start Date,Notes\nGood,1850,\nCut,1851,\"never\nclosed"_s));
    EXPECT_EQ(imported.events.size(), 1u);
    EXPECT_EQ(imported.refusedRows,
              QStringList{u"line 3: a quoted field is not closed by the end of the file"_s});
}

TEST(CsvImport, NeedsATitleColumnInTheFirstLine)
{
    for (const QString& csv : {u"Event,Start Date\nBattle,1850\n"_s, u""_s, u"\n\nBattle"_s}) {
        const CsvImport imported = EventsFromCsv(utf8(csv));
        EXPECT_TRUE(imported.events.empty());
        EXPECT_FALSE(imported.fileProblem.isEmpty()) << csv.toStdString();
    }
}

TEST(CsvImport, RefusesTheRowsAFullListCannotTakeAndStillNamesOtherFaults)
{
    const CsvImport imported = EventsFromCsv(
        utf8(u"Title,Start Date\nOne,1850\nBad,31 Feb 1850\nTwo,1851\nThree,1852\n"_s), 2);
    ASSERT_EQ(imported.events.size(), 2u);
    EXPECT_EQ(imported.events[1].title, u"Two"_s);
    const QString full = u"the list is full: a history file holds at most %1 events"_s.arg(
        QLocale().toString(kMaxEventsInFile));
    EXPECT_EQ(
        imported.refusedRows,
        (QStringList{u"line 3: start date '31 Feb 1850' is not a date"_s, u"line 5: "_s + full}));
}

TEST(CsvImport, PassesOverEmptyRows)
{
    const CsvImport imported = EventsFromCsv(utf8(u"Title;Start Date\n;\n\nBattle;1850\n;;\n"_s));
    EXPECT_EQ(imported.events.size(), 1u);
    EXPECT_TRUE(imported.refusedRows.isEmpty());
}

} // namespace
