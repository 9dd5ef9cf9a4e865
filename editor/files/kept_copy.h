// A copy of a file as it stands, kept before a save leaves out what the list did not read of it
// (events of a damaged file, events or bytes past its counted events), so that nothing the file
// held is lost by the save.
#pragma once

#include <QString>

namespace KeptCopy {

// A free name for the copy of `path`: "Irish history (before saving).hst" beside it, numbered when
// taken ("... (before saving 2).hst"), or in `otherFolder` when the file's own folder cannot be
// written.
QString nameFor(const QString& path, const QString& otherFolder);
// Copies the file's bytes into a new file at `copy`, on the disk before it returns; the copy may
// be read by whoever may read the file. False, errno telling why, when it is not whole; nothing
// is then left at `copy`.
bool make(const QString& path, const QString& copy);

} // namespace KeptCopy
