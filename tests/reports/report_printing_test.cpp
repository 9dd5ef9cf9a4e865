// A report printed through the real print path: the print dialog is answered with a PDF
// printer, and the PDF's text is read back with pdftotext.
#include "html_printing.h"
#include "reports_fixture.h"

#include <QMarginsF>
#include <QPrinter>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Prints through the real print path into a PDF in the test folder and reads the text back with
// pdftotext. Each test using this fixture is skipped when pdftotext cannot be found.
class ReportPrinting : public ReportTest
{
protected:
    void SetUp() override
    {
        // An empty result means pdftotext is not on the path; GTEST_SKIP in SetUp then skips the
        // test body.
        pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
        if (pdftotext.isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
        // The user's choice in the print dialog: a PDF file.
        platform.onPrint = [this](const QString& htmlFile) {
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfFile);
            // The expectation sits inside the callback, so a failed render marks the test failed
            // even though the program under test sees no error.
            EXPECT_TRUE(printHtmlFile(htmlFile, printer));
        };
    }

    // The text of the PDF; with `layout`, in columns as printed and a form feed after each page.
    QString pdfText(bool layout = false)
    {
        // The "-" argument sends the text to standard output instead of a file.
        QStringList arguments{u"-enc"_s, u"UTF-8"_s, pdfFile, u"-"_s};
        // Prepended so that the option comes before the file arguments.
        if (layout)
            arguments.prepend(u"-layout"_s);
        QProcess process;
        process.start(pdftotext, arguments);
        // A failure is recorded, but whatever output exists is still returned, so the later checks
        // print it.
        if (!process.waitForFinished() || process.exitCode() != 0)
            ADD_FAILURE() << "pdftotext failed: " << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The titles the text holds, in the order of their first appearance.
    static QStringList titlesInTextOrder(const QString& text, const QStringList& titles)
    {
        // Each found title is stored with its position. Titles that do not appear are dropped, and
        // sorting by position gives the order. For example, the titles Armada and Blitz in a text
        // where Blitz comes first give Blitz, Armada.
        std::vector<std::pair<qsizetype, QString>> found;
        for (const QString& title : titles) {
            if (const qsizetype at = text.indexOf(title); at >= 0)
                found.emplace_back(at, title);
        }
        std::sort(found.begin(), found.end());
        QStringList ordered;
        for (const auto& entry : found)
            ordered.append(entry.second);
        return ordered;
    }

    QString pdftotext;
    // The PDF is written into the test folder, which stands for the program's folder.
    const QString pdfFile = programFolder() + u"/printed.pdf"_s;
};

TEST_F(ReportPrinting, PrintsTheEventsInListOrderAndTheirTextsAsTyped)
{
    // The ampersand, angle brackets and euro sign must come back exactly as typed.
    const QString typed = u"Café & <Procope> €"_s;
    std::vector<TypedEvent> events = fourEvents();
    events.push_back({typed, u"1 Jan 1686"_s, u""_s, u"Paris"_s});
    openDocument(events);
    // Two clicks on the start date heading sort descending: 1940, 1686, 1588, 1086, 1066.
    clickHeading(2);
    clickHeading(2);

    triggerMenu("mnuPrint");

    ASSERT_EQ(platform.printed, QStringList{reportPath("report.htm")});
    const QString text = pdfText();
    const QStringList order{kBlitz, typed, kArmada, kDomesday, kCoronation};
    ASSERT_EQ(titles(), order);
    EXPECT_EQ(titlesInTextOrder(text, order), order) << text.toStdString();
    // "Source" is checked as well, which shows the column headings were printed.
    EXPECT_TRUE(text.contains(u"Source"_s)) << text.toStdString();
}

// Enough events, each with notes over a few lines, to fill three pages.
TEST_F(ReportPrinting, EachPageHasTheHeadingsAndItsNumberAndEachEventIsPrintedOnceAndWhole)
{
    constexpr int kEvents = 60;
    std::vector<TypedEvent> events;
    for (int event = 1; event <= kEvents; ++event) {
        // Zero-padded to three digits, so that no event's number text appears inside another's.
        // Unpadded, "Event 1" would also be found inside "Event 10".
        const QString number = u"%1"_s.arg(event, 3, 10, QLatin1Char('0'));
        events.push_back({u"Event "_s + number, u"1 Jan 1900"_s, u""_s, u"Paris"_s,
                          u"Begins"_s + number +
                              u" and runs on over a few lines of the notes column, as notes "
                              u"do, until it "_s +
                              u"Ends"_s + number,
                          u"Chronicle"_s});
    }
    openDocument(events);

    triggerMenu("mnuPrint");

    // In layout mode each page ends with a form feed. SkipEmptyParts drops the empty piece after
    // the last one.
    const QStringList pages = pdfText(true).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    // The start and end headings are accepted either alone or followed by "Date".
    static const QRegularExpression headings(
        u"Event +Start( Date)? +End( Date)? +Place +Notes +Source"_s);
    for (int page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page + 1 << '\n'
                                        << pages[page].toStdString());
        EXPECT_EQ(pages[page].count(headings), 1);
        // For example, the second of three pages must read "Page 2 of 3" once.
        EXPECT_EQ(pages[page].count(u"Page %1 of %2"_s.arg(page + 1).arg(pages.size())), 1);
    }
    // Returns the index of the first page holding the text, or the page count if no page holds it.
    const auto pageOf = [&pages](const QString& text) {
        return std::find_if(pages.begin(), pages.end(),
                            [&text](const QString& page) { return page.contains(text); }) -
               pages.begin();
    };
    const QString text = pages.join(u'\f');
    for (int event = 1; event <= kEvents; ++event) {
        const QString number = u"%1"_s.arg(event, 3, 10, QLatin1Char('0'));
        SCOPED_TRACE(number.toStdString());
        // Each title appears once in the whole text, so no event is repeated across pages.
        EXPECT_EQ(text.count(u"Event "_s + number), 1);
        // The beginning and the end of an event's notes are on its title's page, so no event is
        // split across a page break.
        EXPECT_EQ(pageOf(u"Begins"_s + number), pageOf(u"Event "_s + number));
        EXPECT_EQ(pageOf(u"Ends"_s + number), pageOf(u"Event "_s + number));
    }
}

