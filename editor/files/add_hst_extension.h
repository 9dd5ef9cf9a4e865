#pragma once

#include <QString>

// Forces the history file extension onto a path: the file name's first dot and what follows it
// become ".hst"; a name without a dot gets ".hst" added.
QString AddHstExtension(const QString& name);
