#include "add_hst_extension.h"

QString AddHstExtension(const QString& name)
{
    if (name.isEmpty() || name == u" ")
        return {};
    const qsizetype nameStart = name.lastIndexOf(u'/') + 1;
    const qsizetype dot = name.indexOf(u'.', nameStart);
    return (dot == -1 ? name : name.first(dot)) + QStringLiteral(".hst");
}
