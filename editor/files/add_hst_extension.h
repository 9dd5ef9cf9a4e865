#pragma once

#include <QString>

// The path a history file is saved under: a name that ends in ".hst" (any letter case) is kept
// whole, any other name gets ".hst" added, so no name but the one chosen is ever written.
QString AddHstExtension(const QString& name);
