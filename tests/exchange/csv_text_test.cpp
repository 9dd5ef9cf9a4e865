// CSV text apart from what its fields mean: records and their line numbers, quotes that do not
// pair up, the separator, and the decoding of the bytes spreadsheets save.
#include "csv_text.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// One table row: the text to read, the fields each record should give, each record's first and
// last line, and, if needed, each record's quote fault.
struct RecordsCase
{
    const char* name;
    QString text;
    QList<QStringList> fields;
    // Each record's first and last line.
    QList<std::pair<int, int>> lines;
    // Each record's fault, where any has one.
    QList<Csv::QuoteFault> faults = {};
};

// Lets gtest name a failing case by its name field instead of printing its whole text.
void PrintTo(const RecordsCase& c, std::ostream* out)
{
    *out << c.name;
}

class CsvRecords : public testing::TestWithParam<RecordsCase>
{};

// Reads records until atEnd, keeping at most 10 fields of each, which is more than any case holds.
// It collects each record's field texts, line span and fault. The separator is not given: layoutOf
// works it out from the same text, so each case also tests that choice.
TEST_P(CsvRecords, ReadAsSpreadsheetsWriteThem)
{
    const RecordsCase& c = GetParam();
    Csv::Reader reader(c.text, Csv::layoutOf(c.text));
    QList<QStringList> fields;
    QList<std::pair<int, int>> lines;
    QList<Csv::QuoteFault> faults;
    bool anyFault = false;
    while (!reader.atEnd()) {
        Csv::Record record;
        reader.read(record, 10);
        QStringList texts;
        for (const Csv::Field& field : record.fields)
            texts.append(field.text.toString());
        fields.append(texts);
        lines.append({record.line, record.lastLine});
        faults.append(record.fault);
        anyFault = anyFault || record.fault != Csv::QuoteFault::None;
    }
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(lines, c.lines);
    // Faults are compared only when the case lists some or the reader reports one. A case with no
    // faults may leave its list empty, but a fault nobody expected still fails the test.
    if (anyFault || !c.faults.isEmpty()) {
        EXPECT_EQ(faults, c.faults);
    }
}

// Short names that keep the fault lists in the table below readable.
constexpr auto kNone = Csv::QuoteFault::None;
constexpr auto kNeverClosed = Csv::QuoteFault::NeverClosed;
constexpr auto kTextAfter = Csv::QuoteFault::TextAfterClosingQuote;

