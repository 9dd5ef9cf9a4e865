/*
 * Gives the save path for a chosen name; an empty or one-space name gives "".
 */
#include "add_hst_extension.h"

QString AddHstExtension(const QString& name)
{
    if (name.isEmpty() || name == u" ")
        return {};
    if (name.endsWith(QStringLiteral(".hst"), Qt::CaseInsensitive))
        return name;
    return name + QStringLiteral(".hst");
}
