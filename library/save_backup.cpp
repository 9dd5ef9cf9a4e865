/*
 * Before a save overwrites a file, SaveBackup::create copies the file's current contents into a
 * locked backup file of its own, behind a header giving the old and new sizes and checksums, the
 * file's device and inode, its path and the header's own checksum. The backup stays open until
 * remove deletes it or keep, which the destructor also runs, closes it and leaves it on disk;
 * restore copies it back over the file. findInterruptedSave looks beside a file and in the backup
 * folder for backups of that same file that no running save holds. Those whose file already holds
 * either contents, or that are not whole, are deleted, and the newest remaining one is reported.
 * restoreInterruptedSave writes it back and then removes the file's other backups.
 */
#include "save_backup.h"

#include "file_ops.h"
#include "leftovers.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace chronel {
namespace {

constexpr std::array<unsigned char, 8> kMagic{'C', 'H', 'R', 'N', 'L', 'B', 'K', '1'};
// The magic, the path's length and a zero word, then six 64-bit numbers.
constexpr std::size_t kFixedHeaderSize = 64;
// readHeader refuses longer paths, so a damaged length never makes it allocate more than 4104
// bytes for the path and checksum.
constexpr uint32_t kMaxPathLength = 4096;

// The file is matched by device and inode, not by path, so a different file later put under the
// same name is not taken for it.
struct BackupHeader
{
    uint64_t oldSize = 0;
    uint64_t oldChecksum = 0;
    uint64_t newSize = 0;
    uint64_t newChecksum = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    std::string targetPath;

