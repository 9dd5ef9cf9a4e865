// Which file a path names and how it stood, as the file system tells it: enough to see that
// another program rewrote, replaced, renamed or deleted the file since it was read or written.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct FileIdentity
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;

    // The file the path names now, following symbolic links; one that does not exist when the
    // path names nothing or cannot be looked at.
    static FileIdentity of(const QString& path);
    // A checksum of the file's bytes, to tell a file rewritten with other contents from one only
    // touched (its time moved, its contents the same); empty when it cannot be read.
    static QByteArray checksumOf(const QString& path);
    bool operator==(const FileIdentity&) const = default;
};
