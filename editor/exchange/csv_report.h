// How the report of a CSV import shows texts, characters and lists in its sentences.
#pragma once

#include <QString>
#include <QStringList>

namespace CsvShown {

// A character as a message shows it: itself, or its code where it would not show ("<U+FEFF>").
QString visibleCharacter(QStringView character);
// A text as a message quotes it: between `quote`s, on one line, every character visible, cut
// short when long.
QString quoted(QStringView text, QChar quote = u'\'');
// "a", "a and b", "a, b and c".
QString listed(const QStringList& items);

} // namespace CsvShown
