/*
 * Reads a regular file through one 1 MiB buffer. The inline header methods serve requests from the
 * buffer, and refill, readAcrossBuffers and skipBeyondBuffer handle requests larger than what is
 * buffered. position_ and filled_ bound the unread bytes. endMet_ is set once a read returns
 * nothing or fails, and after that no read is tried until open clears it.
 */
#include "byte_source.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace chronel {

ByteSource::ByteSource() : buffer_(new unsigned char[kBufferSize]) {}

ByteSource::~ByteSource()
{
    close();
}

bool ByteSource::open(const char* path)
{
    // A reopened source first drops its previous descriptor.
    close();
    // Without O_NONBLOCK opening a FIFO waits for a writer; only regular files are read.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info
    {};
    // After the regular-file check, O_NONBLOCK is cleared so that later reads block as usual.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    // Clears the previous file's buffered bytes so they are not served from the new one.
    position_ = filled_ = 0;
    endMet_ = false;
    return true;
}

void ByteSource::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool ByteSource::refill()
{
    if (endMet_ || fd_ < 0)
        return false;
    ssize_t got;
    do {
        // A read cut short by a signal is retried rather than taken as the end.
        got = ::read(fd_, buffer_.get(), kBufferSize);
    } while (got < 0 && errno == EINTR);
    position_ = 0;
    filled_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    // A read error ends the file as surely as its last byte does.
    if (filled_ == 0)
        endMet_ = true;
    return filled_ > 0;
}

std::size_t ByteSource::readAcrossBuffers(void* destination, std::size_t size)
{
    auto* out = static_cast<unsigned char*>(destination);
    std::size_t copied = 0;
    while (copied < size) {
        // A refill only happens once the buffer is exhausted, and a false refill leaves copied
        // short, which is how callers see the end.
        if (position_ == filled_ && !refill())
            break;
        const std::size_t chunk = std::min(size - copied, filled_ - position_);
        std::memcpy(out + copied, buffer_.get() + position_, chunk);
        position_ += chunk;
        copied += chunk;
    }
    return copied;
}

void ByteSource::skipBeyondBuffer(uint64_t size)
{
    // skip calls this only when size exceeds the unread bytes, so the subtraction cannot wrap:
    // skipping 10 with 4 unread seeks 6.
    size -= filled_ - position_;
    position_ = filled_ = 0;
    if (endMet_ || fd_ < 0)
        return;
    // Seek past what is not buffered, but never beyond the end of the file.
    struct stat info
    {};
    const off_t here = ::lseek(fd_, 0, SEEK_CUR);
    if (here < 0 || ::fstat(fd_, &info) != 0) {
        endMet_ = true;
        return;
    }
    // A position already past the recorded size counts as 0 remaining.
    const uint64_t remaining = info.st_size > here ? static_cast<uint64_t>(info.st_size - here) : 0;
    if (size > remaining) {
        ::lseek(fd_, 0, SEEK_END);
        endMet_ = true;
        return;
    }
    ::lseek(fd_, static_cast<off_t>(size), SEEK_CUR);
}

uint64_t ByteSource::offset() const
{
    const off_t here = fd_ >= 0 ? ::lseek(fd_, 0, SEEK_CUR) : 0;
    // The descriptor runs ahead of the reader by the unread bytes: at descriptor position 1048576
    // with 1000 unread, the result is 1047576.
    return here > 0 ? static_cast<uint64_t>(here) - (filled_ - position_) : 0;
}

uint64_t ByteSource::fileSize() const
{
    struct stat info
    {};
    return fd_ >= 0 && ::fstat(fd_, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

} // namespace chronel
