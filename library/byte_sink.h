// Buffered writing of a file that replaces its target only once it is whole on disk, and never
// loses the target's previous contents, whenever the save is cut short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace chronel {

class ByteSink
{
public:
    ByteSink();
    ~ByteSink();
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    // Starts a temporary file; false, with errno telling why, when the target cannot be written.
    // The temporary file stands beside the target and takes its owner, group and permissions;
    // where it cannot (a folder that is not writable, a file with other hard links, an owner
    // that cannot be given), the new contents are copied over the target once they are whole.
    // What killed saves left in the target's folder and in the backup folder is removed first.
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

    // Flushes, syncs and puts the new contents in the target's place: by renaming the temporary
    // file over it, or where that is refused by copying them over it. During a copy the previous
    // contents are kept in a backup, synced to disk, which is removed once the copy is whole. On
    // any failure since create() the temporary file is removed, false is returned with errno
    // telling why, and the target keeps its previous bytes, unless a failing disk kept even
    // those from being put back: leftDamaged() then tells so and backupPath() where they are.
    bool commit();
    // Removes the temporary file; the target is left as it was.
    void discard();

    bool leftDamaged() const { return !backupPath_.empty(); }
    const std::string& backupPath() const { return backupPath_; }

private:
    void writeAcrossBuffers(const void* data, std::size_t size);
    void writeZerosAcrossBuffers(std::size_t size);
    bool flush();
    void closeFile();
    bool fail();
    bool renameOverTarget();
    bool copyOverTarget();
    bool copyWithBackup(int target, const struct stat& targetInfo);

    static constexpr std::size_t kBufferSize = 64 * 1024;
    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t filled_ = 0;
    std::string targetPath_;
    std::string tempPath_;
    int fd_ = -1;
    // The new contents are copied over the target instead of replacing it.
    bool inPlace_ = false;
    bool failed_ = false;
    // The errno of the first failure since create().
    int error_ = 0;
    // Where the previous contents of a target left damaged are kept.
    std::string backupPath_;
};

} // namespace chronel
