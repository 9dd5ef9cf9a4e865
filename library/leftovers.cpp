/*
 * Names, creates, recognises and removes the hidden temporary and backup files of saves.
 * createOwnFile makes a file under a random name carrying this process's number and locks it, and
 * isOwnFileName parses such names back. heldByNoOne uses the maker's number and the file lock to
 * decide whether anyone still uses a file. removeLeftovers sweeps a folder with these, removing
 * temporaries and the backups that SaveBackup::stillNeeded no longer wants.
 */
#include "leftovers.h"

#include "file_ops.h"
#include "save_backup.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/file.h>
#include <unistd.h>

namespace chronel {
namespace {

constexpr char kPrefix[] = ".chronel-";

const char* suffixOf(LeftoverKind kind)
{
    return kind == LeftoverKind::Temporary ? ".tmp" : ".bak";
}

// ".chronel-<process>-<8 hex digits>.tmp" or ".bak": short, so that a file whose name is as
// long as the file system allows still has room beside it.
std::string newName(LeftoverKind kind)
{
    // Created once and reused for every name.
    static std::random_device random;
    char name[64];
    // Process 4242 with random value 0x1a2b3c4d gives ".chronel-4242-1a2b3c4d.tmp".
    std::snprintf(name, sizeof name, "%s%ld-%08x%s", kPrefix, static_cast<long>(::getpid()),
                  static_cast<unsigned>(random()), suffixOf(kind));
    return name;
}

} // namespace

int createOwnFile(const std::string& folder, LeftoverKind kind, mode_t mode, std::string& path)
{
    // O_EXCL makes a name clash fail with EEXIST, which tries a new name. Any other error, or 100
    // clashes, gives -1.
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = folder + '/' + newName(kind);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            // Nobody else knows the name yet: the lock is free.
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool isOwnFileName(const char* name, LeftoverKind& kind, pid_t& pid)
{
    // sizeof counts the terminating NUL.
    constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;
    if (std::strncmp(name, kPrefix, kPrefixLength) != 0)
        return false;
    const char* digits = name + kPrefixLength;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(digits, &end, 10);
    // The process number must be positive decimal digits followed directly by '-'.
    if (end == digits || errno != 0 || number <= 0 || *end != '-')
        return false;
    const char* hex = end + 1;
    for (int i = 0; i < 8; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(hex[i])))
            return false;
    }
    const char* suffix = hex + 8;
    // strcmp requires the suffix to end the name, so extra text after it is refused.
    if (std::strcmp(suffix, suffixOf(LeftoverKind::Temporary)) == 0)
        kind = LeftoverKind::Temporary;
    else if (std::strcmp(suffix, suffixOf(LeftoverKind::Backup)) == 0)
        kind = LeftoverKind::Backup;
    else
        return false;
    pid = static_cast<pid_t>(number);
    return true;
}

namespace {

// This process holds its own files by their locks alone: a file it made in an earlier save is
// not held any longer.
bool madeByAnotherRunningProcess(pid_t maker)
{
    // This process's own files are judged by their locks alone, as the comment above says.
    return maker != ::getpid() && processRuns(maker);
}

} // namespace

bool heldByNoOne(int fd, pid_t maker)
{
    if (madeByAnotherRunningProcess(maker))
        return false;
    // Only EWOULDBLOCK means another descriptor holds the lock. On success the lock stays with fd
    // until it is closed, so it is still held while removeLeftovers unlinks the file.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno != EWOULDBLOCK;
    return true;
}

void removeLeftovers(const std::string& folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), &::closedir);
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing.get())) {
        LeftoverKind kind;
        pid_t maker = 0;
        // Name and process checks come before opening, so files of running savers are never
        // touched.
        if (!isOwnFileName(entry->d_name, kind, maker) || madeByAnotherRunningProcess(maker))
            continue;
        const std::string path = folder + '/' + entry->d_name;
        // Links and files that are not regular are skipped.
        const int fd = openRegularFile(path, O_RDONLY);
        if (fd < 0)
            continue;
        // Temporaries go whenever no one holds them, and backups go only when no longer needed.
        if (heldByNoOne(fd, maker) &&
            (kind == LeftoverKind::Temporary || !SaveBackup::stillNeeded(fd)))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

} // namespace chronel
