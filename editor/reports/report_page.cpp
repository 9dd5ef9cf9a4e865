/*
 * Builds a report page as HTML lines: a frame with the program name, the document's file and the
 * date, one table of column headings, then one table per row with the same widths. writeReportPage
 * joins the lines with carriage return and line feed, encodes them with CodePage and replaces the
 * file in one commit.
 */
#include "report_page.h"

#include "code_page.h"

#include <QSaveFile>

namespace {

// The page shows document texts exactly as typed; line breaks in notes stay as they are.
QString escaped(const QString& text)
{
    QString result = text;
    // The ampersand goes first; done after the angle brackets it would turn "&lt;" into
    // "&amp;lt;". "a<b & c" becomes "a&lt;b &amp; c".
    result.replace(u'&', QStringLiteral("&amp;"));
    result.replace(u'<', QStringLiteral("&lt;"));
    result.replace(u'>', QStringLiteral("&gt;"));
    return result;
}

void appendFrame(QStringList& lines, const ReportContent& content)
{
    const QString emptyCell = QStringLiteral("<td width=50%></td>");
    lines << QStringLiteral("<!DOCTYPE HTML PUBLIC -//IETF//DTD HTML//EN>")
          << QStringLiteral("<html>")
          << QStringLiteral("<head>")
          // Without it a browser guesses how to read the letters beyond ASCII.
          << QStringLiteral(
                 "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">")
          << QStringLiteral("<title>Annalex</title>") << QStringLiteral("</head>")
          << QStringLiteral("<body bgcolor=#FFFFFF>")
          << QStringLiteral("<table border=0 cellpadding=0 cellspacing=0 width=100%>")
          << QStringLiteral("<tr>") << QStringLiteral("<td width=50%>Annalex</td>") << emptyCell
          << QStringLiteral("</tr>") << QStringLiteral("<tr>")
          << QStringLiteral("<td width=50%><small>") + escaped(content.currentFile) +
                 QStringLiteral("</small></td>")
          << emptyCell << QStringLiteral("</tr>");
    // Two rows of empty cells under the file name, before the date.
    for (int row = 0; row < 2; ++row)
        lines << QStringLiteral("<tr>") << emptyCell << emptyCell << QStringLiteral("</tr>");
    lines << QStringLiteral("</table>")
          << QStringLiteral("<b>") + content.date + QStringLiteral("</b>");
}

QString cell(const QString& opener, const QString& text)
{
    // The opener must open both a td and a font element, as this closes both.
    return opener + escaped(text) + QStringLiteral("</font></td>");
}

const QString kTableOpener =
    QStringLiteral("<table border=0 cellpadding=3 cellspacing=1 width=100%>");

} // namespace

QStringList reportPageLines(const ReportContent& content)
{
    QStringList lines;
    appendFrame(lines, content);

    lines << kTableOpener << QStringLiteral("<tr>") << QStringLiteral("<b>");
    for (const ReportColumn& column : content.columns) {
        lines << cell(QStringLiteral("<td width=%1% ><font size=2>").arg(column.widthPercent),
                      column.heading);
    }
    lines << QStringLiteral("</b>") << QStringLiteral("</tr>") << QStringLiteral("</table>");

    for (const QStringList& row : content.rows) {
        lines << kTableOpener << QStringLiteral("<tr>");
        for (std::size_t column = 0; column < content.columns.size(); ++column) {
            const QString opener = QStringLiteral("<td width=%1%><font size=1>")
                                       .arg(content.columns[column].widthPercent);
            // row.value gives "" for a missing text, so a row shorter than the columns prints
            // empty cells, and texts past the last column are left out.
            lines << cell(opener, row.value(static_cast<qsizetype>(column)));
        }
        // Each row gets its own table, ended by a rule.
        lines << QStringLiteral("<hr>") << QStringLiteral("</tr>") << QStringLiteral("</table>");
    }
    lines << QStringLiteral("</body>") << QStringLiteral("</html>");
    return lines;
}

bool writeReportPage(const QString& path, const ReportContent& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString text =
        reportPageLines(content).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const QByteArray bytes = CodePage::fromUnicode(text);
    // A failed or short write returns false before commit, and QSaveFile then discards its
    // temporary file, so the page already at path stays whole; only commit replaces it.
    return file.write(bytes) == bytes.size() && file.commit();
}
