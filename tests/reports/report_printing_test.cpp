// A report printed through the real print path: the print dialog is answered with a PDF
// printer, and the PDF's text is read back with pdftotext.
#include "html_printing.h"
#include "reports_fixture.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

class ReportPrinting : public ReportTest
{
protected:
    void SetUp() override
    {
        pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
        if (pdftotext.isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
        // The user's choice in the print dialog: a PDF file.
        platform.onPrint = [this](const QString& htmlFile) {
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfFile);
            EXPECT_TRUE(printHtmlFile(htmlFile, printer));
        };
    }

    // The text of the PDF; with `layout`, in columns as printed and a form feed after each page.
    QString pdfText(bool layout = false)
    {
        QStringList arguments{u"-enc"_s, u"UTF-8"_s, pdfFile, u"-"_s};
        if (layout)
            arguments.prepend(u"-layout"_s);
        QProcess process;
        process.start(pdftotext, arguments);
        if (!process.waitForFinished() || process.exitCode() != 0)
            ADD_FAILURE() << "pdftotext failed: " << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The titles the text holds, in the order of their first appearance.
    static QStringList titlesInTextOrder(const QString& text, const QStringList& titles)
    {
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
    const QString pdfFile = programFolder() + u"/printed.pdf"_s;
};

TEST_F(ReportPrinting, PrintsTheEventsInListOrderAndTheirTextsAsTyped)
{
    const QString typed = u"Café & <Procope> €"_s;
    std::vector<TypedEvent> events = fourEvents();
    events.push_back({typed, u"1 Jan 1686"_s, u""_s, u"Paris"_s});
    openDocument(events);
    clickHeading(2);
    clickHeading(2);

    triggerMenu("mnuPrint");

    ASSERT_EQ(platform.printed, QStringList{reportPath("report.htm")});
    const QString text = pdfText();
    const QStringList order{kBlitz, typed, kArmada, kDomesday, kCoronation};
    ASSERT_EQ(titles(), order);
    EXPECT_EQ(titlesInTextOrder(text, order), order) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Source"_s)) << text.toStdString();
}

// Enough events, each with notes over a few lines, to fill three pages.
TEST_F(ReportPrinting, EachPageHasTheHeadingsAndItsNumberAndEachEventIsPrintedOnceAndWhole)
{
    constexpr int kEvents = 60;
    std::vector<TypedEvent> events;
    for (int event = 1; event <= kEvents; ++event) {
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

    const QStringList pages = pdfText(true).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    static const QRegularExpression headings(
        u"Event +Start Date +End Date +Place +Notes +Source"_s);
    for (int page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page + 1 << '\n'
                                        << pages[page].toStdString());
        EXPECT_EQ(pages[page].count(headings), 1);
        EXPECT_EQ(pages[page].count(u"Page %1 of %2"_s.arg(page + 1).arg(pages.size())), 1);
    }
    const auto pageOf = [&pages](const QString& text) {
        return std::find_if(pages.begin(), pages.end(),
                            [&text](const QString& page) { return page.contains(text); }) -
               pages.begin();
    };
    const QString text = pages.join(u'\f');
    for (int event = 1; event <= kEvents; ++event) {
        const QString number = u"%1"_s.arg(event, 3, 10, QLatin1Char('0'));
        SCOPED_TRACE(number.toStdString());
        EXPECT_EQ(text.count(u"Event "_s + number), 1);
        EXPECT_EQ(pageOf(u"Begins"_s + number), pageOf(u"Event "_s + number));
        EXPECT_EQ(pageOf(u"Ends"_s + number), pageOf(u"Event "_s + number));
    }
}

} // namespace
