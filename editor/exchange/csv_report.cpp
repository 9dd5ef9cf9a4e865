/*
 * Builds the text of an import report. The CsvShown helpers make any character or text readable,
 * and CsvImportReport joins up to five paragraphs, each present only when its part of the
 * CsvImport is not empty, separated by "\r\r". Long lists are cut to 20 row notes with the rest
 * counted, and to 5 lines for each replaced letter.
 */
#include "csv_report.h"

#include "events_csv.h"

#include <QLocale>
#include <algorithm>

namespace CsvShown {

QString visibleCharacter(QStringView character)
{
    // A surrogate pair is combined into one code point; an empty view gives code 0, a control
    // character, which shows as <U+0000>.
    const char32_t code = character.size() == 2 && character[0].isHighSurrogate()
                              ? QChar::surrogateToUcs4(character[0], character[1])
                              : char32_t(character.isEmpty() ? 0 : character[0].unicode());
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
        // Characters that would not show or that break lines are written as their code, padded to
        // four hex digits: a zero-width space shows as <U+200B>.
        return u"<U+" + QString::number(code, 16).toUpper().rightJustified(4, u'0') + u'>';
    default:
        return character.toString();
    }
}

QString quoted(QStringView text, QChar quote)
{
    // Counts characters, not UTF-16 units, so a surrogate pair counts once; a high surrogate at
    // the very end is taken alone.
    constexpr qsizetype kLongest = 40;
    QString shown;
    qsizetype characters = 0;
    for (qsizetype at = 0; at < text.size() && characters < kLongest; ++characters) {
        const qsizetype length = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        const QStringView character = text.sliced(at, length);
        at += length;
        // Each line break shows as a space, but a \n adds none after a space already there, so
        // \r\n gives one; breaks still count toward the 40.
        if (character == u"\r" || character == u"\n") {
            if (!(character == u"\n" && shown.endsWith(u' ')))
                shown += u' ';
            continue;
        }
        shown += visibleCharacter(character);
        // The ellipsis follows the 40th character only when text remains, so a text of exactly 40
        // characters gets none.
        if (characters + 1 == kLongest && at < text.size())
            shown += QStringLiteral("...");
    }
    return quote + shown + quote;
}

QString listed(const QStringList& items)
{
    // No items give an empty string and one gives itself; three give "a, b and c".
    if (items.size() < 2)
        return items.value(0);
    return items.first(items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           items.last();
}

} // namespace CsvShown

using CsvShown::listed;
using CsvShown::visibleCharacter;

namespace {

QString linesText(const CsvLines& lines)
{
    return lines.first == lines.last
               ? QStringLiteral("line %1").arg(lines.first)
               : QStringLiteral("lines %1 to %2").arg(lines.first).arg(lines.last);
}

} // namespace

QString CsvRowNoteText(const CsvRowNote& note)
{
    QString text = linesText(note.lines);
    if (note.rows > 1)
        text += QStringLiteral(" (%1 rows)").arg(QLocale().toString(note.rows));
    if (!note.title.isEmpty())
        text += u' ' + note.title;
    return text + QStringLiteral(": ") + note.reason;
}