INSTANTIATE_TEST_SUITE_P(
    Table, CsvRecords,
    testing::Values(
        RecordsCase{"CommasAndCrLf",
                    u"a,b\r\nc,d\r\n"_s,
                    {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}},
                    {{1, 1}, {2, 2}}},
        RecordsCase{
            "NoLastLineBreak", u"a,b\nc,"_s, {{u"a"_s, u"b"_s}, {u"c"_s, u""_s}}, {{1, 1}, {2, 2}}},
        RecordsCase{"LoneCarriageReturns",
                    u"a\rb\r\rc"_s,
                    {{u"a"_s}, {u"b"_s}, {u""_s}, {u"c"_s}},
                    {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        RecordsCase{"SemicolonsWhereTheFirstLineHasMore",
                    u"a;b,c;d\n1,5;2;3"_s,
                    {{u"a"_s, u"b,c"_s, u"d"_s}, {u"1,5"_s, u"2"_s, u"3"_s}},
                    {{1, 1}, {2, 2}}},
        RecordsCase{"TabsWhereTheFirstLineHasMore",
                    u"a\tb;c\td\n1\t2"_s,
                    {{u"a"_s, u"b;c"_s, u"d"_s}, {u"1"_s, u"2"_s}},
                    {{1, 1}, {2, 2}}},
        RecordsCase{"SeparatorsInQuotesOfTheFirstLineDoNotCount",
                    u"\"a;b;c\",d\n1;2,3"_s,
                    {{u"a;b;c"_s, u"d"_s}, {u"1;2"_s, u"3"_s}},
                    {{1, 1}, {2, 2}}},
        RecordsCase{"SepLineNamesTheSeparatorAndIsPassedOver",
                    u"sep=;\r\na,b;c\r\n"_s,
                    {{u"a,b"_s, u"c"_s}},
                    {{2, 2}}},
        RecordsCase{"QuotedSepLine", u"\"sep=|\"\na|b\n"_s, {{u"a"_s, u"b"_s}}, {{2, 2}}},
        RecordsCase{"QuotedSeparatorsQuotesAndEmptyFields",
                    u"\"a,b\",\"say \"\"hi\"\"\",\"\",x"_s,
                    {{u"a,b"_s, u"say \"hi\""_s, u""_s, u"x"_s}},
                    {{1, 1}}},
        RecordsCase{"BlanksAfterAClosingQuote",
                    u"\"a\"  ,\"b\"\t\nc"_s,
                    {{u"a"_s, u"b"_s}, {u"c"_s}},
                    {{1, 1}, {2, 2}}},
        RecordsCase{"EveryLineBreakInQuotesComesAsCrLf",
                    u"h\r\n\"1\r\n2\n3\r4\"\r\nnext\rlast"_s,
                    {{u"h"_s}, {u"1\r\n2\r\n3\r\n4"_s}, {u"next"_s}, {u"last"_s}},
                    {{1, 1}, {2, 5}, {6, 6}, {7, 7}}},
        RecordsCase{"EscapedQuotesAndLineBreakTogether",
                    u"\"\"\"a\"\"\nb\"\"\",c"_s,
                    {{u"\"a\"\r\nb\""_s, u"c"_s}},
                    {{1, 2}}},
        // A quote left open at the end of the text takes nothing with it: the lines after its own
        // are read again.
        RecordsCase{"QuoteNeverClosedOverLines",
                    u"h\nok,\"open\nR3,x\nR4,y"_s,
                    {{u"h"_s}, {u"ok"_s, u"open"_s}, {u"R3"_s, u"x"_s}, {u"R4"_s, u"y"_s}},
                    {{1, 1}, {2, 2}, {3, 3}, {4, 4}},
                    {kNone, kNeverClosed, kNone, kNone}},
        RecordsCase{"QuoteNeverClosedOnTheLastLine",
                    u"h\nok,\"open"_s,
                    {{u"h"_s}, {u"ok"_s, u"open"_s}},
                    {{1, 1}, {2, 2}},
                    {kNone, kNeverClosed}},
        // A stray quote that pairs with the opening quote of a later field: text follows the quote
        // that would close it.
        RecordsCase{
            "StrayQuoteClosedByALaterOpeningQuote",
            u"R2,\"6 ft\nR3,x\nR4,\"fine\"\nR5,z"_s,
            {{u"R2"_s, u"6 ft"_s}, {u"R3"_s, u"x"_s}, {u"R4"_s, u"fine"_s}, {u"R5"_s, u"z"_s}},
            {{1, 1}, {2, 2}, {3, 3}, {4, 4}},
            {kTextAfter, kNone, kNone, kNone}},
        RecordsCase{"ASecondFaultyQuoteOverLinesTakesNothingEither",
                    u"\"a\"b,\"open\nR2\nR3"_s,
                    {{u"ab"_s, u"open"_s}, {u"R2"_s}, {u"R3"_s}},
                    {{1, 1}, {2, 2}, {3, 3}},
                    {kNeverClosed, kNone, kNone}},
        RecordsCase{"TextAfterAClosingQuoteOnItsOwnLine",
                    u"\"6 ft\" tall,x\nnext"_s,
                    {{u"6 ft tall"_s, u"x"_s}, {u"next"_s}},
                    {{1, 1}, {2, 2}},
                    {kTextAfter, kNone}},
        RecordsCase{"QuoteInsideAFieldIsText",
                    u"6 ft\" tall,x\"y\"\n"_s,
                    {{u"6 ft\" tall"_s, u"x\"y\""_s}},
                    {{1, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only two fields are kept, but the counts cover the whole record. "a,b,,  ,c,,\n" has seven
// fields, and filledCount comes out two lower, at 5; the two empty fields at the end are what
// separate the counts.
TEST(CsvRecords, KeepOnlyTheFieldsAskedForAndCountTheRest)
{
    const QString text = u"a,b,,  ,c,,\n"_s;
    Csv::Reader reader(text, Csv::layoutOf(text));
    Csv::Record record;
    reader.read(record, 2);
    ASSERT_EQ(record.fields.size(), 2);
    EXPECT_EQ(record.fields[1].text, u"b"_s);
    EXPECT_EQ(record.fieldCount, 7);
    EXPECT_EQ(record.filledCount, 5);
}

// decoded returns the text, the encoding and the invalid-bytes flag as one tuple, so each EXPECT
// checks all three together.
TEST(CsvDecoding, ReadsUtf8WithOrWithoutItsMarkAndOtherBytesAsWindows1252)
{
    const QString text = u"Title é ß €"_s;
    const auto decoded = [](QByteArrayView bytes) {
        const Csv::Text read = Csv::decode(bytes);
        return std::tuple(read.text, read.encoding, read.hasInvalidBytes);
    };
    using enum Csv::Encoding;
    EXPECT_EQ(decoded(text.toUtf8()), std::tuple(text, Utf8, false));
    EXPECT_EQ(decoded(QByteArray("\xEF\xBB\xBF" + text.toUtf8())), std::tuple(text, Utf8, false));
    // These single bytes are not valid UTF-8, so the whole text is read as Windows-1252. Each byte
    // gives the matching letter of text, and hasInvalidBytes stays false because every byte has a
    // meaning there.
    EXPECT_EQ(decoded("Title \xE9 \xDF \x80"), std::tuple(text, Windows1252, false));
    // UTF-8 letters beside a stray byte: UTF-8 still, the stray byte marked, no letter changed.
    EXPECT_EQ(decoded("Z\xC3\xBCrich \xFC"), std::tuple(u"Zürich \uFFFD"_s, Utf8, true));
    // A byte order mark in either byte order selects UTF-16. The two cases hold the same two
    // letters, low byte first and then high byte first. The length 6 is given explicitly because
    // the bytes contain NULs, which would cut a C string short.
    EXPECT_EQ(decoded(QByteArrayView("\xFF\xFEZ\0\xFC\0", 6)), std::tuple(u"Zü"_s, Utf16, false));
    EXPECT_EQ(decoded(QByteArrayView("\xFE\xFF\0Z\0\xFC", 6)), std::tuple(u"Zü"_s, Utf16, false));
}

} // namespace
