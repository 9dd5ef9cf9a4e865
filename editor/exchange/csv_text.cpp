#include "csv_text.h"

#include "code_page.h"

#include <QStringDecoder>
#include <algorithm>
#include <utility>

namespace Csv {

QString decode(QByteArrayView bytes)
{
    // The decoder drops a leading byte order mark.
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? CodePage::toUnicode(bytes) : text;
}

QChar separatorOf(QStringView text)
{
    const QStringView firstLine = text.first(
        std::find_if(text.begin(), text.end(), [](QChar c) { return c == u'\r' || c == u'\n'; }) -
        text.begin());
    return firstLine.count(u';') > firstLine.count(u',') ? u';' : u',';
}

namespace {

// Reads one record from `at` on, leaving `at` after its line break and `line` on the line
// after it. False when the text ends inside a quoted field.
class RecordReader
{
public:
    RecordReader(QStringView text, QChar separator) : text_(text), separator_(separator) {}

    bool atEnd() const { return at_ >= text_.size(); }
    int line() const { return line_; }

    bool readRecord(QStringList& fields)
    {
        QString field;
        for (;;) {
            if (atEnd()) {
                fields.append(field);
                return true;
            }
            const QChar c = text_[at_++];
            if (c == separator_) {
                fields.append(std::exchange(field, {}));
            } else if (c == u'\r' || c == u'\n') {
                skipLineBreak(c);
                fields.append(field);
                return true;
            } else if (c == u'"' && field.isEmpty()) {
                if (!readQuoted(field))
                    return false;
            } else {
                field += c;
            }
        }
    }

private:
    void skipLineBreak(QChar first)
    {
        if (first == u'\r' && !atEnd() && text_[at_] == u'\n')
            ++at_;
        ++line_;
    }

    // A quoted field up to its closing quote; text after that quote joins the field as it is.
    bool readQuoted(QString& field)
    {
        while (!atEnd()) {
            const QChar c = text_[at_++];
            if (c == u'"') {
                if (atEnd() || text_[at_] != u'"')
                    return true;
                ++at_;
            } else if (c == u'\n' || (c == u'\r' && (atEnd() || text_[at_] != u'\n'))) {
                ++line_;
            }
            field += c;
        }
        return false;
    }

    QStringView text_;
    QChar separator_;
    qsizetype at_ = 0;
    int line_ = 1;
};

} // namespace

Records read(QStringView text, QChar separator)
{
    Records result;
    RecordReader reader(text, separator);
    while (!reader.atEnd()) {
        Record record{reader.line(), {}};
        if (!reader.readRecord(record.fields)) {
            result.unclosedQuoteLine = record.line;
            break;
        }
        result.records.push_back(std::move(record));
    }
    return result;
}

void appendField(QString& record, QStringView field, QChar separator)
{
    const bool needsQuotes = field.contains(separator) || field.contains(u'"') ||
                             field.contains(u'\r') || field.contains(u'\n');
    if (!needsQuotes) {
        record += field;
        return;
    }
    record += u'"';
    for (const QChar c : field) {
        if (c == u'"')
            record += u'"';
        record += c;
    }
    record += u'"';
}

} // namespace Csv