namespace {

// The notes a report lists one by one; the rest are counted.
constexpr std::size_t kListedNotes = 20;
// The lines listed for each kind of letter replaced.
constexpr std::size_t kListedLines = 5;

QString rowsText(qsizetype count, const char* one, const char* many)
{
    if (count == 1)
        return QLatin1StringView(one);
    // The count comes before `many`, so 3 with "rows were not imported:" gives "3 rows were not
    // imported:".
    return QLocale().toString(count) + u' ' + QLatin1StringView(many);
}

// The heading, then the first notes one by one and the rest counted, `more` beyond them.
QString notesText(const QString& heading, const std::vector<CsvRowNote>& notes, qsizetype more)
{
    QString text = heading;
    const std::size_t listed = std::min(notes.size(), kListedNotes);
    for (std::size_t index = 0; index < listed; ++index)
        text += u'\r' + CsvRowNoteText(notes[index]);
    // Notes past the first 20 add their rows to `more`, so the closing count is of rows: 25
    // one-row notes with more 4 list 20 and end "and 9 more".
    for (std::size_t index = listed; index < notes.size(); ++index)
        more += notes[index].rows;
    if (more > 0)
        text += QStringLiteral("\rand %1 more").arg(QLocale().toString(more));
    return text;
}

QString unusedColumnsText(const CsvImport& imported)
{
    QStringList sentences;
    const QStringList& named = imported.unusedColumns;
    if (!named.isEmpty()) {
        sentences.append((named.size() == 1 ? QStringLiteral("The column %1 was not imported.")
                                            : QStringLiteral("The columns %1 were not imported."))
                             .arg(listed(named)));
    }
    const QList<int>& unnamed = imported.unusedUnnamedColumns;
    if (!unnamed.isEmpty()) {
        QStringList numbers;
        for (const int column : unnamed)
            numbers.append(QString::number(column));
        sentences.append((unnamed.size() == 1
                              ? QStringLiteral("Text in column %1, which has no heading, was not "
                                               "imported.")
                              : QStringLiteral("Text in columns %1, which have no heading, was not "
                                               "imported."))
                             .arg(listed(numbers)));
    }
    sentences.append(QStringLiteral("The columns imported are %1, found by their headings.")
                         .arg(listed(imported.importedColumns)));
    return sentences.join(u' ');
}

QString replacementsText(const std::vector<CsvReplacement>& replacements)
{
    QStringList kinds;
    for (const CsvReplacement& kind : replacements) {
        QStringList lines;
        for (std::size_t index = 0; index < std::min(kind.lines.size(), kListedLines); ++index)
            lines.append(QString::number(kind.lines[index]));
        QString where =
            (kind.lines.size() == 1 ? QStringLiteral("line ") : QStringLiteral("lines ")) +
            lines.join(QStringLiteral(", "));
        // Beyond five lines the rest is counted, so eight lines list 5 and add "and 3 more".
        if (kind.lines.size() > kListedLines)
            where += QStringLiteral(" and %1 more").arg(kind.lines.size() - kListedLines);
        // The replaced letters pass through visibleCharacter, so an invisible one shows as its
        // code.
        kinds.append(
            QStringLiteral("%1 → %2 (%3)").arg(visibleCharacter(kind.letters), kind.plain, where));
    }
    return QStringLiteral("Letters a history file cannot hold were replaced: ") +
           kinds.join(QStringLiteral(", ")) + u'.';
}

} // namespace

QString CsvImportReport(const CsvImport& imported)
{
    QStringList paragraphs;
    if (imported.readAsWindows1252)
        paragraphs.append(
            QStringLiteral("The file is not UTF-8; its text was read as Windows-1252."));
    if (!imported.refusedRows.empty()) {
        // The heading counts every refused row, those of the listed notes plus moreRefusedRows,
        // which notesText also adds to its closing count.
        qsizetype rows = imported.moreRefusedRows;
        for (const CsvRowNote& note : imported.refusedRows)
            rows += note.rows;
        paragraphs.append(
            notesText(rowsText(rows, "1 row was not imported:", "rows were not imported:"),
                      imported.refusedRows, imported.moreRefusedRows));
    }
    // Run-on rows are counted by their notes, not by the rows each covers, and have no uncounted
    // rest.
    if (!imported.runOnRows.empty()) {
        paragraphs.append(
            notesText(rowsText(static_cast<qsizetype>(imported.runOnRows.size()),
                               "1 row was imported that may have taken in rows of its own:",
                               "rows were imported that may have taken in rows of their own:"),
                      imported.runOnRows, 0));
    }
    if (!imported.unusedColumns.isEmpty() || !imported.unusedUnnamedColumns.isEmpty())
        paragraphs.append(unusedColumnsText(imported));
    if (!imported.replacements.empty())
        paragraphs.append(replacementsText(imported.replacements));
    return paragraphs.join(QStringLiteral("\r\r"));
}