struct PrintedWord
{
    QString text;
    QRectF box; // in points, from the page's top left corner
};

struct PrintedPage
{
    QSizeF size;
    std::vector<PrintedWord> words;
};

// A report and the steps that send it to the printer, shown under its name in test output.
struct ReportRoute
{
    const char* name;
    void (*print)(ReportPrinting&);
};

// Lets googletest show a route by its name in test output.
void PrintTo(const ReportRoute& route, std::ostream* out)
{
    *out << route.name;
}

class PrintedSizes : public ReportPrinting, public testing::WithParamInterface<ReportRoute>
{
protected:
    // The PDF's pages and words with their boxes, as pdftotext -bbox finds them.
    std::vector<PrintedPage> printedPages()
    {
        QProcess process;
        // With -bbox, pdftotext writes page elements with sizes and word elements with boxes, in
        // points.
        process.start(pdftotext, {u"-bbox"_s, u"-enc"_s, u"UTF-8"_s, pdfFile, u"-"_s});
        if (!process.waitForFinished() || process.exitCode() != 0)
            ADD_FAILURE() << "pdftotext failed: " << process.readAllStandardError().toStdString();
        const QString boxes = QString::fromUtf8(process.readAllStandardOutput());
        // An item matches either a page (groups 1 and 2) or a word with its box and text (groups 3
        // to 7).
        static const QRegularExpression item(
            u"<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|"
            u"<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">"
            u"([^<]*)</word>"_s);
        std::vector<PrintedPage> pages;
        for (const QRegularExpressionMatch& match : item.globalMatch(boxes)) {
            if (!match.captured(1).isEmpty()) {
                // A page starts a new entry, and the words after it are added to that page.
                pages.push_back({{match.captured(1).toDouble(), match.captured(2).toDouble()}, {}});
            } else if (!pages.empty()) {
                const QPointF topLeft(match.captured(3).toDouble(), match.captured(4).toDouble());
                const QPointF bottomRight(match.captured(5).toDouble(),
                                          match.captured(6).toDouble());
                pages.back().words.push_back({match.captured(7), QRectF(topLeft, bottomRight)});
            }
        }
        return pages;
    }
};

// Every report on paper: body text no smaller than 9 points and the column headings no smaller
// than 11 (a word's box is about 1.15 times its type's size high), everything, the page number
// included, inside margins of 12 mm.
TEST_P(PrintedSizes, TextIsReadableAndInsideTheMargins)
{
    openDocument(fourEvents());
    GetParam().print(*this);

    const std::vector<PrintedPage> pages = printedPages();
    ASSERT_FALSE(pages.empty());
    // 12 mm is 12 / 25.4 inch times 72, which is about 34.0 points.
    constexpr qreal kMargin = 12 / 25.4 * 72; // 12 mm in points
    const QStringList headings{u"Event"_s, u"Start"_s, u"Place"_s};
    for (const PrintedPage& page : pages) {
        ASSERT_FALSE(page.words.empty());
        const QRectF inside = QRectF(QPointF(), page.size)
                                  .marginsRemoved(QMarginsF(kMargin, kMargin, kMargin, kMargin));
        bool numbered = false;
        QStringList headingsSeen;
        for (const PrintedWord& word : page.words) {
            SCOPED_TRACE(word.text.toStdString());
            EXPECT_TRUE(inside.contains(word.box));
            EXPECT_GE(word.box.height(), 9.0);
            // Only the first occurrence of each heading word on a page is held to the heading
            // size. Later occurrences, such as the same word in an event's text, are held only to
            // the body minimum.
            if (headings.contains(word.text) && !headingsSeen.contains(word.text)) {
                headingsSeen.append(word.text);
                // 11 points times 1.1 means a box at least 12.1 points high.
                EXPECT_GE(word.box.height(), 11.0 * 1.1);
            }
            numbered = numbered || word.text == u"Page"_s;
        }
        // Each page must show all three heading words and a page number.
        EXPECT_EQ(headingsSeen.size(), headings.size());
        EXPECT_TRUE(numbered);
    }
}

// Detailed prints from mnuPrint. Simple opens its dialog from mnuDetailed and presses Command1 to
// print. SelectedEvent selects row 1 first, since that report prints the selected event.
const ReportRoute kReportRoutes[] = {
    {"Detailed", [](ReportPrinting& t) { t.triggerMenu("mnuPrint"); }},
    {"Simple",
     [](ReportPrinting& t) {
         t.triggerMenu("mnuDetailed");
         t.clickDialogButton(t.simpleDialog(), "Command1");
     }},
    {"SelectedEvent",
     [](ReportPrinting& t) {
         t.clickRow(1);
         t.triggerMenu("mnuPrintSelectedEvent");
     }},
};

INSTANTIATE_TEST_SUITE_P(Reports, PrintedSizes, testing::ValuesIn(kReportRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
