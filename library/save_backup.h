// The previous contents of a file that a save copies its new contents over, kept in a file of
// their own until the copy is whole on disk, so that a save killed half-way, or a disk that fails
// during the copy, never costs the previous contents.
//
// A backup starts with a header naming the file (path, device and inode), the size and checksum
// of the previous contents it holds and of the new contents being copied; then the previous
// contents. A backup is whole when its size and checksum agree with its header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace chronel {

// The folder for backups that cannot stand beside their file (its folder cannot be written):
// the folder set, else "chronel/backups" in the user's data folder.
void setBackupFolder(const char* folder);
std::string backupFolder();

class SaveBackup
{
public:
    SaveBackup() = default;
    ~SaveBackup();
    SaveBackup(const SaveBackup&) = delete;
    SaveBackup& operator=(const SaveBackup&) = delete;

    // Keeps the contents of `target` in a new backup, synced to disk, in the first of `folders`
    // that can take it; records the size and checksum of the new contents to be copied over it.
    // False, errno telling why (that of the first folder), when no folder can take it.
    bool create(int target, const struct stat& targetInfo, const std::string& targetPath,
                uint64_t newSize, uint64_t newChecksum, const std::vector<std::string>& folders,
                unsigned char* buffer, std::size_t bufferSize);
    // Copies the previous contents back over the target and syncs it; false when that fails.
    bool restore(int target, unsigned char* buffer, std::size_t bufferSize) const;
    // Whether the target holds the previous contents, which a failed copy may not have touched.
    bool heldBy(int target) const;
    // Removes the backup, once the target is whole.
    void remove();
    // Leaves the backup on disk, for the file to be restored from it later.
    void keep();
    const std::string& path() const { return path_; }

    // Whether the backup open at `fd` may still be needed: it is whole, and its file cannot be
    // shown to hold its previous or its new contents.
    static bool stillNeeded(int fd);
    // Removes the backups in the folders of the file with this device and inode that no running
    // process holds: the file has since been saved whole.
    static void removeBackupsOf(const struct stat& target, const std::vector<std::string>& folders);

private:
    int fd_ = -1;
    std::string path_;
    uint64_t dataOffset_ = 0;
    uint64_t size_ = 0;
    uint64_t checksum_ = 0;
};

// A backup left by an interrupted save of the file at `path`, whose contents may therefore be
// damaged: the newest such backup that no running save holds, and that only its owner can
// change, this user or one who may write the file. Backups of the file that are no longer needed
// are removed on the way. False when there is none.
bool findInterruptedSave(const std::string& path, std::string& backupPath);
// Copies the backup's contents over the file and removes the backup; false, errno telling why,
// when the backup is not whole, belongs to another file, is in use, or the copy fails.
bool restoreInterruptedSave(const std::string& path, const std::string& backupPath);

} // namespace chronel
