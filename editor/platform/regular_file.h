// Files that the program finds on the disk rather than is given (its settings, the found-files
// list, recovery journals) are outside input: another program may have put a FIFO, a device or a
// huge file in their place. They are read only when they are regular files of a sane size, and
// never in a way that could block.
#pragma once

#include <QByteArray>
#include <QString>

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
// Why a file named `name` was not read, as a note for the status bar; "" for a Regular or a
// Missing file, which need no note.
QString unreadFileNote(const QString& name, FileKind kind, qint64 maxBytes);
