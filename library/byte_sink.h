// Buffered writing of a file that replaces its target only once it is whole on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace chronel {

class ByteSink
{
public:
    ByteSink();
    ~ByteSink();
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    // Creates a temporary file beside the target; false when the target cannot be written.
    bool create(const char* targetPath);
    bool isOpen() const { return fd_ >= 0; }

    void write(const void* data, std::size_t size)
    {
        if (size <= kBufferSize - filled_) {
            std::memcpy(buffer_.get() + filled_, data, size);
            filled_ += size;
        } else {
            writeAcrossBuffers(data, size);
        }
    }
    void writeZeros(std::size_t size)
    {
        if (size <= kBufferSize - filled_) {
            std::memset(buffer_.get() + filled_, 0, size);
            filled_ += size;
        } else {
            writeZerosAcrossBuffers(size);
        }
    }
    // Overwrites bytes already written, at their offset from the start of the file.
    void patch(uint64_t offset, const void* data, std::size_t size);

    // Flushes, syncs and renames the temporary file over the target. On any failure since
    // create() the temporary file is removed, the target is left as it was, and false returned.
    bool commit();
    // Removes the temporary file; the target is left as it was.
    void discard();

private:
    void writeAcrossBuffers(const void* data, std::size_t size);
    void writeZerosAcrossBuffers(std::size_t size);
    bool flush();
    void closeFile();

    static constexpr std::size_t kBufferSize = 64 * 1024;
    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t filled_ = 0;
    std::string targetPath_;
    std::string tempPath_;
    int fd_ = -1;
    bool failed_ = false;
};

} // namespace chronel
