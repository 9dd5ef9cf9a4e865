/*
 * Gathers report content, the column headings and widths, the document's file name and today's
 * date. It fills the rows from the event list in its present order or from the edit panel, and
 * writes the page into the report folder under a fixed name per report. After a successful write
 * the action either sends the page to the shell's printer or shows it, with the program's own
 * preview when no program opens it.
 */
#include "reports.h"

#include "document_state.h"
#include "document_view.h"
#include "event_list_model.h"
#include "locale_reading.h"
#include "pending_edit.h"
#include "platform_services.h"
#include "store_edit_panel.h"

#include <QFileInfo>

namespace {
// Widths in percent, each set summing to 100; the simple report takes the list's first four
// columns.
const std::vector<int> kSixColumnWidths = {20, 10, 10, 20, 20, 20};
const std::vector<int> kSimpleColumnWidths = {30, 20, 20, 30};
} // namespace

Reports::Reports(const EventListModel& list, const PendingEdit& edit, const DocumentState& state,
                 DocumentView& view, PlatformServices& platform)
    : list_(list), edit_(edit), state_(state), view_(view), platform_(platform)
{}

ReportContent Reports::contentWithColumns(const std::vector<int>& widths) const
{
    ReportContent content;
    content.currentFile = state_.CurrentFile;
    content.date = LocaleReading::longDateToday();
    for (std::size_t column = 0; column < widths.size(); ++column) {
        // Headings come from the list's own header, so column i of the report is column i of the
        // list.
        const QString heading =
            list_.headerData(static_cast<int>(column), Qt::Horizontal).toString();
        content.columns.push_back({widths[column], heading});
    }
    return content;
}

// The list's rows in their present order, columns 0 to columnCount - 1.
std::vector<QStringList> Reports::listRows(int columnCount) const
{
    std::vector<QStringList> rows;
    rows.reserve(static_cast<std::size_t>(list_.count()));
    // subItem takes positions from 1 to count, not row indexes from 0.
    for (int position = 1; position <= list_.count(); ++position) {
        QStringList cells;
        for (int column = 0; column < columnCount; ++column)
            cells.append(list_.subItem(position, column));
        rows.push_back(cells);
    }
    return rows;
}

void Reports::write(const QString& fileName, const QString& title, const ReportContent& content,
                    const QString& action)
{
    const QString path = platform_.reportFolder() + u'/' + fileName;
    // An older report of the same name must never be printed in place of this one.
    if (!writeReportPage(path, content)) {
        // On failure nothing is printed or shown, so a page left from an earlier run is not used.
        platform_.showMessage(QStringLiteral("Error: cannot write report ") + path);
        return;
    }
    // Named after the file and the report, as a PDF printed from it is by default ("Irish
    // history - Detailed Report.pdf"); a document never saved is the window's "newfile".
    const QString documentName =
        state_.CurrentFile.isEmpty()
            ? QStringLiteral("newfile")
            : QFileInfo(FileNameOnly(state_.CurrentFile)).completeBaseName();
    // With documentName "Irish history" the job is "Irish history - Detailed Report".
    const QString jobName = documentName + QStringLiteral(" - ") + title;
    // Any action other than "print" or "show" only writes the page.
    if (action == u"print")
        platform_.shellPrint(path, jobName);
    else if (action == u"show")
        show(path, jobName);
}

// Where no program opens the page, the user still gets to see the report.
void Reports::show(const QString& path, const QString& jobName)
{
    if (platform_.shellOpen(path))
        return;
    view_.showStatusNote(QStringLiteral("No program could be started to show ") +
                         FileNameOnly(path) + QStringLiteral(": this is Annalex's own preview."));
    platform_.previewHtml(path, jobName);
}

void Reports::WriteDetailedReport(const QString& action)
{
    ReportContent content = contentWithColumns(kSixColumnWidths);
    content.rows = listRows(static_cast<int>(kSixColumnWidths.size()));
    write(QStringLiteral("report.htm"), QStringLiteral("Detailed Report"), content, action);
}

void Reports::WriteSimpleReport(const QString& action)
{
    ReportContent content = contentWithColumns(kSimpleColumnWidths);
    content.rows = listRows(static_cast<int>(kSimpleColumnWidths.size()));
    write(QStringLiteral("simpreport.htm"), QStringLiteral("Simple Report"), content, action);
}

void Reports::WriteSelectedEventReport(const QString& action)
{
    ReportContent content = contentWithColumns(kSixColumnWidths);
    const EditPanelTexts texts = edit_.panelTexts();
    // One row, from the edit panel's six texts in the six columns' order.
    content.rows.push_back(
        {texts.title, texts.startDate, texts.endDate, texts.place, texts.notes, texts.source});
    write(QStringLiteral("specreport.htm"), QStringLiteral("Selected Event Report"), content,
          action);
}
