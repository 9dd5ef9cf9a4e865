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

int createUniqueFile(const std::string& target, std::string& createdPath)
{
    const std::string folder = folderOf(target);
    const std::string name = target.substr(target.find_last_of('/') + 1);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
        createdPath = folder + "/." + name + suffix;
        const int fd = ::open(createdPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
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
    targetPath_ = resolveTarget(targetPath);
    struct stat existing
    {};
    const bool exists = ::stat(targetPath_.c_str(), &existing) == 0;
    // A folder or a read-only file in the target's place is refused, as a direct write would be.
    if (exists && (S_ISDIR(existing.st_mode) || ::access(targetPath_.c_str(), W_OK) != 0))
        return false;
    fd_ = createUniqueFile(targetPath_, tempPath_);
    if (fd_ < 0)
        return false;
    if (exists)
        ::fchmod(fd_, existing.st_mode & 07777);
    filled_ = 0;
    failed_ = false;
    return true;
}

bool ByteSink::flush()
{
    if (!failed_ && filled_ > 0 && !writeAll(fd_, buffer_.get(), filled_))
        failed_ = true;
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
        failed_ = true;
}

void ByteSink::closeFile()
{
    if (fd_ >= 0 && ::close(fd_) != 0)
        failed_ = true;
    fd_ = -1;
}

bool ByteSink::commit()
{
    if (fd_ < 0)
        return false;
    if (flush() && ::fsync(fd_) != 0)
        failed_ = true;
    closeFile();
    if (failed_ || ::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
        return false;
    }
    tempPath_.clear();
    syncFolder(folderOf(targetPath_));
    return true;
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
