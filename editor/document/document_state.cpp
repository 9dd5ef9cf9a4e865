/*
 * Takes the text after a path's last slash; a blank path gives none.
 */
#include "document_state.h"

QString FileNameOnly(const QString& path)
{
    if (path.isEmpty() || path == u" ")
        return {};
    return path.sliced(path.lastIndexOf(u'/') + 1);
}
