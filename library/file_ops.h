// Small POSIX file operations shared by saving, its backups and the removal of leftovers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace chronel {

// Writes at a position of a file that is being saved over in place. Tests put a failing write
// in its place to see what a failing disk does to a save.
using PositionedWrite = ssize_t (*)(int fd, const void* data, std::size_t size, off_t offset);
extern PositionedWrite writeOverTarget;

// The folder part of a path: "." for a bare name, "/" for a file at the root.
std::string folderOf(const std::string& path);
// Best effort: makes the folder's entries (a file created, renamed or removed) durable.
void syncFolder(const std::string& folder);

// Writes all bytes at a position through `write`; false, errno telling why, when one fails.
bool writeAllAt(int fd, const void* data, std::size_t size, off_t offset,
                PositionedWrite write = nullptr);

// FNV-1a over a stream of bytes: a check that a copy is whole, not a defence against forgery.
class Checksum
{
public:
    void add(const void* data, std::size_t size);
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

// Copies `size` bytes from one file to another, each from its own offset, through a buffer of the
// caller's; the checksum, when given, takes in the bytes copied. False, errno telling why, on a
// failure or when the source ends early.
bool copyBytes(int from, off_t fromOffset, int to, off_t toOffset, uint64_t size,
               unsigned char* buffer, std::size_t bufferSize, PositionedWrite write = nullptr,
               Checksum* checksum = nullptr);
// The checksum of a file's first `size` bytes; false when they cannot all be read.
bool checksumOf(int fd, off_t offset, uint64_t size, uint64_t& checksum);

// Whether a process of this number runs on this machine.
bool processRuns(pid_t pid);

// Opens an existing regular file without following a link and without waiting on a FIFO; -1
// otherwise.
int openRegularFile(const std::string& path, int flags);

} // namespace chronel
