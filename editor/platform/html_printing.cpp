#include "html_printing.h"

#include "code_page.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Sizes a browser may draw small on screen are read on paper at no less than these.
constexpr qreal kLeastTextPoints = 9;
constexpr qreal kLeastHeadingPoints = 11;
constexpr qreal kLeastMarginMillimetres = 12;

constexpr auto kAcrossLines =
    QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption;

// Browsers draw an <hr> that stands in a table row outside its cells before the table, across
// its whole width; here it becomes a row of its own before the row, spanning every column.
QString rowWithItsRuleAbove(const QString& row)
{
    static const QRegularExpression cellPattern(QStringLiteral("<td\\b.*?</td>"), kAcrossLines);
    static const QRegularExpression rulePattern(QStringLiteral("<hr\\s*/?>"), kAcrossLines);
    QString cells;
    bool ruled = false;
    qsizetype copied = 0;
    int cellCount = 0;
    const auto takeGap = [&](qsizetype end) {
        QString gap = row.mid(copied, end - copied);
        ruled = gap.contains(rulePattern) || ruled;
        cells += gap.remove(rulePattern);
    };
    for (const QRegularExpressionMatch& cell : cellPattern.globalMatch(row)) {
        takeGap(cell.capturedStart());
        cells += cell.captured();
        copied = cell.capturedEnd();
        ++cellCount;
    }
    takeGap(row.size());
    if (!ruled)
        return QStringLiteral("<tr>") + cells + QStringLiteral("</tr>");
    return QStringLiteral("<tr><td colspan=%1><hr></td></tr><tr>").arg(qMax(cellCount, 1)) + cells +
           QStringLiteral("</tr>");
}

QString withRowRulesAbove(const QString& html)
{
    static const QRegularExpression rowPattern(QStringLiteral("<tr>(.*?)</tr>"), kAcrossLines);
    QString result;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& row : rowPattern.globalMatch(html)) {
        result +=
            html.mid(copied, row.capturedStart() - copied) + rowWithItsRuleAbove(row.captured(1));
        copied = row.capturedEnd();
    }
    return result + html.mid(copied);
}

// Tables that follow one another directly read as one table: on paper they are one, and the
// first row, their headings, heads it on every page.
QString withAdjacentTablesJoined(QString html)
{
    static const QRegularExpression boundary(QStringLiteral("</table>\\s*<table[^>]*>"),
                                             kAcrossLines);
    static const QRegularExpression tablePattern(QStringLiteral("(<table[^>]*>)(.*?)</table>"),
                                                 kAcrossLines);
    static const QRegularExpression firstRow(QStringLiteral("<tr>.*?</tr>"), kAcrossLines);
    const QChar joint(u'\x01');
    html.replace(boundary, joint);
    QString result;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& table : tablePattern.globalMatch(html)) {
        QString body = table.captured(2);
        if (body.contains(joint)) {
            const QRegularExpressionMatch heading = firstRow.match(body);
            if (heading.hasMatch()) {
                body.insert(heading.capturedEnd(), QStringLiteral("</thead>"));
                body.insert(heading.capturedStart(), QStringLiteral("<thead>"));
            }
            body.remove(joint);
        }
        result += html.mid(copied, table.capturedStart() - copied) + table.captured(1) + body +
                  QStringLiteral("</table>");
        copied = table.capturedEnd();
    }
    return result + html.mid(copied);
}

struct Span
{
    qreal top = 0;
    qreal bottom = 0;
    qreal height() const { return bottom - top; }
};

// Where the laid-out page may be cut between pages, and the heading rows that are repeated at
// the top of each page that starts inside their table.
struct PaperLayout
{
    std::vector<qreal> cuts; // ascending, the end of the page included
    struct Heading
    {
        Span rows;
        qreal tableBottom = 0;
    };
    std::vector<Heading> headings;

    const Heading* headingAbove(qreal top) const
    {
        for (const Heading& heading : headings) {
            if (top >= heading.rows.bottom && top < heading.tableBottom)
                return &heading;
        }
        return nullptr;
    }
};

Span rowSpan(const QTextTable& table, int row, const QAbstractTextDocumentLayout& layout)
{
    Span span{std::numeric_limits<qreal>::max(), 0};
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        if (!cell.isValid() || cell.row() != row)
            continue;
        span.top =
            qMin(span.top, layout.blockBoundingRect(cell.firstCursorPosition().block()).top());
        span.bottom =
            qMax(span.bottom, layout.blockBoundingRect(cell.lastCursorPosition().block()).bottom());
    }
    return span;
}

// Cuts fall between rows, halfway across the space between them, so no row is split.
void addTableCuts(QTextTable& table, const QAbstractTextDocumentLayout& layout, PaperLayout& paper)
{
    const QRectF frame = layout.frameBoundingRect(&table);
    paper.cuts.push_back(frame.top());
    qreal previousBottom = frame.top();
    std::vector<qreal> rowCuts;
    for (int row = 0; row < table.rows(); ++row) {
        const Span span = rowSpan(table, row, layout);
        rowCuts.push_back(row == 0 ? frame.top() : (previousBottom + span.top) / 2);
        previousBottom = qMax(previousBottom, span.bottom);
    }
    paper.cuts.insert(paper.cuts.end(), rowCuts.begin(), rowCuts.end());
    const int headingRows = table.format().headerRowCount();
    if (headingRows > 0 && headingRows < table.rows())
        paper.headings.push_back(
            {{frame.top(), rowCuts[static_cast<std::size_t>(headingRows)]}, frame.bottom()});
}

