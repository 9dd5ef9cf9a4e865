// Buffered sequential reading of a file that may end at any byte.
#pragma once

#include <cstddef>
#include <cstdint>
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
    std::size_t read(void* destination, std::size_t size);
    // Reads exactly size bytes, or stores zeros and returns false at the end of the file.
    bool readExact(void* destination, std::size_t size);
    void skip(uint64_t size);
    bool endMet() const { return endMet_; }

private:
    bool refill();

    static constexpr std::size_t kBufferSize = 64 * 1024;
    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    int fd_ = -1;
    bool endMet_ = false;
};

} // namespace chronel
