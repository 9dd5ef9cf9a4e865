/*
 * Builds the list of folders a scan searches from the mount table. "/" always comes first. Each
 * later mount point is kept only if its source is a block device, it is outside the virtual
 * folders, and its file system, identified by the stat device number, has not been kept already.
 * The one-argument localDisks reads /proc/self/mounts and passes stat-based checks to the testable
 * overload. foldersToSearch then adds the disks mounted beneath a chosen folder.
 */
#include "local_disks.h"

#include <QFile>
#include <QSet>
#include <sys/stat.h>

namespace {

// The mount table writes blanks and other special characters as octal escapes (\040).
QString unescapedMountField(const QString& field)
{
    QByteArray bytes = field.toUtf8();
    QByteArray result;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // The three bytes after the backslash must all exist. For example, "a\040b" at i = 1 reads
        // "040", which is 32 (a space), then skips to 'b'.
        if (bytes[i] == '\\' && i + 3 < bytes.size()) {
            bool ok = false;
            const int value = bytes.mid(i + 1, 3).toInt(&ok, 8);
            // A backslash not followed by three octal digits is kept as it is.
            if (ok) {
                result.append(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        result.append(bytes[i]);
    }
    return QFile::decodeName(result);
}

bool isVirtualFolder(const QString& mountPoint)
{
    for (const char* folder : {"/proc", "/sys", "/dev", "/run"}) {
        const QString prefix = QLatin1StringView(folder);
        // The folder itself or anything below it matches, but "/procfs" does not, thanks to the
        // added slash.
        if (mountPoint == prefix || mountPoint.startsWith(prefix + u'/')) {
            // Removable media are mounted under /run/media.
            return !mountPoint.startsWith(QStringLiteral("/run/media/"));
        }
    }
    return false;
}

bool isBlockDeviceFile(const QString& device)
{
    struct stat info
    {};
    // A source that stat cannot look at counts as not a block device.
    return ::stat(QFile::encodeName(device).constData(), &info) == 0 && S_ISBLK(info.st_mode);
}

std::optional<quint64> fileSystemAt(const QString& mountPoint)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(mountPoint).constData(), &info) != 0)
        return std::nullopt;
    // st_dev names the file system holding the mount point, so two mounts of one file system give
    // the same number.
    return info.st_dev;
}

} // namespace

QStringList
localDisks(const QString& mountTable,
           const std::function<bool(const QString& device)>& isBlockDevice,
           const std::function<std::optional<quint64>(const QString& mountPoint)>& fileSystemOf)
{
    // The root folder is always searched first, whatever its file system.
    const QString root = QStringLiteral("/");
    QStringList disks{root};
    QSet<quint64> fileSystems;
    // If root cannot be looked at, no number is recorded for it, and a later mount of the same
    // file system is not skipped on its account.
    if (const auto rootFileSystem = fileSystemOf(root))
        fileSystems.insert(*rootFileSystem);
    for (const QString& line : mountTable.split(u'\n', Qt::SkipEmptyParts)) {
        // Field 0 is the device and field 1 the mount point; escaped blanks keep a field from
        // splitting.
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() < 2)
            continue;
        const QString mountPoint = unescapedMountField(fields[1]);
        if (disks.contains(mountPoint) || isVirtualFolder(mountPoint) ||
            !isBlockDevice(unescapedMountField(fields[0])))
            continue;
        const auto fileSystem = fileSystemOf(mountPoint);
        // A mount point whose file system cannot be looked at is still kept, but records nothing
        // that would skip later ones.
        if (fileSystem && fileSystems.contains(*fileSystem))
            continue;
        if (fileSystem)
            fileSystems.insert(*fileSystem);
        disks.append(mountPoint);
    }
    return disks;
}

QStringList localDisks()
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    // An unreadable table yields just "/".
    const QString table =
        mounts.open(QIODevice::ReadOnly) ? QString::fromUtf8(mounts.readAll()) : QString();
    return localDisks(table, isBlockDeviceFile, fileSystemAt);
}

QStringList foldersToSearch(const QString& folder, const QStringList& disks)
{
    QStringList folders{folder};
    // The slash keeps "/home" from matching "/homework". With folder "/" and disks {"/", "/home"},
    // only "/home" is added.
    const QString below = folder.endsWith(u'/') ? folder : folder + u'/';
    for (const QString& disk : disks) {
        if (disk.startsWith(below) && disk != below)
            folders.append(disk);
    }
    return folders;
}
