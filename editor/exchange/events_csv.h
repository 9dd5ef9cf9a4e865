// The event list as a spreadsheet's table: one header row naming the columns, one row for each
// event, and the reading of such a table back into events checked as Accept checks them.
#pragma once

#include "history_file.h"
#include "store_edit_panel.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <vector>

class HistoryEvent;

// UTF-8 with a byte order mark, so that spreadsheets take it as UTF-8; records end in CR LF.
QByteArray EventsToCsv(const std::vector<HistoryEvent>& events);

struct CsvImport
{
    // The events to add, their texts as Accept stores them.
    std::vector<EditPanelTexts> events;
    // Each row that was not taken: "line 14: start date '31 Feb 1850' is not a date".
    QStringList refusedRows;
    // Why nothing of the file could be read as events at all; "" when it could.
    QString fileProblem;
};

// Columns are found by their header names in any letter case and order; a missing column
// other than Title is read as empty. Rows with every field empty are passed over. Rows beyond
// `room` (what the list can still take before a file could no longer hold it) are refused.
CsvImport EventsFromCsv(QByteArrayView bytes, qsizetype room = kMaxEventsInFile);
