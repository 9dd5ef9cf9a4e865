// Comma-separated text as spreadsheets exchange it: the bytes of a file as text, the separator,
// and records with their fields and line numbers. Nothing here knows what the fields mean.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>
#include <vector>

namespace Csv {

enum class Encoding
{
    Utf8,
    Utf16,
    Windows1252
};

struct Text
{
    QString text;
    Encoding encoding = Encoding::Utf8;
    // Some bytes were not text in the encoding read: each became U+FFFD.
    bool hasInvalidBytes = false;
};

// UTF-16 after its byte order mark; UTF-8, with or without its mark, when the bytes are UTF-8 or
// hold at least as many UTF-8 letters as bytes that are not; otherwise the Windows-1252 code
// page, as spreadsheets save.
Text decode(QByteArrayView bytes);

// Where the table starts and what separates its fields.
struct Layout
{
    QChar separator = u',';
    qsizetype start = 0; // where the first line of the table starts in the text
    int line = 1;        // and its line number
};

// A first line "sep=;" names the separator and is passed over. Otherwise the separator is the
// one of comma, semicolon and tab that the first line has most of outside quotes, a comma when
// it has none.
Layout layoutOf(QStringView text);

enum class QuoteFault
{
    None,
    // The text ends inside the quoted field.
    NeverClosed,
    // Something other than a separator or a line break follows the quote that closes the field.
    TextAfterClosingQuote
};

struct Field
{
    // Line breaks inside quotes come as CR LF, whichever the file used.
    QStringView text;
    int line = 0;     // the line the field starts on
    int lastLine = 0; // and the one it ends on
};

struct Record
{
    int line = 0;     // the line the record starts on, counted from 1
    int lastLine = 0; // the line it ends on
    // Its first fields, as many as were asked for; views into the text or into the reader, valid
    // until the reader reads the next record.
    QVarLengthArray<Field, 16> fields;
    qsizetype fieldCount = 0;  // all its fields, those not kept included
    qsizetype filledCount = 0; // its fields up to the last one that holds more than blanks
    QuoteFault fault = QuoteFault::None;
    qsizetype faultField = -1; // the field whose quotes are at fault
    // The faulty field ran on over lines, and the record ends with the line its quote opened on:
    // the lines after it are read again.
    bool followingLinesReadAgain = false;
};

// Reads records one after another. Records end at CR LF, LF or CR outside quotes; a field that
// starts with a quote runs to the next single quote, which may be lines further on, and reads ""
// as one quote.
//
// A quoted field with a fault ends its record at the line where its quote opened, when it runs
// over several lines: the lines after that one are read again as records of their own, since the
// quote most likely stands alone by mistake. So every line of the text belongs to exactly one
// record, and reading takes time in proportion to the text.
class Reader
{
public:
    Reader(QStringView text, const Layout& layout);

    bool atEnd() const { return at_ >= text_.size(); }
    // How far the reading has come, in characters of the text.
    qsizetype position() const { return at_; }

    // Reads the next record, keeping its first `keptFields` fields; the rest are only counted.
    void read(Record& record, qsizetype keptFields);

private:
    struct QuotedField
    {
        qsizetype end = 0;         // where the text inside the quotes ends
        bool copied = false;       // the field's text was built in a copy
        qsizetype firstBreak = -1; // the first line break inside the quotes
        qsizetype resumeAt = -1;   // and where the line after it starts
        int resumeLine = 0;
        QuoteFault fault = QuoteFault::None;
    };

    QuotedField readQuoted(QString& copy);
    void skipLineBreak();
    QString& buffer(qsizetype field);

    QStringView text_;
    QChar separator_;
    qsizetype at_ = 0;
    int line_ = 1;
    // The texts of the fields that are not views into the text as they stand.
    std::vector<QString> buffers_;
};

// A field as a record holds it: quoted where it has a separator, a quote or a line break.
void appendField(QString& record, QStringView field, QChar separator);

// Whether a text has nothing but blanks (white space and line breaks).
bool isBlank(QStringView text);

} // namespace Csv