    // The path follows the fixed part, then the header's own checksum, then the contents.
    uint64_t dataOffset() const { return kFixedHeaderSize + targetPath.size() + 8; }
    bool names(const struct stat& file) const
    {
        return device == static_cast<uint64_t>(file.st_dev) &&
               inode == static_cast<uint64_t>(file.st_ino);
    }
};

// Little-endian: a value of 0x0102 is written as 02 01 followed by six zero bytes, and get64 reads
// it back from byte 7 down.
void put64(unsigned char* at, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint64_t get64(const unsigned char* at)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}

// The result is exactly dataOffset bytes long, 83 for an 11-byte path (64 + 11 + 8). The checksum
// in its last 8 bytes covers every byte before it, but not the contents that follow.
std::vector<unsigned char> encode(const BackupHeader& header)
{
    std::vector<unsigned char> bytes(header.dataOffset(), 0);
    std::memcpy(bytes.data(), kMagic.data(), kMagic.size());
    put64(bytes.data() + 8, header.targetPath.size());
    const uint64_t numbers[] = {header.oldSize,     header.oldChecksum, header.newSize,
                                header.newChecksum, header.device,      header.inode};
    for (std::size_t i = 0; i < std::size(numbers); ++i)
        put64(bytes.data() + 16 + 8 * i, numbers[i]);
    std::memcpy(bytes.data() + kFixedHeaderSize, header.targetPath.data(),
                header.targetPath.size());
    Checksum checksum;
    checksum.add(bytes.data(), bytes.size() - 8);
    put64(bytes.data() + bytes.size() - 8, checksum.value());
    return bytes;
}

bool readAllAt(int fd, void* data, std::size_t size, off_t offset)
{
    return ::pread(fd, data, size, offset) == static_cast<ssize_t>(size);
}

// A short read, a wrong magic, a path length of 0 or above the limit, or a checksum mismatch all
// give nullopt.
std::optional<BackupHeader> readHeader(int fd)
{
    unsigned char fixed[kFixedHeaderSize];
    if (!readAllAt(fd, fixed, sizeof fixed, 0) ||
        std::memcmp(fixed, kMagic.data(), kMagic.size()) != 0)
        return std::nullopt;
    const uint64_t pathLength = get64(fixed + 8);
    if (pathLength == 0 || pathLength > kMaxPathLength)
        return std::nullopt;
    BackupHeader header;
    header.oldSize = get64(fixed + 16);
    header.oldChecksum = get64(fixed + 24);
    header.newSize = get64(fixed + 32);
    header.newChecksum = get64(fixed + 40);
    header.device = get64(fixed + 48);
    header.inode = get64(fixed + 56);
    std::vector<unsigned char> rest(pathLength + 8);
    if (!readAllAt(fd, rest.data(), rest.size(), kFixedHeaderSize))
        return std::nullopt;
    header.targetPath.assign(reinterpret_cast<const char*>(rest.data()), pathLength);
    // Encoding the parsed fields again gives the stored bytes only if none of them changed, so
    // comparing the checksums checks the whole header.
    const std::vector<unsigned char> expected = encode(header);
    if (std::memcmp(expected.data() + expected.size() - 8, rest.data() + pathLength, 8) != 0)
        return std::nullopt;
    return header;
}

// The header says how long the backup is and what its contents add up to.
bool isWhole(int fd, const BackupHeader& header)
{
    // The size must be exactly the header plus oldSize, so a backup cut short or carrying extra
    // bytes fails before any checksum is computed.
    struct stat info
    {};
    uint64_t checksum = 0;
    return ::fstat(fd, &info) == 0 &&
           static_cast<uint64_t>(info.st_size) == header.dataOffset() + header.oldSize &&
           checksumOf(fd, static_cast<off_t>(header.dataOffset()), header.oldSize, checksum) &&
           checksum == header.oldChecksum;
}

// Whether the file holds exactly the contents of this size and checksum.
bool holds(int fd, const struct stat& info, uint64_t size, uint64_t checksum)
{
    // The size is compared first, so a file of the wrong length is never read.
    uint64_t actual = 0;
    return static_cast<uint64_t>(info.st_size) == size && checksumOf(fd, 0, size, actual) &&
           actual == checksum;
}

// Whether the user may write the file by its mode: as its owner, as a member of its group, or as
// anyone.
bool mayWrite(uid_t user, const struct stat& file)
{
    // The order matters: a world-writable bit grants anyone, and the owner is judged by the owner
    // bit alone, even when the group bit would allow the write.
    if (file.st_mode & S_IWOTH)
        return true;
    if (user == file.st_uid)
        return (file.st_mode & S_IWUSR) != 0;
    if (!(file.st_mode & S_IWGRP))
        return false;
    const passwd* account = ::getpwuid(user);
    if (!account)
        return false;
    // When 64 entries are too few, getgrouplist fails and sets count to the number needed, so it
    // is called again with that many.
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (::getgrouplist(account->pw_name, account->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(account->pw_name, account->pw_gid, groups.data(), &count) < 0)
            return false;
    }
    // Shrinks the list to the groups actually filled in.
    groups.resize(static_cast<std::size_t>(count));
    return std::find(groups.begin(), groups.end(), file.st_gid) != groups.end();
}

// A backup is acted on only when no one but its owner can have changed it, and its owner could
// have written the file itself anyway: this user, the file's owner, or another who may write it.
// A backup planted by anyone else would let them write the file through a restore.
bool isTrusted(int backup, const struct stat& file)
{
    struct stat info
    {};
    // A backup that its group or others may write is refused, whoever owns it.
    if (::fstat(backup, &info) != 0 || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return false;
    return info.st_uid == ::geteuid() || info.st_uid == file.st_uid || mayWrite(info.st_uid, file);
}

void makeFolders(const std::string& path)
{
    // Makes each prefix that ends before a slash, skipping the root: "/a/b/c" gives "/a", "/a/b",
    // then "/a/b/c". Errors are ignored, because folders that already exist fail too.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
}

// Empty until setBackupFolder gives it a value, and empty means the default folder is used.
std::string& configuredFolder()
{
    static std::string folder;
    return folder;
}

// Only absolute values are used. An empty result makes forEachBackup and create skip this folder.
std::string defaultBackupFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return std::string(data) + "/chronel/backups";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share/chronel/backups";
    return {};
}

// The folder beside the file, with any links on the way resolved.
std::string realFolderOf(const std::string& path)
{
    // realpath fails for a missing file, and the path is then used as given.
    char resolved[PATH_MAX];
    return folderOf(::realpath(path.c_str(), resolved) ? std::string(resolved) : path);
}

struct FoundBackup
{
    std::string path;
    pid_t maker = 0;
};

// Calls `visit` with every backup of ours in the folders, open for reading, and its header.
template <typename Visit> void forEachBackup(const std::vector<std::string>& folders, Visit visit)
{
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), &::closedir);
        if (!listing)
            continue;
        while (const dirent* entry = ::readdir(listing.get())) {
            LeftoverKind kind;
            FoundBackup found;
            // The number of the process that made the backup comes from its name.
            if (!isOwnFileName(entry->d_name, kind, found.maker) || kind != LeftoverKind::Backup)
                continue;
            found.path = folder + '/' + entry->d_name;
            const int fd = openRegularFile(found.path, O_RDONLY);
            if (fd < 0)
                continue;
            // The descriptor is closed after visit returns, so visit must not keep it.
            if (const auto header = readHeader(fd))
                visit(fd, *header, found);
            ::close(fd);
        }
    }
}

} // namespace

