// The event list as a spreadsheet's table: one header row naming the columns, one row for each
// event; and such a table read back into events checked as Accept checks them, with a report
// that names every row, column and letter that did not come in as the file has it.
#pragma once

#include "history_event.h"
#include "history_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <functional>
#include <vector>

// UTF-8 with a byte order mark, so that spreadsheets take it as UTF-8; records end in CR LF.
QByteArray EventsToCsv(const std::vector<HistoryEvent>& events);

// The lines a row takes in its file, counted from 1.
struct CsvLines
{
    int first = 0;
    int last = 0;
    bool operator==(const CsvLines&) const = default;
};

// A row the report names.
struct CsvRowNote
{
    CsvLines lines;
    QString title;  // the row's title as the report shows it; "" when it has none
    QString reason; // "start date '31 Feb 1850' is not a date"
    // Rows in a run that share the reason (those a full list cannot take), from lines.first to
    // lines.last.
    qsizetype rows = 1;
    bool operator==(const CsvRowNote&) const = default;
};

// The row note as a message lists it: line 14 "Treaty": start date '31 Feb 1850' is not a date
QString CsvRowNoteText(const CsvRowNote& note);

// Letters the file had that a history file cannot hold, and the plain letters that stand for
// them in the events imported.
struct CsvReplacement
{
    QString letters;
    QString plain;
    std::vector<int> lines; // the first line of each row where they were replaced
    bool operator==(const CsvReplacement&) const = default;
};

struct CsvImport
{
    // The events to add, as Accept stores them, and the lines each came from.
    std::vector<HistoryEvent> events;
    std::vector<CsvLines> eventLines;
    // Why nothing of the file could be read as events at all; "" when it could.
    QString fileProblem;
    // The rows refused, the first kMostNamedRows of them by name and the rest counted, so that a
    // file of a million bad rows does not take the memory of a million notes.
    std::vector<CsvRowNote> refusedRows;
    qsizetype moreRefusedRows = 0;
    static constexpr std::size_t kMostNamedRows = 1000;
    // Rows imported with a quoted text over several lines, some of which read as rows of their
    // own: a quote left open may have joined them to this row. The first kMostNamedRows.
    std::vector<CsvRowNote> runOnRows;
    // The columns read, by their headings, in the order an export writes them.
    QStringList importedColumns;
    // The columns not imported, by their headings, and those without a heading that hold text,
    // by their number counted from 1.
    QStringList unusedColumns;
    QList<int> unusedUnnamedColumns;
    std::vector<CsvReplacement> replacements;
    // The file is not UTF-8 and was read as Windows-1252.
    bool readAsWindows1252 = false;
    // The progress callback asked to stop: nothing is to be imported.
    bool cancelled = false;
};

// What a message tells of an import beside how many events came in, in paragraphs: the rows not
// imported, the rows that may have taken in others, the columns not imported, the letters
// replaced. Empty when there is nothing to tell. Lines end in CR, as messages take them.
QString CsvImportReport(const CsvImport& imported);

// Told now and then how far the reading has come, from 0 to 100; reading stops when it returns
// false.
using CsvProgress = std::function<bool(int percent)>;

// Columns are found by their header names in any letter case and order; a missing column other
// than Title is read as empty. Rows with every field blank are passed over. Rows beyond `room`
// (what the list can still take before a file could no longer hold it) are refused in one run.
CsvImport EventsFromCsv(QByteArrayView bytes, qsizetype room = kMaxEventsInFile,
                        const CsvProgress& progress = {});
