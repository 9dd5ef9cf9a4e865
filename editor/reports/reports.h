// The three reports: the detailed and the simple report of the whole list, and the report of
// the event in the edit panel. Each writes its page into the user's report folder and hands it
// to the shell to print ("print") or to show ("show").
#pragma once

#include "report_page.h"

class DocumentView;
class EventListModel;
class PendingEdit;
class PlatformServices;
struct DocumentState;

class Reports
{
public:
    Reports(const EventListModel& list, const PendingEdit& edit, const DocumentState& state,
            DocumentView& view, PlatformServices& platform);

    void WriteDetailedReport(const QString& action);
    void WriteSimpleReport(const QString& action);
    void WriteSelectedEventReport(const QString& action);

private:
    ReportContent contentWithColumns(const std::vector<int>& widths) const;
    std::vector<QStringList> listRows(int columnCount) const;
    // `title` names the report in its print job: "Detailed Report", "Simple Report", ...
    void write(const QString& fileName, const QString& title, const ReportContent& content,
               const QString& action);
    void show(const QString& path, const QString& jobName);

    const EventListModel& list_;
    const PendingEdit& edit_;
    const DocumentState& state_;
    DocumentView& view_;
    PlatformServices& platform_;
};