void setBackupFolder(const char* folder)
{
    // A null folder clears the setting and brings back the default.
    configuredFolder() = folder ? folder : "";
}

std::string backupFolder()
{
    return configuredFolder().empty() ? defaultBackupFolder() : configuredFolder();
}

SaveBackup::~SaveBackup()
{
    keep();
}

// Folders are tried in order. The contents go after room for the header, and the header, which
// records their checksum, is written last and synced, so a crash before then leaves a file that
// readHeader refuses. On failure the partial backup is removed, the first errno is kept, and the
// next folder is tried.
bool SaveBackup::create(int target, const struct stat& targetInfo, const std::string& targetPath,
                        uint64_t newSize, uint64_t newChecksum,
                        const std::vector<std::string>& folders, unsigned char* buffer,
                        std::size_t bufferSize)
{
    BackupHeader header;
    header.oldSize = static_cast<uint64_t>(targetInfo.st_size);
    header.newSize = newSize;
    header.newChecksum = newChecksum;
    header.device = static_cast<uint64_t>(targetInfo.st_dev);
    header.inode = static_cast<uint64_t>(targetInfo.st_ino);
    header.targetPath = targetPath;
    // Whoever may read the file may read its backup, and restore the file from it; only its
    // maker may change it.
    const mode_t mode = (targetInfo.st_mode & 0644) | 0600;
    int firstError = 0;
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        if (::access(folder.c_str(), F_OK) != 0)
            makeFolders(folder);
        fd_ = createOwnFile(folder, LeftoverKind::Backup, mode, path_);
        Checksum checksum;
        bool written =
            fd_ >= 0 && copyBytes(target, 0, fd_, static_cast<off_t>(header.dataOffset()),
                                  header.oldSize, buffer, bufferSize, nullptr, &checksum);
        if (written) {
            header.oldChecksum = checksum.value();
            const std::vector<unsigned char> bytes = encode(header);
            written = writeAllAt(fd_, bytes.data(), bytes.size(), 0) && ::fsync(fd_) == 0;
        }
        if (written) {
            // Syncs the folder so that the new backup's name lasts too, not just its contents.
            syncFolder(folder);
            dataOffset_ = header.dataOffset();
            size_ = header.oldSize;
            checksum_ = header.oldChecksum;
            return true;
        }
        if (firstError == 0)
            firstError = errno;
        remove();
    }
    // When no folder was tried, for example because all were empty, the error is EACCES.
    errno = firstError != 0 ? firstError : EACCES;
    return false;
}

// The truncate matters when the new contents were longer than the old: without it their tail would
// remain after the restored bytes.
bool SaveBackup::restore(int target, unsigned char* buffer, std::size_t bufferSize) const
{
    return copyBytes(fd_, static_cast<off_t>(dataOffset_), target, 0, size_, buffer, bufferSize,
                     writeOverTarget) &&
           ::ftruncate(target, static_cast<off_t>(size_)) == 0 && ::fsync(target) == 0;
}

bool SaveBackup::heldBy(int target) const
{
    struct stat info
    {};
    return ::fstat(target, &info) == 0 && holds(target, info, size_, checksum_);
}

// The file is unlinked before it is closed, so the process still holds its lock while the name
// disappears.
void SaveBackup::remove()
{
    if (fd_ >= 0) {
        ::unlink(path_.c_str());
        ::close(fd_);
    }
    fd_ = -1;
    path_.clear();
}

// Only the descriptor is closed: the file and path_ remain.
void SaveBackup::keep()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// A partial or unreadable backup is never needed. A whole one is needed when its file cannot be
// opened, is another file, or holds neither its old nor its new contents.
bool SaveBackup::stillNeeded(int fd)
{
    const auto header = readHeader(fd);
    if (!header || !isWhole(fd, *header))
        return false;
    // A file gone, or another file under its name: the backup may be all that is left of it.
    const int target = openRegularFile(header->targetPath, O_RDONLY);
    if (target < 0)
        return true;
    struct stat info
    {};
    const bool needed = ::fstat(target, &info) != 0 || !header->names(info) ||
                        !(holds(target, info, header->newSize, header->newChecksum) ||
                          holds(target, info, header->oldSize, header->oldChecksum));
    ::close(target);
    return needed;
}

