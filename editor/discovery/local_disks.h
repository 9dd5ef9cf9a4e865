// The disks the scan searches: "/" first, then the mount points of block-device file systems in
// mount-table order, without the system's virtual folders.
#pragma once

#include <QStringList>
#include <functional>

// From the text of a mount table (/proc/self/mounts); `isBlockDevice` tells a disk's device.
QStringList localDisks(const QString& mountTable,
                       const std::function<bool(const QString& device)>& isBlockDevice);
// The disks of this machine.
QStringList localDisks();
