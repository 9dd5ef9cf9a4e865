// The 8-bit code page of history files and of the reports the editor writes: Windows-1252.
#pragma once

#include <QByteArray>
#include <QString>

namespace CodePage {

// A character the code page lacks becomes '?'.
QByteArray fromUnicode(QStringView text);
QString toUnicode(QByteArrayView bytes);
// The same into a string of the caller's, whose memory is reused.
void encodeInto(QStringView text, QByteArray& bytes);
void decodeInto(QByteArrayView bytes, QString& text);

} // namespace CodePage
