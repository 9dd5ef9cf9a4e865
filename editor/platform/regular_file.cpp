/*
 * Sorts a path by stat into missing, regular, not regular, too large or unreadable, and reads or
 * opens it only when it is a regular file. readSmallRegularFile checks the path, opens it without
 * blocking, checks the open descriptor again, then reads to end of file under the size cap.
 * openRegularFile makes the same descriptor check but has no size cap.
 */
#include "regular_file.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Type is checked before size, so a large device or FIFO is NotRegular; a size equal to maxBytes
// is still Regular, one byte more is TooLarge.
FileKind kindOf(const struct stat& status, qint64 maxBytes)
{
    if (!S_ISREG(status.st_mode))
        return FileKind::NotRegular;
    return status.st_size > maxBytes ? FileKind::TooLarge : FileKind::Regular;
}

// Closes the descriptor however the reading ends.
class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

FileKind regularFileKind(const QString& path, qint64 maxBytes)
{
    struct stat status = {};
    // stat follows symbolic links; a path that does not exist or runs through a non-folder is
    // Missing, any other failure, such as a refused permission, is Unreadable.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Unreadable;
    return kindOf(status, maxBytes);
}

SmallFile readSmallRegularFile(const QString& path, qint64 maxBytes)
{
    // Looked at before it is opened, as opening a device may do something; and again once open,
    // in case it was replaced in between. Opening without blocking keeps a FIFO from waiting
    // for a writer.
    if (const FileKind kind = regularFileKind(path, maxBytes); kind != FileKind::Regular)
        return {kind, {}};
    const Descriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return {errno == ENOENT ? FileKind::Missing : FileKind::Unreadable, {}};
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        return {FileKind::Unreadable, {}};
    if (const FileKind kind = kindOf(status, maxBytes); kind != FileKind::Regular)
        return {kind, {}};
    // With st_size 0 the first pass finds filled == size and grows the buffer to min(4096,
    // maxBytes + 1) before reading.
    QByteArray bytes(static_cast<qsizetype>(status.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        // A file that grows while it is read is read up to one byte past the limit.
        if (filled == bytes.size()) {
            if (bytes.size() > maxBytes)
                return {FileKind::TooLarge, {}};
            // Doubles, to at least 4096, capped at maxBytes + 1: with maxBytes 10000 and 6000
            // bytes read the buffer becomes 10001, and filling it fully trips the check above on
            // the next pass.
            bytes.resize(std::min<qsizetype>(std::max<qsizetype>(2 * bytes.size(), 4096),
                                             static_cast<qsizetype>(maxBytes) + 1));
        }
        const ssize_t got =
            ::read(file.get(), bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        // A read interrupted by a signal is retried rather than taken as a failure.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {FileKind::Unreadable, {}};
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > maxBytes)
        return {FileKind::TooLarge, {}};
    bytes.truncate(filled);
    return {FileKind::Regular, bytes};
}

bool openRegularFile(const QString& path, QFile& file)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat status = {};
    // Short-circuiting keeps fstat away from a failed descriptor and file.open away from a
    // non-regular one; once QFile holds the descriptor with AutoCloseHandle, closing the QFile
    // closes it.
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    return true;
}

QString unreadFileNote(const QString& name, FileKind kind, qint64 maxBytes)
{
    switch (kind) {
    case FileKind::Missing:
    case FileKind::Regular:
        return {};
    case FileKind::NotRegular:
        return QStringLiteral("%1 was not read: it is not a regular file.").arg(name);
    case FileKind::TooLarge:
        // Integer division by 1024 * 1024: a limit of 5 MB shows as 5, a limit of 1.5 MB as 1.
        return QStringLiteral("%1 was not read: it is larger than %2 MB.")
            .arg(name)
            .arg(maxBytes / (1024 * 1024));
    case FileKind::Unreadable:
        return QStringLiteral("%1 could not be read.").arg(name);
    }
    // Reached only for a value outside the enumerators.
    return {};
}
