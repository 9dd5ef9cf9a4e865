// Files that the program finds on the disk rather than is given (its settings, the found-files
// list, recovery journals) are outside input: another program may have put a FIFO, a device or a
// huge file in their place. They are read only when they are regular files of a sane size, and
// never in a way that could block.
#pragma once

#include <QByteArray>
#include <QString>

class QFile;

enum class FileKind
{
    Missing,
    Regular,
    NotRegular,
    TooLarge,
    Unreadable
};

struct SmallFile
{
    FileKind kind = FileKind::Missing;
    // The whole file when it is Regular, else empty.
    QByteArray bytes;
};

// What stands at `path`, told without opening it.
FileKind regularFileKind(const QString& path, qint64 maxBytes);
SmallFile readSmallRegularFile(const QString& path, qint64 maxBytes);
// Opens a regular file of any size for reading into `file`, without blocking on a FIFO or a
// device put in its place; false when it is no regular file or cannot be opened.
bool openRegularFile(const QString& path, QFile& file);
// Why a file named `name` was not read, as a note for the status bar; "" for a Regular or a
// Missing file, which need no note.
QString unreadFileNote(const QString& name, FileKind kind, qint64 maxBytes);
