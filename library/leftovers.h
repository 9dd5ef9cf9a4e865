// The files a save makes beside the file it saves, or in the backup folder: a temporary file with
// the new contents and a backup of the previous ones. Each has a name of our own that carries the
// number of the process that made it, and that process holds a lock on it while it saves, so
// that what a killed save left behind can be told from the files of a save in progress.
#pragma once

#include <string>
#include <sys/types.h>

namespace chronel {

enum class LeftoverKind
{
    Temporary,
    Backup
};

// Creates a new file of the kind in the folder, with the permissions given, and locks it for
// this process. Returns its descriptor and path, or -1 with errno telling why.
int createOwnFile(const std::string& folder, LeftoverKind kind, mode_t mode, std::string& path);

// Whether a file name is one of ours; gives its kind and the number of the process that made it.
bool isOwnFileName(const char* name, LeftoverKind& kind, pid_t& pid);

// Whether no running process holds the file open for a save: the process that made it has
// ended, and no process (on another machine, for a shared folder) holds its lock. `fd` is open
// on the file.
bool heldByNoOne(int fd, pid_t maker);

// Removes from the folder what killed saves left and nobody needs any longer: temporary files,
// and backups that are not whole or whose file holds either its previous or its new contents.
// A backup of a file that may be damaged is kept, so that the file can be restored from it.
void removeLeftovers(const std::string& folder);

} // namespace chronel