void SaveBackup::removeBackupsOf(const struct stat& target, const std::vector<std::string>& folders)
{
    forEachBackup(folders, [&target](int fd, const BackupHeader& header, const FoundBackup& found) {
        // Only trusted backups that no running save holds are deleted.
        if (header.names(target) && isTrusted(fd, target) && heldByNoOne(fd, found.maker))
            ::unlink(found.path.c_str());
    });
}

bool findInterruptedSave(const std::string& path, std::string& backupPath)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO or device before the regular-file check
    // rejects it.
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat info
    {};
    if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(file);
        return false;
    }
    timespec newest{};
    backupPath.clear();
    forEachBackup({realFolderOf(path), backupFolder()}, [&](int fd, const BackupHeader& header,
                                                            const FoundBackup& found) {
        // A save in progress holds its backup; one that is not to be trusted is left alone.
        if (!header.names(info) || !isTrusted(fd, info) || !heldByNoOne(fd, found.maker))
            return;
        // A backup that cannot serve a restore is deleted here, so the search also clears away
        // what finished saves left behind.
        if (!isWhole(fd, header) || holds(file, info, header.newSize, header.newChecksum) ||
            holds(file, info, header.oldSize, header.oldChecksum)) {
            ::unlink(found.path.c_str());
            return;
        }
        struct stat backup
        {};
        ::fstat(fd, &backup);
        const timespec made = backup.st_mtim;
        // The first candidate is always taken, and later ones replace it only when their
        // modification time is strictly newer.
        if (backupPath.empty() || made.tv_sec > newest.tv_sec ||
            (made.tv_sec == newest.tv_sec && made.tv_nsec > newest.tv_nsec)) {
            newest = made;
            backupPath = found.path;
        }
    });
    ::close(file);
    return !backupPath.empty();
}

bool restoreInterruptedSave(const std::string& path, const std::string& backupPath)
{
    char resolved[PATH_MAX];
    // The real path is used to open the file and to find its backups beside it.
    const std::string target = ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
    const int backup = openRegularFile(backupPath, O_RDONLY);
    if (backup < 0)
        return false;
    LeftoverKind kind;
    pid_t maker = 0;
    const std::string name = backupPath.substr(backupPath.find_last_of('/') + 1);
    const auto header = readHeader(backup);
    bool restored = false;
    // Checks run in this order: a bad header, a foreign name or a partial backup gives EINVAL; a
    // backup still held gives EBUSY; another file gives EINVAL; an untrusted backup gives EPERM.
    if (!header || !isOwnFileName(name.c_str(), kind, maker) || !isWhole(backup, *header)) {
        errno = EINVAL;
    } else if (!heldByNoOne(backup, maker)) {
        errno = EBUSY;
    } else if (const int file = openRegularFile(target, O_RDWR); file >= 0) {
        struct stat info
        {};
        if (::fstat(file, &info) != 0 || !header->names(info)) {
            errno = EINVAL;
        } else if (!isTrusted(backup, info)) {
            errno = EPERM;
        } else {
            constexpr std::size_t kBufferSize = 256 * 1024;
            const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(kBufferSize);
            restored = copyBytes(backup, static_cast<off_t>(header->dataOffset()), file, 0,
                                 header->oldSize, buffer.get(), kBufferSize, writeOverTarget) &&
                       ::ftruncate(file, static_cast<off_t>(header->oldSize)) == 0 &&
                       ::fsync(file) == 0;
        }
        // The error is saved so that close cannot overwrite the errno the caller sees.
        const int error = errno;
        ::close(file);
        errno = error;
    }
    const int error = errno;
    ::close(backup);
    if (restored) {
        ::unlink(backupPath.c_str());
        // Backups of earlier saves of the file cut short were passed over for this one.
        struct stat info
        {};
        // Other backups of the same device and inode are cleared from both folders.
        if (::stat(target.c_str(), &info) == 0)
            SaveBackup::removeBackupsOf(info, {realFolderOf(target), backupFolder()});
    }
    errno = error;
    return restored;
}

} // namespace chronel
