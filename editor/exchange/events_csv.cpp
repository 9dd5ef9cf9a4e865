/*
 * Writes history events to CSV bytes and reads such bytes back into events with a report of what
 * was left out. Export writes a heading row and then one record per event, in the order of
 * kColumns, as UTF-8 with a byte order mark. Import runs one CsvReading: the bytes are decoded and
 * their separator found, the first line maps headings to columns in places_, and each later record
 * is either refused with a reason or turned into an event. Once the room is used up, every later
 * row joins one refusal entry. A progress callback, asked every 1024 records, can cancel and so
 * empty the result.
 */
#include "events_csv.h"

#include "code_page.h"
#include "csv_report.h"
#include "csv_text.h"
#include "date_text.h"
#include "spaces.h"

#include <QLocale>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

// One column of the table: the heading a first line names it by, the event field it fills, and
// whether its text is read as a date.
struct Column
{
    const char* heading;
    HistoryEvent::Field field;
    bool isDate;
};

// Title first: the one column a file must have.
const std::array<Column, 7> kColumns = {{
    {"Title", HistoryEvent::Title, false},
    {"Start Date", HistoryEvent::StartDate, true},
    {"End Date", HistoryEvent::EndDate, true},
    {"Place", HistoryEvent::Place, false},
    {"Notes", HistoryEvent::Notes, false},
    {"Source", HistoryEvent::Source, false},
    {"Sub Tag", HistoryEvent::SubTag, false},
}};
// Indexes into kColumns; they must follow the order of the array above.
constexpr std::size_t kTitle = 0;
constexpr std::size_t kStartDate = 1;
constexpr std::size_t kEndDate = 2;

// Export always writes commas and CR LF, whatever separator an imported file used.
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

// Joins the fields with commas, each quoted only where Csv::appendField needs it: the fields "a,b"
// and "x" make "\"a,b\",x\r\n".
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

// Estimates the size up front so the string grows once: an event with a text capacity of 100 adds
// 100 + 22 + 16 = 138, and a sixteenth more is kept for quotes, 146 in all for one such event.
QByteArray EventsToCsv(const std::vector<HistoryEvent>& events)
{
    // Room for the texts, the two dates ("30 Sep 9999" at most, but for rare years), their
    // separators and line ends, and a few quotes.
    constexpr qsizetype kDatesRoom = 2 * 11;
    qsizetype size = 0;
    for (const HistoryEvent& event : events)
        size += event.textCapacity() + kDatesRoom + 16;
    QString csv;
    csv.reserve(size + size / 16);
    // The headings are kept as strings here because the views in fields point into them while the
    // heading record is written.
    std::array<QString, kColumns.size()> headings;
    std::array<QStringView, kColumns.size()> fields;
    for (std::size_t index = 0; index < kColumns.size(); ++index) {
        headings[index] = headingOf(kColumns[index]);
        fields[index] = headings[index];
    }
    appendRecord(csv, fields);
    for (const HistoryEvent& event : events) {
        // The date characters live until this event's record is appended, since the date fields
        // are views into them.
        const DateChars start = event.date(HistoryEvent::StartDate).displayChars();
        const DateChars end = event.date(HistoryEvent::EndDate).displayChars();
        for (std::size_t index = 0; index < kColumns.size(); ++index) {
            const HistoryEvent::Field field = kColumns[index].field;
            fields[index] = HistoryEvent::isText(field)        ? event.field(field)
                            : field == HistoryEvent::StartDate ? start.view()
                                                               : end.view();
        }
        appendRecord(csv, fields);
    }
    // The byte order mark is dropped again when Csv::decode reads the file back.
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::WriteBom);
    return utf8.encode(csv);
}

