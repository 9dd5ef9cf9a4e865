// The report commands of the menus: the two options dialogs, printing the whole list, and
// printing the event in the edit panel.
#pragma once

#include "report_options_dialog.h"
#include "reports.h"

#include <QObject>
#include <QPointer>

class PendingEdit;

class ReportCommands : public QObject
{
    Q_OBJECT

public:
    ReportCommands(Reports& reports, PendingEdit& edit, EventListModel& list, QWidget* mainWindow);

    void mnuDetailed_Click();  // "Simple..."
    void mnuViewPrint_Click(); // "Detailed..."
    void mnuPrint_Click();
    void mnuPrintSelectedEvent_Click();

    ReportOptionsDialog* frmSimpleprint() const { return simpleDialog_; }
    ReportOptionsDialog* frmDetailedprint() const { return detailedDialog_; }

private:
    void showDialog(QPointer<ReportOptionsDialog>& dialog, ReportOptionsDialog::Kind kind);

    Reports& reports_;
    PendingEdit& edit_;
    EventListModel& list_;
    QWidget* mainWindow_;
    QPointer<ReportOptionsDialog> simpleDialog_;
    QPointer<ReportOptionsDialog> detailedDialog_;
};