PaperLayout paperLayoutOf(QTextDocument& page)
{
    const QAbstractTextDocumentLayout& layout = *page.documentLayout();
    PaperLayout paper;
    for (auto it = page.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
            addTableCuts(*table, layout, paper);
        else if (it.currentBlock().isValid())
            paper.cuts.push_back(layout.blockBoundingRect(it.currentBlock()).top());
    }
    paper.cuts.push_back(page.size().height());
    std::sort(paper.cuts.begin(), paper.cuts.end());
    return paper;
}

struct PaperPage
{
    Span body;
    std::optional<Span> heading;
};

std::vector<PaperPage> pagesOf(const PaperLayout& paper, qreal end, qreal pageHeight)
{
    std::vector<PaperPage> pages;
    pageHeight = qMax(pageHeight, qreal(1));
    qreal top = 0;
    while (top < end || pages.empty()) {
        const PaperLayout::Heading* heading = pages.empty() ? nullptr : paper.headingAbove(top);
        // Headings that would leave little room for rows are not repeated.
        if (heading && heading->rows.height() > pageHeight / 2)
            heading = nullptr;
        const qreal room = pageHeight - (heading ? heading->rows.height() : 0);
        // The last cut that fits; a row taller than a page is cut where the page ends.
        auto cut = std::upper_bound(paper.cuts.begin(), paper.cuts.end(), top + room);
        qreal bottom = cut != paper.cuts.begin() ? *std::prev(cut) : top;
        if (bottom <= top)
            bottom = qMin(top + room, end);
        pages.push_back({{top, bottom}, heading ? std::optional(heading->rows) : std::nullopt});
        top = bottom;
    }
    return pages;
}

void drawSpan(QPainter& painter, QTextDocument& page, const Span& span, qreal at)
{
    painter.save();
    painter.translate(0, at - span.top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, span.top, page.size().width(), span.height());
    painter.setClipRect(context.clip);
    page.documentLayout()->draw(&painter, context);
    painter.restore();
}

// The page is laid out at the screen's resolution, as it is shown, and drawn scaled to the
// printer's.
qreal layoutDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

void printPaginated(QTextDocument& page, QPrinter& printer)
{
    const qreal scale = printer.resolution() / layoutDpi();
    const QRectF printable = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSizeF paper(printable.width() / scale, printable.height() / scale);
    QFont footerFont = page.defaultFont();
    footerFont.setPointSizeF(kLeastTextPoints);
    const qreal footerHeight = 2 * QFontMetricsF(footerFont).height();
    page.setTextWidth(paper.width());
    const qreal bodyHeight = paper.height() - footerHeight;

    const std::vector<PaperPage> pages =
        pagesOf(paperLayoutOf(page), page.size().height(), bodyHeight);
    QPainter painter(&printer);
    painter.scale(scale, scale);
    painter.setFont(footerFont);
    for (std::size_t index = 0; index < pages.size(); ++index) {
        if (index > 0)
            printer.newPage();
        qreal at = 0;
        if (pages[index].heading) {
            drawSpan(painter, page, *pages[index].heading, at);
            at += pages[index].heading->height();
        }
        drawSpan(painter, page, pages[index].body, at);
        painter.drawText(QRectF(0, bodyHeight, paper.width(), footerHeight),
                         Qt::AlignHCenter | Qt::AlignVCenter,
                         QStringLiteral("Page %1 of %2").arg(index + 1).arg(pages.size()));
    }
}

// The page's small type (<font size=1>, <small>) becomes the least text size on paper, and its
// headings (<font size=2>) and plain text the least heading size.
QString withReadableSizes(const QString& html)
{
    static const QRegularExpression smallType(QStringLiteral("<(font\\s+size=\"?1\"?|small)\\s*>"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression headingType(QStringLiteral("<font\\s+size=\"?2\"?\\s*>"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString result = html;
    result.replace(smallType,
                   QStringLiteral("<font style=\"font-size:%1pt\">").arg(kLeastTextPoints));
    result.replace(headingType,
                   QStringLiteral("<font style=\"font-size:%1pt\">").arg(kLeastHeadingPoints));
    result.replace(QRegularExpression(QStringLiteral("</small\\s*>"),
                                      QRegularExpression::CaseInsensitiveOption),
                   QStringLiteral("</font>"));
    return result;
}

QString paperHtml(const QString& html)
{
    return withReadableSizes(withAdjacentTablesJoined(withRowRulesAbove(html)));
}

// The printer's margins, each widened to the least a page needs; the page number is drawn inside
// them.
void widenMargins(QPrinter& printer)
{
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    const QMarginsF least(kLeastMarginMillimetres, kLeastMarginMillimetres, kLeastMarginMillimetres,
                          kLeastMarginMillimetres);
    printer.setPageMargins(QMarginsF(std::max(margins.left(), least.left()),
                                     std::max(margins.top(), least.top()),
                                     std::max(margins.right(), least.right()),
                                     std::max(margins.bottom(), least.bottom())),
                           QPageLayout::Millimeter);
}

} // namespace

bool printHtmlFile(const QString& htmlFile, QPrinter& printer)
{
    QFile file(htmlFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTextDocument page;
    QFont plain = page.defaultFont();
    plain.setPointSizeF(std::max(plain.pointSizeF(), kLeastHeadingPoints));
    page.setDefaultFont(plain);
    page.setHtml(paperHtml(CodePage::toUnicode(file.readAll())));
    widenMargins(printer);
    printPaginated(page, printer);
    return true;
}