namespace {

using CsvShown::listed;
using CsvShown::quoted;
using CsvShown::visibleCharacter;

// How a date field reads: as a date, not at all, or as the number a spreadsheet makes of a date.
enum class DateReading
{
    Date,
    NotADate,
    SpreadsheetNumber
};
struct CsvDate
{
    DateReading reading = DateReading::NotADate;
    EventDate date;
};

// A bare number, as a spreadsheet writes a date it has taken for a number: digits with a sign,
// a decimal part after a point or a comma, and blanks around allowed. Nothing when the text is
// not one, else its whole part (capped, as only its size matters).
std::optional<qint64> wholePartOfNumber(QStringView text)
{
    // Trace: " -45306.5 " is trimmed, loses its sign, gives 45306 up to the point, and "5" after
    // it is all digits, so 45306. "12." returns nothing, since a point must have a digit after it,
    // and "1,2,3" returns nothing at its second comma.
    text = text.trimmed();
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        text = text.sliced(1);
    qint64 whole = 0;
    qsizetype at = 0;
    // The cap stops a long run of digits from overflowing; callers only ask whether the number
    // passes 9999.
    for (; at < text.size() && text[at].unicode() >= u'0' && text[at].unicode() <= u'9'; ++at)
        whole = std::min<qint64>(whole * 10 + (text[at].unicode() - u'0'), 1'000'000'000);
    if (at == 0)
        return std::nullopt;
    if (at < text.size() && (text[at] == u'.' || text[at] == u',') && at + 1 < text.size())
        ++at;
    else if (at < text.size())
        return std::nullopt;
    for (; at < text.size(); ++at) {
        if (text[at].unicode() < u'0' || text[at].unicode() > u'9')
            return std::nullopt;
    }
    return whole;
}

// The one place CSV reads a date: as Accept reads a date box's text, and refusing as a year any
// number past 9999, which is what a spreadsheet makes of a date it has read as a date.
CsvDate readCsvDate(QStringView text)
{
    constexpr int kLastYear = 9999;
    // A bare number past 9999, such as "45306", is refused before any date reading; "2024" goes on
    // to be read as a box's text.
    if (const auto number = wholePartOfNumber(text); number && *number > kLastYear)
        return {DateReading::SpreadsheetNumber, {}};
    const auto date = EventDate::fromBoxText(text);
    if (!date)
        return {DateReading::NotADate, {}};
    // A text that reads as a date but with a year past 9999 is refused the same way.
    if (date->year() > kLastYear)
        return {DateReading::SpreadsheetNumber, {}};
    return {DateReading::Date, *date};
}

// The most columns a first line may name; more cannot be a table of events.
constexpr qsizetype kMostColumns = 1000;
// Rows read between two reports of progress.
constexpr int kRowsPerProgress = 1024;

// What a field holds that a history file must not get.
struct FieldContent
{
    bool ascii = true;
    bool nul = false;
    bool replacementCharacter = false;
};

// ORing every code unit shows in one pass whether all are below 0x80; the search for U+FFFD is run
// only for text that is not ASCII, as that character is not ASCII.
FieldContent contentOf(QStringView text)
{
    char16_t all = 0;
    bool nul = false;
    for (const QChar c : text) {
        all |= c.unicode();
        nul |= c.unicode() == 0;
    }
    const bool ascii = all < 0x80;
    return {ascii, nul, !ascii && text.contains(QChar(0xFFFD))};
}

// The row's texts as the list is to keep them.
struct RowTexts
{
    // Views into the record's fields, or into plainTexts once letters are replaced.
    std::array<QStringView, kColumns.size()> texts;
    // Index 0 holds the start date, 1 the end date.
    std::array<EventDate, 2> dates;
    std::array<QString, kColumns.size()> plainTexts; // where letters gave way to plain ones
    QList<CodePage::Replacement> replaced;
};

class CsvReading
{
public:
    // The members must be built in their declared order: the reader views the decoded text and
    // uses the layout found in it. The progress callback is held by reference and must outlive the
    // reading.
    CsvReading(QByteArrayView bytes, qsizetype room, const CsvProgress& progress)
        : decoded_(Csv::decode(bytes)), layout_(Csv::layoutOf(decoded_.text)),
          reader_(decoded_.text, layout_), room_(room), progress_(progress)
    {}

    CsvImport read()
    {
        result_.readAsWindows1252 = decoded_.encoding == Csv::Encoding::Windows1252;
        // Room for as many rows as a text of this size may hold, and the list take: what is not
        // used is never touched.
        const qsizetype mostRows = std::min<qsizetype>(room_, decoded_.text.size() / 4 + 1);
        result_.events.reserve(mostRows);
        result_.eventLines.reserve(mostRows);
        // When the first line is refused, no row is read and the result carries only its
        // fileProblem.
        if (readHeader())
            readRows();
        return std::move(result_);
    }

private:
    bool readHeader();
    void readRows();
    void takeRow(const Csv::Record& record);
    std::optional<QString> refusalOf(const Csv::Record& record, RowTexts& row) const;
    QString faultOf(const Csv::Record& record) const;
    void noteUnusedText(const Csv::Record& record);
    void noteRunOn(const Csv::Record& record);
    bool readsAsRow(QStringView line) const;
    void refuse(const Csv::Record& record, const QString& reason);
    void refuseForRoom(const Csv::Record& record);
    void addEvent(const Csv::Record& record, RowTexts& row);
    QString columnName(qsizetype place) const;
    QStringView fieldText(const Csv::Record& record, std::size_t column) const;
    bool reportProgress();

    Csv::Text decoded_;
    Csv::Layout layout_;
    Csv::Reader reader_;
    qsizetype room_;
    const CsvProgress& progress_;
    CsvImport result_;
    // Where each column stands in a row; -1 for a column the file lacks.
    std::array<qsizetype, kColumns.size()> places_{};
    QStringList headings_;
    // Columns not imported that hold text somewhere.
    std::vector<bool> unusedWithText_;
    // One entry per heading: true where an imported column stands.
    std::vector<bool> used_;
    TextBlocks blocks_;
    bool fullRun_ = false; // the last row refused was refused for want of room
};

// Names a place in a row: the column's own lowercase name when it is imported, else its trimmed
// heading, else its number from 1, so place 3 with an empty heading is "column 4". A place past
// the headings also counts as an empty heading.
QString CsvReading::columnName(qsizetype place) const
{
    for (std::size_t column = 0; column < kColumns.size(); ++column) {
        if (places_[column] == place)
            return nameOf(kColumns[column]);
    }
    const QString heading = headings_.value(place).trimmed();
    return heading.isEmpty() ? QStringLiteral("column %1").arg(place + 1) : heading;
}

// Gives an empty view when the file lacks the column or the record has fewer fields than its
// place.
QStringView CsvReading::fieldText(const Csv::Record& record, std::size_t column) const
{
    const qsizetype place = places_[column];
    return place >= 0 && place < record.fields.size() ? record.fields[place].text : QStringView();
}

// One field past kMostColumns is kept so that a line with too many is told apart by its count. An
// empty text leaves the header at its defaults, so its filled count of zero refuses it as naming
// no columns. Checks run in order: no columns, too many, unpaired quotes, NUL, then the matching
// of headings.
bool CsvReading::readHeader()
{
    Csv::Record header;
    if (!reader_.atEnd())
        reader_.read(header, kMostColumns + 1);
    if (header.filledCount == 0) {
        result_.fileProblem = QStringLiteral("its first line names no columns");
        return false;
    }
    if (header.fieldCount > kMostColumns) {
        result_.fileProblem =
            QStringLiteral("its first line names more than %1 columns").arg(kMostColumns);
        return false;
    }
    if (header.fault != Csv::QuoteFault::None) {
        result_.fileProblem = QStringLiteral("the quotes of its first line do not pair up");
        return false;
    }
    for (const Csv::Field& field : header.fields) {
        if (field.text.contains(QChar(u'\0'))) {
            result_.fileProblem =
                QStringLiteral("it is not a text file: its first line holds NUL bytes");
            return false;
        }
        headings_.append(field.text.trimmed().toString());
    }
    used_.assign(headings_.size(), false);
    unusedWithText_.assign(headings_.size(), false);
    // Headings match case-insensitively after trimming; a heading found twice refuses the file,
    // and importedColumns follows the order of kColumns.
    for (std::size_t column = 0; column < kColumns.size(); ++column) {
        const QString heading = headingOf(kColumns[column]);
        qsizetype found = 0;
        places_[column] = -1;
        for (qsizetype place = 0; place < headings_.size(); ++place) {
            if (headings_[place].compare(heading, Qt::CaseInsensitive) != 0)
                continue;
            ++found;
            if (places_[column] == -1)
                places_[column] = place;
            used_[place] = true;
        }
        if (found > 1) {
            result_.fileProblem =
                QStringLiteral("its first line names the column %1 more than once").arg(heading);
            return false;
        }
        if (found == 1)
            result_.importedColumns.append(heading);
    }
    // Title is the only column a file must have; any other may be missing.
    if (places_[kTitle] == -1) {
        result_.fileProblem = QStringLiteral("its first line has no Title column");
        return false;
    }
    return true;
}

// Reports progress as a percentage of characters read, e.g. 5,000 of 20,000 gives 25; the size is
// at least 1 so an empty text does not divide by zero. A false answer means cancel.
bool CsvReading::reportProgress()
{
    if (!progress_)
        return true;
    const qsizetype size = std::max<qsizetype>(decoded_.text.size(), 1);
    return progress_(static_cast<int>(100 * reader_.position() / size));
}

void CsvReading::readRows()
{
    Csv::Record record;
    int sinceProgress = 0;
    while (!reader_.atEnd()) {
        if (++sinceProgress == kRowsPerProgress) {
            sinceProgress = 0;
            if (!reportProgress()) {
                // Cancelling throws away everything read so far, events included.
                result_ = {};
                result_.cancelled = true;
                return;
            }
        }
        // As many fields are kept as there are headings; extra ones are only counted, and can
        // raise the filled count past the headings.
        reader_.read(record, headings_.size());
        // A blank record is skipped silently only when its quotes are sound; a faulty one goes on
        // to be refused.
        if (record.filledCount == 0 && record.fault == Csv::QuoteFault::None)
            continue; // nothing to lose
        noteUnusedText(record);
        takeRow(record);
    }
    // Unused columns are listed by heading when named, and by number from 1 only when some row put
    // text in them; the same heading can occur more than once, hence the removal of duplicates.
    for (qsizetype place = 0; place < headings_.size(); ++place) {
        if (used_[place])
            continue;
        if (!headings_[place].isEmpty())
            result_.unusedColumns.append(headings_[place]);
        else if (unusedWithText_[place])
            result_.unusedUnnamedColumns.append(static_cast<int>(place) + 1);
    }
    result_.unusedColumns.removeDuplicates();
}

// Called before takeRow, so text in a refused row still marks its unused column; each place is
// marked at most once.
void CsvReading::noteUnusedText(const Csv::Record& record)
{
    for (qsizetype place = 0; place < record.fields.size(); ++place) {
        if (!used_[place] && !unusedWithText_[place] && !Csv::isBlank(record.fields[place].text))
            unusedWithText_[place] = true;
    }
}

// Once the list is full, the rows after are refused in one run, whatever else is wrong with
// them: none of them can come in.
void CsvReading::takeRow(const Csv::Record& record)
{
    // Checked first, so a row that cannot come in is not read any further.
    if (std::cmp_greater_equal(result_.events.size(), room_)) {
        refuseForRoom(record);
        return;
    }
    RowTexts row;
    if (const auto refusal = refusalOf(record, row)) {
        refuse(record, *refusal);
        return;
    }
    addEvent(record, row);
    // Only rows taken in are checked for text that runs on over lines.
    noteRunOn(record);
}

// Builds the sentence for a quote fault; a never-closed quote keeps its own wording even when the
// lines after it were read again, and the note on those lines is added whenever they were.
QString CsvReading::faultOf(const Csv::Record& record) const
{
    const QString column = columnName(record.faultField);
    QString reason;
    if (record.fault == Csv::QuoteFault::NeverClosed)
        reason = QStringLiteral("the quote that opens its %1 is never closed").arg(column);
    else if (record.followingLinesReadAgain)
        reason = QStringLiteral("the quote that opens its %1 closes on a later line with text "
                                "after it")
                     .arg(column);
    else
        reason = QStringLiteral("text follows the quote that closes its %1").arg(column);
    if (record.followingLinesReadAgain)
        reason += QStringLiteral("; the lines after it were read as rows of their own");
    return reason;
}

// Checks in order: quote fault, too many filled fields, NUL or undecodable bytes, no title, no
// dates, then per column its length, its date or its letters. It fills row as it goes, and the row
// is only used when nothing is returned.
std::optional<QString> CsvReading::refusalOf(const Csv::Record& record, RowTexts& row) const
{
    if (record.fault != Csv::QuoteFault::None)
        return faultOf(record);
    if (record.filledCount > headings_.size()) {
        return QStringLiteral("%1 fields, but the first line names only %2")
            .arg(record.filledCount)
            .arg(headings_.size());
    }
    std::array<FieldContent, kColumns.size()> contents;
    for (std::size_t column = 0; column < kColumns.size(); ++column) {
        row.texts[column] = fieldText(record, column);
        contents[column] = contentOf(row.texts[column]);
        if (contents[column].nul)
            return QStringLiteral("its %1 holds a NUL character").arg(nameOf(kColumns[column]));
        // U+FFFD refuses the row only when decoding met bytes it could not read; one the file
        // itself held goes on to the letter check.
        if (contents[column].replacementCharacter && decoded_.hasInvalidBytes) {
            return QStringLiteral("its %1 holds bytes that are not UTF-8 text")
                .arg(nameOf(kColumns[column]));
        }
    }
    // As Accept has them: a blank is empty or one space.
    const auto isBlankBox = [](QStringView text) { return text.isEmpty() || text == u" "; };
    // The title counts as blank for any white space, while a date box counts as blank only when
    // empty or one space, so two spaces go on to be read as a date.
    if (Csv::isBlank(row.texts[kTitle]))
        return QStringLiteral("no title");
    if (isBlankBox(row.texts[kStartDate]) && isBlankBox(row.texts[kEndDate]))
        return QStringLiteral("no start or end date");
    for (std::size_t column = 0; column < kColumns.size(); ++column) {
        const Column& about = kColumns[column];
        const QStringView text = row.texts[column];
        // Length is counted without outer spaces, for date columns too, though dates are read from
        // the text as it stands.
        const QStringView kept = withoutOuterSpaces(text);
        if (kept.size() > kMaxFieldLength) {
            return QStringLiteral("%1 text is longer than %2 characters")
                .arg(nameOf(about))
                .arg(kMaxFieldLength);
        }
        if (about.isDate) {
            const CsvDate date = readCsvDate(text);
            if (date.reading == DateReading::NotADate)
                return QStringLiteral("%1 %2 is not a date").arg(nameOf(about), quoted(text));
            if (date.reading == DateReading::SpreadsheetNumber) {
                return QStringLiteral("%1 %2 looks like a spreadsheet date number; format the "
                                      "column as text or as dates")
                    .arg(nameOf(about), quoted(text));
            }
            row.dates[column == kStartDate ? 0 : 1] = date.date;
            continue;
        }
        // Text columns keep their text without outer spaces.
        row.texts[column] = kept;
        if (contents[column].ascii)
            continue;
        // Characters with no plain form refuse the row, listed in visible form; those that have
        // one are swapped, and the new text is owned by row.
        CodePage::PlainText plain = CodePage::plainLetters(kept);
        if (!plain.withoutPlainForm.isEmpty()) {
            QStringList shown;
            for (const QString& character : plain.withoutPlainForm)
                shown.append(visibleCharacter(character));
            return QStringLiteral("%1 has %2, which a history file cannot store")
                .arg(nameOf(about), shown.join(QStringLiteral(", ")));
        }
        if (plain.replaced.isEmpty())
            continue;
        row.plainTexts[column] = std::move(plain.text);
        // The view points into row.plainTexts, so row must live until addEvent has copied it.
        row.texts[column] = row.plainTexts[column];
        for (const CodePage::Replacement& replacement : plain.replaced) {
            // A replacement is listed once per row, however often the row uses it.
            if (!row.replaced.contains(replacement))
                row.replaced.append(replacement);
        }
    }
    return std::nullopt;
}

// Any refusal ends a run of rows refused for room. Past kMostNamedRows rows are only counted, and
// a blank title is shown as no title at all.
void CsvReading::refuse(const Csv::Record& record, const QString& reason)
{
    fullRun_ = false;
    if (result_.refusedRows.size() == CsvImport::kMostNamedRows) {
        ++result_.moreRefusedRows;
        return;
    }
    const QStringView title = withoutOuterSpaces(fieldText(record, kTitle));
    result_.refusedRows.push_back({{record.line, record.lastLine},
                                   Csv::isBlank(title) ? QString() : quoted(title, u'"'),
                                   reason});
}

// The rows past the room the list has are named in one run, not one by one: a file of a million
// rows makes one entry.
void CsvReading::refuseForRoom(const Csv::Record& record)
{
    // The run's entry is the last refused row: it stretches to this record's last line, loses its
    // title since it now stands for many rows, and counts one more row.
    if (fullRun_) {
        CsvRowNote& run = result_.refusedRows.back();
        run.lines.last = record.lastLine;
        run.title.clear();
        ++run.rows;
        return;
    }
    const std::size_t named = result_.refusedRows.size();
    refuse(record, QStringLiteral("the list is full: a history file holds at most %1 events")
                       .arg(QLocale().toString(kMaxEventsInFile)));
    // A run starts only when the refusal made an entry; once the named rows are used up, each full
    // row is counted one by one instead.
    fullRun_ = result_.refusedRows.size() > named;
}

// The text fields are gathered by event field and copied by the event's constructor through the
// callback, which shares blocks_ across all events. Each replacement kind then gets this row's
// first line, once per row.
void CsvReading::addEvent(const Csv::Record& record, RowTexts& row)
{
    HistoryEvent::Texts texts{};
    for (std::size_t column = 0; column < kColumns.size(); ++column) {
        if (HistoryEvent::isText(kColumns[column].field))
            texts[kColumns[column].field] = row.texts[column];
    }
    std::array<int, HistoryEvent::kTextFieldCount> sizes{};
    for (int field = 0; field < HistoryEvent::kTextFieldCount; ++field)
        sizes[field] = static_cast<int>(texts[field].size());
    HistoryEvent event(
        sizes,
        [&texts, &sizes](HistoryEvent::Field field, QChar* out) {
            std::copy_n(texts[field].begin(), sizes[field], out);
        },
        row.dates[0], row.dates[1], {}, blocks_);
    result_.events.push_back(std::move(event));
    result_.eventLines.push_back({record.line, record.lastLine});
    fullRun_ = false;
    for (const CodePage::Replacement& replacement : row.replaced) {
        auto kind = std::find_if(result_.replacements.begin(), result_.replacements.end(),
                                 [&replacement](const CsvReplacement& known) {
                                     return known.letters == replacement.character;
                                 });
        if (kind == result_.replacements.end()) {
            result_.replacements.push_back({replacement.character, replacement.plain, {}});
            kind = result_.replacements.end() - 1;
        }
        kind->lines.push_back(record.line);
    }
}

// A line inside a quoted text reads as a row of its own when it has as many fields as the first
// line names, a title, and a date where the columns have them.
bool CsvReading::readsAsRow(QStringView line) const
{
    // Fields are counted by separators alone, without regard to quotes, and must match the
    // headings exactly. A column the file lacks reads as an empty part. The line counts as a row
    // as soon as one date column has a digit and reads as a date.
    if (line.count(layout_.separator) + 1 != headings_.size())
        return false;
    const QList<QStringView> parts = line.split(layout_.separator);
    const auto part = [&parts, this](std::size_t column) { return parts.value(places_[column]); };
    if (Csv::isBlank(part(kTitle)))
        return false;
    for (const std::size_t column : {kStartDate, kEndDate}) {
        const QStringView date = part(column);
        const bool hasDigit =
            std::any_of(date.begin(), date.end(), [](QChar c) { return c.isDigit(); });
        if (hasDigit && readCsvDate(date).reading == DateReading::Date)
            return true;
    }
    return false;
}

void CsvReading::noteRunOn(const Csv::Record& record)
{
    for (qsizetype place = 0; place < record.fields.size(); ++place) {
        const Csv::Field& field = record.fields[place];
        if (field.lastLine == field.line)
            continue;
        // Line breaks inside a field are CR LF: each line after the first starts after an LF.
        QStringList rowLines;
        int line = field.line + 1;
        for (qsizetype lineFeed = field.text.indexOf(u'\n'); lineFeed != -1; ++line) {
            const qsizetype next = field.text.indexOf(u'\n', lineFeed + 1);
            const qsizetype end = next == -1 ? field.text.size() : next - 1;
            if (readsAsRow(field.text.sliced(lineFeed + 1, end - lineFeed - 1)))
                rowLines.append(QString::number(line));
            lineFeed = next;
        }
        // Notes stop at kMostNamedRows, and a record gets at most one note, for the first field
        // with lines that read as rows.
        if (rowLines.isEmpty() || result_.runOnRows.size() == CsvImport::kMostNamedRows)
            continue;
        const QStringView title = withoutOuterSpaces(fieldText(record, kTitle));
        const bool one = rowLines.size() == 1;
        result_.runOnRows.push_back(
            {{record.line, record.lastLine},
             quoted(title, u'"'),
             QStringLiteral("the %1 text runs on to line %2, and %3 %4; a quote may be missing")
                 .arg(columnName(place))
                 .arg(field.lastLine)
                 .arg((one ? QStringLiteral("line ") : QStringLiteral("lines ")) + listed(rowLines),
                      one ? QStringLiteral("reads as a row of its own")
                          : QStringLiteral("read as rows of their own"))});
        return;
    }
}

} // namespace

// room caps how many events the result takes; rows past it are refused as one run.
CsvImport EventsFromCsv(QByteArrayView bytes, qsizetype room, const CsvProgress& progress)
{
    return CsvReading(bytes, room, progress).read();
}
