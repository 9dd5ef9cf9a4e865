// The disks the scan searches: "/" first, then the mount points of block-device file systems in
// mount-table order, without the system's virtual folders, each file system once.
#pragma once

#include <QStringList>
#include <functional>
#include <optional>

// From the text of a mount table (/proc/self/mounts); `isBlockDevice` tells a disk's device,
// and `fileSystemOf` the file system a mount point shows (none when it cannot be looked at). A
// file system mounted at several places is searched once, at the first of them.
QStringList
localDisks(const QString& mountTable,
           const std::function<bool(const QString& device)>& isBlockDevice,
           const std::function<std::optional<quint64>(const QString& mountPoint)>& fileSystemOf);
// The disks of this machine.
QStringList localDisks();
// What a scan of one folder searches: the folder, then each of `disks` mounted below it, since
// the walk of a disk does not enter another.
QStringList foldersToSearch(const QString& folder, const QStringList& disks);
