// The page every report writes: a title block, the date, a heading row, and one small table per
// event, as HTML lines in Windows-1252 ended by carriage return and line feed.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct ReportColumn
{
    int widthPercent;
    QString heading;
};

struct ReportContent
{
    QString currentFile;
    QString date;
    std::vector<ReportColumn> columns;
    // One text per column for each event, in the order printed.
    std::vector<QStringList> rows;
};

// The page's text, one entry per line.
QStringList reportPageLines(const ReportContent& content);
// Writes the page to the file, replacing it whole; false when it cannot be written.
bool writeReportPage(const QString& path, const ReportContent& content);
