#include "events_csv.h"

#include "code_page.h"
#include "csv_text.h"
#include "event_checks.h"
#include "history_event.h"
#include "history_file.h"
#include "spaces.h"

#include <QLocale>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

struct Column
{
    const char* heading;
    HistoryEvent::Field field;
    QString EditPanelTexts::*text;
    // A file keeps the text as it stands; a date is kept as the date it reads as.
    bool keptAsTyped;
};

// Title first: the one column a file must have.
const std::array<Column, 7> kColumns = {{
    {"Title", HistoryEvent::Title, &EditPanelTexts::title, true},
    {"Start Date", HistoryEvent::StartDate, &EditPanelTexts::startDate, false},
    {"End Date", HistoryEvent::EndDate, &EditPanelTexts::endDate, false},
    {"Place", HistoryEvent::Place, &EditPanelTexts::place, true},
    {"Notes", HistoryEvent::Notes, &EditPanelTexts::notes, true},
    {"Source", HistoryEvent::Source, &EditPanelTexts::source, true},
    {"Sub Tag", HistoryEvent::SubTag, &EditPanelTexts::subTag, true},
}};

constexpr QChar kSeparator = u',';
const QString kRecordEnd = QStringLiteral("\r\n");

QString headingOf(const Column& column)
{
    return QLatin1StringView(column.heading);
}

// The column's name inside a sentence: "start date".
QString nameOf(const Column& column)
{
    return headingOf(column).toLower();
}

void appendRecord(QString& csv, const std::array<QStringView, kColumns.size()>& fields)
{
    for (std::size_t index = 0; index < fields.size(); ++index) {
        if (index > 0)
            csv += kSeparator;
        Csv::appendField(csv, fields[index], kSeparator);
    }
    csv += kRecordEnd;
}

} // namespace

QByteArray EventsToCsv(const std::vector<HistoryEvent>& events)
{
    QString csv;
    std::array<QString, kColumns.size()> headings;
    std::array<QStringView, kColumns.size()> fields;
    for (std::size_t index = 0; index < kColumns.size(); ++index) {
        headings[index] = headingOf(kColumns[index]);
        fields[index] = headings[index];
    }
    appendRecord(csv, fields);
    for (const HistoryEvent& event : events) {
        for (std::size_t index = 0; index < kColumns.size(); ++index)
            fields[index] = event.field(kColumns[index].field);
        appendRecord(csv, fields);
    }
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::WriteBom);
    return utf8.encode(csv);
}

namespace {

// Where each column stands in a row; -1 for a column the file lacks.
using ColumnPlaces = std::array<qsizetype, kColumns.size()>;

ColumnPlaces placesOf(const QStringList& headerFields)
{
    ColumnPlaces places;
    places.fill(-1);
    for (std::size_t index = 0; index < kColumns.size(); ++index) {
        const QString heading = headingOf(kColumns[index]);
        for (qsizetype place = 0; place < headerFields.size() && places[index] == -1; ++place) {
            if (headerFields[place].trimmed().compare(heading, Qt::CaseInsensitive) == 0)
                places[index] = place;
        }
    }
    return places;
}

// A text as a message quotes it: on one line, and cut short when long.
QString quoted(const QString& text)
{
    constexpr qsizetype kLongest = 40;
    QString shown = text;
    shown.replace(u'\r', u' ').replace(u'\n', u' ');
    if (shown.size() > kLongest)
        shown = shown.first(kLongest) + QStringLiteral("...");
    return u'\'' + shown + u'\'';
}

// The row's texts made into what Accept would store, or why Accept would refuse them.
std::optional<QString> refusalOf(EditPanelTexts& texts)
{
    if (!HasTitleAndDate(texts)) {
        return IsBlankText(texts.title) ? QStringLiteral("no title")
                                        : QStringLiteral("no start or end date");
    }
    for (const Column& column : kColumns) {
        QString& text = texts.*column.text;
        if (withoutOuterSpaces(QStringView(text)).size() > kMaxFieldLength) {
            return QStringLiteral("%1 text is longer than %2 characters")
                .arg(nameOf(column))
                .arg(kMaxFieldLength);
        }
        if (column.keptAsTyped) {
            CodePage::PlainText plain = CodePage::plainLetters(text);
            if (!plain.withoutPlainForm.isEmpty()) {
                return QStringLiteral("%1 has %2, which a history file cannot store")
                    .arg(nameOf(column), plain.withoutPlainForm.join(QStringLiteral(", ")));
            }
            text = std::move(plain.text);
        } else {
            const auto date = StorableDate(text);
            if (!date)
                return QStringLiteral("%1 %2 is not a date").arg(nameOf(column), quoted(text));
            text = DisplayDateText(*date);
        }
    }
    return std::nullopt;
}

bool isEmptyRow(const QStringList& fields)
{
    return std::all_of(fields.begin(), fields.end(),
                       [](const QString& field) { return field.trimmed().isEmpty(); });
}

// Fields past the last column named in the first line must be empty: text there means the
// row does not line up with the header.
qsizetype filledFieldCount(const QStringList& fields)
{
    qsizetype count = fields.size();
    while (count > 0 && fields[count - 1].trimmed().isEmpty())
        --count;
    return count;
}

QString lineRefusal(int line, const QString& reason)
{
    return QStringLiteral("line %1: %2").arg(line).arg(reason);
}

} // namespace

CsvImport EventsFromCsv(QByteArrayView bytes, qsizetype room)
{
    CsvImport result;
    const QString text = Csv::decode(bytes);
    const Csv::Records table = Csv::read(text, Csv::separatorOf(text));
    if (table.records.empty() || isEmptyRow(table.records.front().fields)) {
        result.fileProblem = QStringLiteral("its first line names no columns");
        return result;
    }
    const QStringList& header = table.records.front().fields;
    const ColumnPlaces places = placesOf(header);
    if (places.front() == -1) {
        result.fileProblem = QStringLiteral("its first line has no Title column");
        return result;
    }
    for (auto record = table.records.begin() + 1; record != table.records.end(); ++record) {
        if (isEmptyRow(record->fields))
            continue;
        if (filledFieldCount(record->fields) > header.size()) {
            result.refusedRows.append(lineRefusal(
                record->line, QStringLiteral("%1 fields, but the first line names only %2")
                                  .arg(filledFieldCount(record->fields))
                                  .arg(header.size())));
            continue;
        }
        EditPanelTexts texts;
        for (std::size_t index = 0; index < kColumns.size(); ++index)
            texts.*kColumns[index].text = record->fields.value(places[index]);
        if (const auto refusal = refusalOf(texts))
            result.refusedRows.append(lineRefusal(record->line, *refusal));
        else if (std::cmp_greater_equal(result.events.size(), room))
            result.refusedRows.append(lineRefusal(
                record->line, QStringLiteral("the list is full: a history file holds at most "
                                             "%1 events")
                                  .arg(QLocale().toString(kMaxEventsInFile))));
        else
            result.events.push_back(std::move(texts));
    }
    if (table.unclosedQuoteLine != 0) {
        result.refusedRows.append(lineRefusal(
            table.unclosedQuoteLine, QStringLiteral("a quoted field is not closed by the end of "
                                                    "the file")));
    }
    return result;
}
