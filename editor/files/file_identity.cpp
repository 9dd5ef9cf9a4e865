/*
 * Reads through stat the device, inode, size and modification time a path names, and through
 * openRegularFile a SHA-1 of its bytes; each gives an empty result when the path cannot be read.
 */
#include "file_identity.h"

#include "regular_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <sys/stat.h>

FileIdentity FileIdentity::of(const QString& path)
{
    struct stat status = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    // The nanoseconds let two writes within one second compare unequal.
    return {true,
            static_cast<quint64>(status.st_dev),
            static_cast<quint64>(status.st_ino),
            static_cast<qint64>(status.st_size),
            static_cast<qint64>(status.st_mtim.tv_sec),
            static_cast<qint64>(status.st_mtim.tv_nsec)};
}

QByteArray FileIdentity::checksumOf(const QString& path)
{
    QFile file;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!openRegularFile(path, file) || !hash.addData(&file))
        return {};
    return hash.result();
}
