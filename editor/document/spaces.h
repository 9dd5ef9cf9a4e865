// Leading and trailing space characters (only ' ': tabs and line breaks are content).
#pragma once

#include <QByteArrayView>
#include <QStringView>

inline bool isSpaceCharacter(QChar c)
{
    return c == u' ';
}
inline bool isSpaceCharacter(char c)
{
    return c == ' ';
}

template <typename View> View withoutOuterSpaces(View text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceCharacter(text[start]))
        ++start;
    while (end > start && isSpaceCharacter(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}
