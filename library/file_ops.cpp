/*
 * Provides the POSIX building blocks of saving. Writes and copies loop over short transfers and
 * EINTR, an FNV-1a checksum can be fed from copies, and there are checks on processes and files.
 * writeOverTarget is the write that in-place saves pass down. copyBytes with a negative
 * destination only reads and checksums, and checksumOf relies on that.
 */
#include "file_ops.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace chronel {

// Defaults to the plain positioned write, and callers that pass this pointer use whatever it is
// set to.
PositionedWrite writeOverTarget = &::pwrite;

std::string folderOf(const std::string& path)
{
    // "a/b" gives "a", "/x" gives "/", and "x" gives ".".
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void syncFolder(const std::string& folder)
{
    // Any failure to open or sync the folder is ignored.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool writeAllAt(int fd, const void* data, std::size_t size, off_t offset, PositionedWrite write)
{
    // A null write means the plain positioned write.
    if (!write)
        write = &::pwrite;
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size, offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes would loop forever, so it fails with EIO to give errno a
            // reason.
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
        offset += written;
    }
    return true;
}

void Checksum::add(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint64_t hash = hash_;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    hash_ = hash;
}

bool copyBytes(int from, off_t fromOffset, int to, off_t toOffset, uint64_t size,
               unsigned char* buffer, std::size_t bufferSize, PositionedWrite write,
               Checksum* checksum)
{
    while (size > 0) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<uint64_t>(size, bufferSize));
        const ssize_t got = ::pread(from, buffer, wanted, fromOffset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO; // the source is shorter than it said
            return false;
        }
        const auto chunk = static_cast<std::size_t>(got);
        if (checksum)
            checksum->add(buffer, chunk);
        // A negative destination skips writing, leaving only the read and the checksum.
        if (to >= 0 && !writeAllAt(to, buffer, chunk, toOffset, write))
            return false;
        fromOffset += got;
        toOffset += got;
        size -= chunk;
    }
    return true;
}

bool checksumOf(int fd, off_t offset, uint64_t size, uint64_t& checksum)
{
    constexpr std::size_t kBufferSize = 256 * 1024;
    // No zero-fill is done, since each read overwrites what it uses.
    const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(kBufferSize);
    Checksum sum;
    if (!copyBytes(fd, offset, -1, 0, size, buffer.get(), kBufferSize, nullptr, &sum))
        return false;
    checksum = sum.value();
    return true;
}

bool processRuns(pid_t pid)
{
    // EPERM: it runs, under another user.
    return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH);
}

int openRegularFile(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info
    {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        // A file that is not regular is reported as EINVAL.
        errno = EINVAL;
        return -1;
    }
    return fd;
}

} // namespace chronel
