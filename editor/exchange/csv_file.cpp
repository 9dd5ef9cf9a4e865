#include "csv_file.h"

#include <QFile>
#include <QLocale>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString notAFile(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a named pipe, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a file");
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder, not a file");
    return QStringLiteral("it is not a regular file");
}

// `size` is nothing where the file grew past the limit while it was read.
QString tooLarge(std::optional<qint64> size)
{
    const QLocale locale;
    const QString limit = locale.formattedDataSize(CsvFile::kMaxSize, 0, QLocale::DataSizeSIFormat);
    const QString what =
        size ? QStringLiteral("it is %1, and a CSV file to import may be at most %2")
                   .arg(locale.formattedDataSize(*size, 1, QLocale::DataSizeSIFormat), limit)
             : QStringLiteral("it is larger than %1, the most a CSV file to import may be")
                   .arg(limit);
    return what + QStringLiteral(" (a full list of events with long notes takes about 70 MB); "
                                 "please import it in parts");
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

CsvFile::CsvFile(const QString& path)
{
    // Without O_NONBLOCK opening a FIFO waits for a writer.
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ == -1) {
        fail(Problem::CannotOpen, systemError(errno));
        return;
    }
    struct stat info = {};
    if (::fstat(fd_, &info) != 0) {
        fail(Problem::CannotOpen, systemError(errno));
    } else if (!S_ISREG(info.st_mode)) {
        fail(Problem::Refused, notAFile(info.st_mode));
    } else if (info.st_size > kMaxSize) {
        fail(Problem::Refused, tooLarge(info.st_size));
    } else {
        size_ = info.st_size;
    }
}

void CsvFile::fail(Problem problem, const QString& text)
{
    problem_ = problem;
    problemText_ = text;
    if (fd_ != -1)
        ::close(fd_);
    fd_ = -1;
}

CsvFile::~CsvFile()
{
    if (fd_ != -1)
        ::close(fd_);
}

std::optional<QByteArray> CsvFile::readAll(const CsvProgress& progress)
{
    if (fd_ == -1)
        return std::nullopt;
    // The size may have changed since the file was opened, and files of the kernel's own say
    // they are empty: the reading goes on to the end, but never past the limit.
    constexpr qint64 kChunk = 1 << 20;
    QByteArray bytes;
    bytes.resize(std::min(std::max(size_ + 1, kChunk), kMaxSize + 1));
    qint64 read = 0;
    for (;;) {
        if (read == bytes.size()) {
            if (read > kMaxSize) {
                fail(Problem::Refused, tooLarge(std::nullopt));
                return std::nullopt;
            }
            // Only a file that grows, or one that does not know its size, comes here.
            bytes.resize(std::min(bytes.size() * 2, kMaxSize + 1));
        }
        const ssize_t got = ::read(fd_, bytes.data() + read,
                                   static_cast<size_t>(std::min(bytes.size() - read, kChunk)));
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(Problem::CannotRead, systemError(errno));
            return std::nullopt;
        }
        read += got;
        if (progress && !progress(static_cast<int>(100 * read / std::max(size_, read))))
            return std::nullopt;
    }
    bytes.truncate(read);
    return bytes;
}
