/*
 * Makes the copy kept before a save. nameFor picks a free numbered name, beside the file when its
 * folder can be written and in the other folder when not. make then copies the bytes into a new
 * file at that name and syncs it. make creates with O_EXCL and O_NOFOLLOW, so a name taken between
 * the two calls makes it fail rather than write over anything.
 */
#include "kept_copy.h"

#include "regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString numberedName(const QFileInfo& file, int number)
{
    // For "history.hst", number 1 gives "history (before saving).hst" and 2 gives "history (before
    // saving 2).hst"; "notes", with no suffix, gives "notes (before saving)".
    const QString mark = number == 1 ? QStringLiteral("before saving")
                                     : QStringLiteral("before saving %1").arg(number);
    const QString suffix = file.suffix();
    const QString base = suffix.isEmpty() ? file.fileName() : file.completeBaseName();
    return QStringLiteral("%1 (%2)").arg(base, mark) +
           (suffix.isEmpty() ? QString() : u'.' + suffix);
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes also ends the copy, so a write that makes no progress cannot loop
        // forever.
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

namespace KeptCopy {

QString nameFor(const QString& path, const QString& otherFolder)
{
    const QFileInfo file(path);
    const QString ownFolder = file.absolutePath();
    const QDir folder(::access(QFile::encodeName(ownFolder).constData(), W_OK) == 0 ? ownFolder
                                                                                    : otherFolder);
    for (int number = 1;; ++number) {
        const QString name = folder.filePath(numberedName(file, number));
        // exists() follows links, so a link that points nowhere would pass as free by it alone;
        // isSymLink keeps such a name from being chosen.
        if (!QFileInfo(name).exists() && !QFileInfo(name).isSymLink())
            return name;
    }
}

bool make(const QString& path, const QString& copy)
{
    QFile source;
    errno = 0;
    if (!openRegularFile(path, source)) {
        if (errno == 0)
            errno = EINVAL;
        return false;
    }
    QDir().mkpath(QFileInfo(copy).absolutePath());
    const QByteArray name = QFile::encodeName(copy);
    struct stat status = {};
    ::fstat(source.handle(), &status);
    // Keeps the source's read bits and adds owner read and write: 0664 gives 0644, and 0600 stays
    // 0600. When fstat fails, status stays zero and the mode is 0600.
    const mode_t mode = (status.st_mode & 0644) | 0600;
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0)
        return false;
    constexpr qint64 kChunk = 1 << 20;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    bool whole = true;
    for (;;) {
        const qint64 got = source.read(chunk.data(), kChunk);
        if (got < 0) {
            errno = EIO;
            whole = false;
            break;
        }
        if (got == 0)
            break;
        if (!writeAll(fd, chunk.constData(), got)) {
            whole = false;
            break;
        }
    }
    whole = whole && ::fsync(fd) == 0;
    // errno is saved before close and unlink, which may change it, so the caller sees the cause of
    // the failure.
    const int error = errno;
    ::close(fd);
    if (!whole)
        ::unlink(name.constData());
    errno = error;
    return whole;
}

} // namespace KeptCopy
