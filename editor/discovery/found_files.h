// The found-files list kept between runs: one path per line in diskfiles.txt in the program's
// folder, UTF-8 text with carriage return and line feed.
#pragma once

#include <QStringList>

QString foundFilesPath(const QString& programFolder);
// The lines of the file; none when it cannot be read. A file that is not valid UTF-8, as
// earlier versions wrote it, is read as Windows-1252.
QStringList LoadFoundFiles(const QString& path);
// False when the file cannot be written whole.
bool SaveFoundFiles(const QString& path, const QStringList& entries);
// A path found on disk as an entry of the list, or "" when it cannot be one: a line feed would
// split its line, and a name that is not valid text could not be opened again from its entry.
QString foundFileEntry(QByteArrayView path);
