// Comma-separated text as spreadsheets exchange it: fields, quoting, records and their line
// numbers, and the bytes of a file as text. Nothing here knows what the fields mean.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <vector>

namespace Csv {

// UTF-8, with or without its byte order mark; bytes that are not UTF-8 are read as the
// Windows-1252 code page, as spreadsheets save.
QString decode(QByteArrayView bytes);

// The separator the first line uses: a semicolon where it has more of them than commas.
QChar separatorOf(QStringView text);

struct Record
{
    int line = 0; // the line the record starts on, counted from 1
    QStringList fields;
};

struct Records
{
    std::vector<Record> records;
    // The line of a record whose quoted field the file ends inside; 0 when there is none.
    int unclosedQuoteLine = 0;
};

// Records end at CR LF, LF or CR outside quotes; a quoted field keeps its line breaks as they
// are and reads "" as one quote.
Records read(QStringView text, QChar separator);

// A field as a record holds it: quoted where it has a separator, a quote or a line break.
void appendField(QString& record, QStringView field, QChar separator);

} // namespace Csv
