// The found-files list kept between runs: one path per line in diskfiles.txt in the user's data
// folder, UTF-8 text with carriage return and line feed.
#pragma once

#include <QStringList>

// The list is kept only when the file is a regular file no larger than this, which holds a
// hundred thousand long paths.
inline constexpr qint64 kMaxFoundFilesBytes = 16 * 1024 * 1024;
// The longest path the system can open, in bytes.
inline constexpr qsizetype kMaxPathBytes = 4096;

struct FoundFilesRead
{
    QStringList entries;
    // What was left out and why, for the status bar; "" when nothing was.
    QString note;
};

// The lines of the file; none when it is missing or no regular file of a sane size. A line
// longer than any path is left out. A file that is not valid UTF-8, as earlier versions wrote
// it, is read as Windows-1252.
FoundFilesRead LoadFoundFiles(const QString& path);
// False when the file cannot be written whole.
bool SaveFoundFiles(const QString& path, const QStringList& entries);

// The list kept in `dataFolder`. While there is none there yet, the user's own list an earlier
// version kept in `formerFolder` (beside the program) is read and carried over into `dataFolder`;
// the former file is only ever read.
FoundFilesRead LoadKeptFoundFiles(const QString& dataFolder, const QString& formerFolder);
// Keeps the list in `dataFolder`, made first when it does not exist yet.
bool SaveKeptFoundFiles(const QString& dataFolder, const QStringList& entries);

// A path found on disk as an entry of the list, or "" when it cannot be one: a line feed would
// split its line, and a name that is not valid text could not be opened again from its entry.
QString foundFileEntry(QByteArrayView path);
