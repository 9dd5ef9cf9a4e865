/*
 * Runs the report menu commands, none while the edit is locked. The two dialog commands and
 * mnuPrint_Click also need PendingEditPrompt to return true, then open an options dialog or write
 * the detailed report to print.
 */
#include "report_commands.h"

#include "pending_edit.h"

ReportCommands::ReportCommands(Reports& reports, PendingEdit& edit, EventListModel& list,
                               QWidget* mainWindow)
    : QObject(mainWindow), reports_(reports), edit_(edit), list_(list), mainWindow_(mainWindow)
{}

void ReportCommands::showDialog(QPointer<ReportOptionsDialog>& dialog,
                                ReportOptionsDialog::Kind kind)
{
    if (edit_.isLocked() || !edit_.PendingEditPrompt())
        return;
    // An open dialog is only brought to the front; it is not loaded again.
    if (!dialog) {
        // The dialog deletes itself on close, which nulls the QPointer, so the next call builds a
        // fresh one; the lambda picks the report by kind.
        const auto write = [this, kind](const QString& action) {
            if (kind == ReportOptionsDialog::Kind::Simple)
                reports_.WriteSimpleReport(action);
            else
                reports_.WriteDetailedReport(action);
        };
        dialog = new ReportOptionsDialog(kind, list_, write, mainWindow_);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void ReportCommands::mnuDetailed_Click()
{
    showDialog(simpleDialog_, ReportOptionsDialog::Kind::Simple);
}

void ReportCommands::mnuViewPrint_Click()
{
    showDialog(detailedDialog_, ReportOptionsDialog::Kind::Detailed);
}

void ReportCommands::mnuPrint_Click()
{
    if (edit_.isLocked() || !edit_.PendingEditPrompt())
        return;
    reports_.WriteDetailedReport(QStringLiteral("print"));
}

void ReportCommands::mnuPrintSelectedEvent_Click()
{
    // Only the lock is checked; the report takes the edit panel's texts as they stand.
    if (edit_.isLocked())
        return;
    reports_.WriteSelectedEventReport(QStringLiteral("print"));
}
