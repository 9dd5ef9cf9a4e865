// Reads one input as a CSV file to import and checks what the import promises: every event it
// gives is one a history file holds as the list shows it, the rows it gives and refuses follow
// each other through the file on lines of their own, and its report tells what there is to tell.
//
// The input's length picks the room the list has left, so that rows past a full list are read
// too.
#include "broken_promise.h"
#include "code_page.h"
#include "csv_text.h"
#include "date_text.h"
#include "events_csv.h"
#include "history_file.h"

#include <QLocale>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

bool breaksOnlyAsCrLf(QStringView text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == u'\r' && (at + 1 == text.size() || text[at + 1] != u'\n'))
            return false;
        if (text[at] == u'\n' && (at == 0 || text[at - 1] != u'\r'))
            return false;
    }
    return true;
}

void checkEvent(const HistoryEvent& event)
{
    require(!event.text(HistoryEvent::Title).trimmed().isEmpty(), "a title");
    for (int field = 0; field < HistoryEvent::kTextFieldCount; ++field) {
        const QStringView text = event.field(static_cast<HistoryEvent::Field>(field));
        require(text.size() <= kMaxFieldLength, "a field a file holds whole");
        require(!text.contains(QChar(u'\0')), "no NUL");
        require(breaksOnlyAsCrLf(text), "line breaks as CR LF");
        require(CodePage::lackedCharacters(text).isEmpty(), "letters the code page has");
    }
    for (const auto field : {HistoryEvent::StartDate, HistoryEvent::EndDate}) {
        const EventDate& date = event.date(field);
        require(date.origin() == EventDate::Origin::Typed, "a date read from its text");
        require(date.year() <= 9999, "a year no spreadsheet made");
        require(EventDate::fromText(date.displayText()) == date,
                "a date that reads back as itself");
    }
    require(event.text(HistoryEvent::SortKey) == MakeSortKey(event.text(HistoryEvent::StartDate)),
            "the sort key of the start date");
}

// Rows taken and rows refused follow each other through the file without sharing a line, after
// the line that names the columns.
void checkLines(const CsvImport& imported, QByteArrayView bytes)
{
    std::vector<CsvLines> rows = imported.eventLines;
    for (const CsvRowNote& note : imported.refusedRows)
        rows.push_back(note.lines);
    std::sort(rows.begin(), rows.end(),
              [](const CsvLines& a, const CsvLines& b) { return a.first < b.first; });
    const QString text = Csv::decode(bytes).text;
    const qsizetype lineBreaks = text.count(u'\n') + text.count(u'\r');
    int previousLast = 1;
    for (const CsvLines& lines : rows) {
        require(lines.first > previousLast && lines.first <= lines.last, "lines in order");
        require(lines.last <= lineBreaks + 1, "lines within the file");
        previousLast = lines.last;
    }
    for (const CsvRowNote& note : imported.runOnRows) {
        require(std::find(imported.eventLines.begin(), imported.eventLines.end(), note.lines) !=
                    imported.eventLines.end(),
                "a run-on row is an imported one");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    const qsizetype room = size % 5 == 0 ? 2 : kMaxEventsInFile;
    const CsvImport imported = EventsFromCsv(bytes, room, [](int percent) {
        require(percent >= 0 && percent <= 100, "progress from 0 to 100");
        return true;
    });
    require(!imported.cancelled, "not cancelled");
    require(imported.events.size() == imported.eventLines.size(), "lines for every event");
    require(std::cmp_less_equal(imported.events.size(), room), "no more events than room");
    require(imported.fileProblem.isEmpty() ||
                (imported.events.empty() && imported.refusedRows.empty()),
            "nothing read from a file with a problem");
    for (const HistoryEvent& event : imported.events)
        checkEvent(event);
    checkLines(imported, bytes);
    const bool somethingToTell = imported.readAsWindows1252 || !imported.refusedRows.empty() ||
                                 !imported.runOnRows.empty() || !imported.unusedColumns.isEmpty() ||
                                 !imported.unusedUnnamedColumns.isEmpty() ||
                                 !imported.replacements.empty();
    require(CsvImportReport(imported).isEmpty() != somethingToTell, "a report of what there is");
    return 0;
}
