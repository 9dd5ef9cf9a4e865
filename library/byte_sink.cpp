#include "byte_sink.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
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

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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

// The temporary file beside the target has a short name of its own, so that a target whose
// name is as long as the file system allows can still be saved.
int createUniqueFile(const std::string& target, std::string& createdPath)
{
    const std::string folder = folderOf(target);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[16];
        std::snprintf(name, sizeof name, "/.%08x.tmp", static_cast<unsigned>(random()));
        createdPath = folder + name;
        const int fd = ::open(createdPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// A file without a name in the temporary folder, gone when it is closed.
int createAnonymousFile()
{
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/chronel-XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(pattern.c_str());
    return fd;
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

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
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
    // Renaming over a file with other hard links would part it from them.
    if (!exists || existing.st_nlink == 1) {
        fd_ = createUniqueFile(targetPath_, tempPath_);
        if (fd_ >= 0 && exists && !takeIdentity(fd_, existing))
            discard();
    }
    if (fd_ < 0) {
        tempPath_.clear();
        if (!exists)
            return false;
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
    if (::rename(tempPath_.c_str(), targetPath_.c_str()) != 0)
        // The file system refused (the target is a mount point, or in a folder that keeps
        // others' files): the contents go over the old file instead.
        return copyOverTarget();
    tempPath_.clear();
    syncFolder(folderOf(targetPath_));
    return true;
}

// The old bytes are kept aside first, so that a copy that fails half-way (a full disk, a size
// limit) can put them back.
bool ByteSink::copyOverTarget()
{
    const int target = ::open(targetPath_.c_str(), O_RDWR | O_CLOEXEC);
    if (target < 0)
        return fail();
    const int backup = createAnonymousFile();
    off_t oldSize = 0;
    off_t newSize = 0;
    bool copied = backup >= 0 && copyContents(target, backup, oldSize);
    if (copied) {
        copied = copyContents(fd_, target, newSize) && ::ftruncate(target, newSize) == 0 &&
                 ::fsync(target) == 0;
        if (!copied) {
            fail();
            off_t restored = 0;
            copyContents(backup, target, restored);
            ::ftruncate(target, oldSize);
            ::fsync(target);
        }
    } else {
        fail();
    }
    if (backup >= 0)
        ::close(backup);
    ::close(target);
    return copied;
}

// Copies the whole of one file over the start of another, reusing the emptied buffer.
bool ByteSink::copyContents(int from, int to, off_t& size)
{
    size = 0;
    for (;;) {
        const ssize_t got = ::pread(from, buffer_.get(), kBufferSize, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        for (ssize_t done = 0; done < got;) {
            const ssize_t written = ::pwrite(to, buffer_.get() + done,
                                             static_cast<std::size_t>(got - done), size + done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            done += written;
        }
        size += got;
    }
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
