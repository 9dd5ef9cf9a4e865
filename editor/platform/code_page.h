// The 8-bit code page of history files and of the reports the editor writes: Windows-1252.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace CodePage {

// A character the code page lacks becomes '?'.
QByteArray fromUnicode(QStringView text);
QString toUnicode(QByteArrayView bytes);
// The same into a string of the caller's, whose memory is reused.
void encodeInto(QStringView text, QByteArray& bytes);
void decodeInto(QByteArrayView bytes, QString& text);
// Decodes into bytes.size() characters at `out`, which does not overlap the bytes.
void decodeTo(QByteArrayView bytes, QChar* out);

// The characters of a text that the code page lacks, each once, in the order they first appear.
QStringList lackedCharacters(QStringView text);

// A text as the code page can hold it: each character it lacks gives way to its plain letters,
// the letters without their accents (Ł and a few others, which have no accent to drop, by a
// table). `withoutPlainForm` names, each once, the characters that have none (Cyrillic, Greek,
// CJK, symbols); they stay in `text`. `replaced` names, each once, the characters that gave way
// and their plain letters.
struct Replacement
{
    QString character;
    QString plain;
    bool operator==(const Replacement&) const = default;
};
struct PlainText
{
    QString text;
    QStringList withoutPlainForm;
    QList<Replacement> replaced;
};
PlainText plainLetters(QStringView text);

} // namespace CodePage
