// A report printed through the real print path: the print dialog is answered with a PDF
// printer, and the PDF's text is read back with pdftotext.
#include "html_printing.h"
#include "reports_fixture.h"

#include <QPrinter>
#include <QProcess>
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

    QString pdfText()
    {
        QProcess process;
        process.start(pdftotext, {u"-enc"_s, u"UTF-8"_s, pdfFile, u"-"_s});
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

} // namespace
