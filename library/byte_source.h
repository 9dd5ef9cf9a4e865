// Buffered sequential reading of a file that may end at any byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace chronel {

class ByteSource
{
public:
    ByteSource();
    ~ByteSource();
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // Opens a regular file; false when it cannot be opened.
    bool open(const char* path);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Copies up to size bytes and returns how many were there; the end of the file is met when
    // fewer than asked for were available.
    std::size_t read(void* destination, std::size_t size)
    {
        if (size <= filled_ - position_) {
            std::memcpy(destination, buffer_.get() + position_, size);
            position_ += size;
            return size;
        }
        return readAcrossBuffers(destination, size);
    }
    // One byte, or false with the byte 0 at the end of the file.
    bool readByte(unsigned char& byte)
    {
        if (position_ < filled_) {
            byte = buffer_[position_++];
            return true;
        }
        return readExact(&byte, 1);
    }
    // Reads exactly size bytes, or stores zeros and returns false at the end of the file.
    bool readExact(void* destination, std::size_t size)
    {
        if (read(destination, size) == size)
            return true;
        std::memset(destination, 0, size);
        return false;
    }
    void skip(uint64_t size)
    {
        if (size <= filled_ - position_)
            position_ += static_cast<std::size_t>(size);
        else
            skipBeyondBuffer(size);
    }
    bool endMet() const { return endMet_; }
    // The position in the file of the next byte to be read, and the file's size.
    uint64_t offset() const;
    uint64_t fileSize() const;

    // The buffered bytes not yet read: a field lying whole within them is read in place, with one
    // bounds check for the field, and then taken. Nothing is buffered once the end is met.
    const unsigned char* unread() const { return buffer_.get() + position_; }
    std::size_t unreadSize() const { return filled_ - position_; }
    void take(std::size_t size) { position_ += size; }

private:
    bool refill();
    std::size_t readAcrossBuffers(void* destination, std::size_t size);
    void skipBeyondBuffer(uint64_t size);

    // Large blocks: a few system calls read a whole file of everyday size.
    static constexpr std::size_t kBufferSize = 1024 * 1024;
    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    int fd_ = -1;
    bool endMet_ = false;
};

} // namespace chronel
