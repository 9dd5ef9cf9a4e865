#include "byte_sink.h"

#include "file_ops.h"
#include "leftovers.h"
#include "save_backup.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace chronel {
namespace {

bool writeAll(int fd, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// A link is replaced by writing to the file it names, so the link itself survives the save.
std::string resolveTarget(const char* path)
{
    char resolved[PATH_MAX];
    struct stat info
    {};
    if (::lstat(path, &info) == 0 && S_ISLNK(info.st_mode) && ::realpath(path, resolved))
        return resolved;
    return path;
}

// A file without a name in the temporary folder, gone when it is closed.
int createAnonymousFile()
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = folder && *folder ? folder : "/tmp";
    const int fd = ::open(path.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    path += "/chronel-XXXXXX";
    const int named = ::mkostemp(path.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(path.c_str());
    return named;
}

// The new file takes the old one's owner, group and permissions; false when the owner or group
// cannot be given, since replacing the file would then hand it to someone else.
bool takeIdentity(int fd, const struct stat& old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    // Changing the owner clears the set-user and set-group bits, so the mode comes after it.
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

} // namespace

ByteSink::ByteSink() : buffer_(new unsigned char[kBufferSize]) {}

ByteSink::~ByteSink()
{
    discard();
}

bool ByteSink::create(const char* targetPath)
{
    discard();
    inPlace_ = false;
    backupPath_.clear();
    targetPath_ = resolveTarget(targetPath);
    struct stat existing
    {};
    const bool exists = ::stat(targetPath_.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return false;
    if (exists && !S_ISREG(existing.st_mode)) {
        errno = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    // A read-only file is refused, as a direct write would be.
    if (exists && ::access(targetPath_.c_str(), W_OK) != 0)
        return false;
    const std::string folder = folderOf(targetPath_);
    removeLeftovers(folder);
    removeLeftovers(backupFolder());
    // Renaming over a file with other hard links would part it from them.
    if (!exists || existing.st_nlink == 1) {
        fd_ = createOwnFile(folder, LeftoverKind::Temporary, 0666, tempPath_);
        if (fd_ >= 0 && exists && !takeIdentity(fd_, existing))
            discard();
    }
    if (fd_ < 0) {
        const int error = errno;
        tempPath_.clear();
        if (!exists) {
            errno = error;
            return false;
        }
        inPlace_ = true;
        fd_ = createAnonymousFile();
        if (fd_ < 0)
            return false;
    }
    failed_ = false;
    error_ = 0;
    return true;
}

bool ByteSink::fail()
{
    if (!failed_)
        error_ = errno;
    failed_ = true;
    return false;
}

bool ByteSink::flush()
{
    if (!failed_ && filled_ > 0 && !writeAll(fd_, buffer_.get(), filled_))
        fail();
    filled_ = 0;
    return !failed_;
}

void ByteSink::writeAcrossBuffers(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        if (filled_ == kBufferSize)
            flush();
        const std::size_t chunk = std::min(size, kBufferSize - filled_);
        std::memcpy(buffer_.get() + filled_, bytes, chunk);
        filled_ += chunk;
        bytes += chunk;
        size -= chunk;
    }
}

void ByteSink::writeZerosAcrossBuffers(std::size_t size)
{
    static constexpr unsigned char kZeros[16] = {};
    for (; size > sizeof kZeros; size -= sizeof kZeros)
        write(kZeros, sizeof kZeros);
    write(kZeros, size);
}

void ByteSink::patch(uint64_t offset, const void* data, std::size_t size)
{
    if (!flush())
        return;
    if (::pwrite(fd_, data, size, static_cast<off_t>(offset)) != static_cast<ssize_t>(size))
        fail();
}

void ByteSink::closeFile()
{
    if (fd_ >= 0 && ::close(fd_) != 0)
        fail();
    fd_ = -1;
}

bool ByteSink::commit()
{
    if (fd_ < 0)
        return false;
    const bool committed = flush() && (inPlace_ ? copyOverTarget() : renameOverTarget());
    discard();
    errno = error_;
    return committed;
}

bool ByteSink::renameOverTarget()
{
    if (::fsync(fd_) != 0)
        return fail();
    struct stat replaced
    {};
    const bool existed = ::stat(targetPath_.c_str(), &replaced) == 0;
    if (::rename(tempPath_.c_str(), targetPath_.c_str()) != 0)
        // The file system refused (the target is a mount point, or in a folder that keeps
        // others' files): the contents go over the old file instead.
        return copyOverTarget();
    tempPath_.clear();
    const std::string folder = folderOf(targetPath_);
    syncFolder(folder);
    // Backups of an earlier interrupted save were offered when the file was opened.
    if (existed)
        SaveBackup::removeBackupsOf(replaced, {folder, backupFolder()});
    return true;
}

bool ByteSink::copyOverTarget()
{
    const int target = openRegularFile(targetPath_, O_RDWR);
    if (target < 0)
        return fail();
    struct stat targetInfo
    {};
    const bool copied =
        ::fstat(target, &targetInfo) == 0 ? copyWithBackup(target, targetInfo) : fail();
    ::close(target);
    return copied;
}

// The previous contents are kept in a backup, synced, before the first byte of the target is
// overwritten: a save killed during the copy leaves them for the file to be restored from, and
// a copy that fails half-way (a full disk, a failing one) puts them back.
bool ByteSink::copyWithBackup(int target, const struct stat& targetInfo)
{
    struct stat contents
    {};
    uint64_t newChecksum = 0;
    if (::fstat(fd_, &contents) != 0 || ::fsync(fd_) != 0)
        return fail();
    const auto newSize = static_cast<uint64_t>(contents.st_size);
    if (!checksumOf(fd_, 0, newSize, newChecksum))
        return fail();
    const std::vector<std::string> backupFolders{folderOf(targetPath_), backupFolder()};
    SaveBackup backup;
    if (!backup.create(target, targetInfo, targetPath_, newSize, newChecksum, backupFolders,
                       buffer_.get(), kBufferSize))
        return fail();
    if (copyBytes(fd_, 0, target, 0, newSize, buffer_.get(), kBufferSize, writeOverTarget) &&
        ::ftruncate(target, static_cast<off_t>(newSize)) == 0 && ::fsync(target) == 0) {
        backup.remove();
        SaveBackup::removeBackupsOf(targetInfo, backupFolders);
        return true;
    }
    fail();
    if (backup.restore(target, buffer_.get(), kBufferSize) || backup.heldBy(target)) {
        backup.remove();
    } else {
        backupPath_ = backup.path();
        backup.keep();
    }
    return false;
}

void ByteSink::discard()
{
    closeFile();
    if (!tempPath_.empty())
        ::unlink(tempPath_.c_str());
    tempPath_.clear();
    filled_ = 0;
}

} // namespace chronel
