#include "search_folding.h"

namespace {

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QString foldedForSearch(QString text)
{
    // Most texts are plain ASCII, where folding is lowering the letters, in place.
    if (isAscii(text))
        return std::move(text).toLower();
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing &&
            c.category() != QChar::Mark_SpacingCombining)
            folded.append(c);
    }
    folded = folded.toCaseFolded();
    // Case folding leaves the sharp s (and makes one of the capital) where full folding has "ss".
    return folded.replace(u'\u00DF', QStringLiteral("ss"));
}
