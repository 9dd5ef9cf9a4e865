// Texts as the find bar compares them: without letter case and accents.
#pragma once

#include <QString>

// The text decomposed (NFKD) without its combining marks, then case folded, with the sharp s as
// "ss": "Émile Straße" and "emile STRASSE" fold alike.
QString foldedForSearch(QString text);
