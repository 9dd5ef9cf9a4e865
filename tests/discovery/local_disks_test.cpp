// Which mounted folders the scan searches, read from mount tables written as the system writes
// them: blanks and backslashes as octal escapes, the same folder mounted twice, virtual folders.
#include "local_disks.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The devices of these tables that are disks; everything else is a virtual file system.
const QSet<QString> kBlockDevices = {
    u"/dev/vda1"_s, u"/dev/vdb1"_s, u"/dev/vdc1"_s, u"/dev/sdc1"_s,
    u"/dev/sdd1"_s, u"/dev/sde1"_s, u"/dev/sdf1"_s, u"/dev/disk/by-label/My Disk"_s,
};

bool isDisk(const QString& device)
{
    return kBlockDevices.contains(device);
}

struct MountTable
{
    const char* name;
    QString table;
    QStringList disks;
};

void PrintTo(const MountTable& c, std::ostream* out)
{
    *out << c.name;
}

class LocalDisksTest : public testing::TestWithParam<MountTable>
{};

// Every mount point a file system of its own.
std::optional<quint64> ownFileSystem(const QString& mountPoint)
{
    return qHash(mountPoint);
}

TEST_P(LocalDisksTest, AreTheRootFolderThenTheDisksInTableOrder)
{
    EXPECT_EQ(localDisks(GetParam().table, isDisk, ownFileSystem), GetParam().disks);
}

// A disk mounted a second time, or a folder of it mounted elsewhere, shows the file system it
// shows at its first place; one device may hold several file systems (subvolumes).
TEST(LocalDisks, AFileSystemMountedAtSeveralPlacesIsSearchedOnceAtTheFirst)
{
    const QString table = uR"(/dev/vdb1 /home ext4 rw 0 0
/dev/vdb1 /mnt/home ext4 rw 0 0
/dev/vdc1 /data btrfs rw,subvol=/data 0 0
/dev/vda1 /mnt/root ext4 rw 0 0
/dev/vdc1 /srv btrfs rw,subvol=/srv 0 0
/dev/vdb1 /data/bound ext4 rw 0 0
/dev/sdc1 /media/card vfat rw 0 0
)"_s;
    const QMap<QString, quint64> fileSystems = {
        {u"/"_s, 1},         {u"/home"_s, 2}, {u"/mnt/home"_s, 2},  {u"/data"_s, 3},
        {u"/mnt/root"_s, 1}, {u"/srv"_s, 4},  {u"/data/bound"_s, 2}};
    // A mount point that cannot be looked at is kept: the walk finds out for itself.
    const auto fileSystemOf = [&fileSystems](const QString& mountPoint) {
        return fileSystems.contains(mountPoint) ? std::optional(fileSystems[mountPoint])
                                                : std::nullopt;
    };
    EXPECT_EQ(localDisks(table, isDisk, fileSystemOf),
              (QStringList{u"/"_s, u"/home"_s, u"/data"_s, u"/srv"_s, u"/media/card"_s}));
}

const MountTable kMountTables[] = {
    {"Desktop",
     uR"(proc /proc proc rw,nosuid,nodev,noexec,relatime 0 0
sysfs /sys sysfs rw,nosuid,nodev,noexec,relatime 0 0
devtmpfs /dev devtmpfs rw,nosuid,size=4096k 0 0
tmpfs /run tmpfs rw,nosuid,nodev,mode=755 0 0
/dev/vdb1 /home ext4 rw,relatime 0 0
tmpfs /tmp tmpfs rw,nosuid,nodev 0 0
/dev/sdc1 /run/media/ann/USB\040Stick vfat rw,nosuid,nodev 0 0
/dev/vdb1 /home ext4 rw,relatime 0 0
/dev/vda1 / ext4 rw,relatime 0 0
/dev/vdc1 /srv/Data\134Backup ext4 rw,relatime 0 0
)"_s,
     {u"/"_s, u"/home"_s, u"/run/media/ann/USB Stick"_s, u"/srv/Data\\Backup"_s}},
    // Disks mounted in the system's own folders are not searched; a name that only begins like
    // one of those folders is.
    {"DisksInVirtualFolders",
     uR"(/dev/sdd1 /run/user/1000/disk ext4 rw 0 0
/dev/sde1 /sys/fs/extra ext4 rw 0 0
/dev/sdf1 /dev/extra ext4 rw 0 0
/dev/vdb1 /proc ext4 rw 0 0
/dev/vdc1 /proceedings ext4 rw 0 0
/dev/sdc1 /run/media/ann/CARD vfat rw 0 0
)"_s,
     {u"/"_s, u"/proceedings"_s, u"/run/media/ann/CARD"_s}},
    // The device is unescaped before it is looked at, as the mount point is.
    {"EscapedDevice",
     u"/dev/disk/by-label/My\\040Disk /mnt/label ext4 rw 0 0\n"_s,
     {u"/"_s, u"/mnt/label"_s}},
    {"OnlyVirtual", u"proc /proc proc rw 0 0\ntmpfs /dev/shm tmpfs rw 0 0\n"_s, {u"/"_s}},
    {"BrokenLines", u"\n/dev/vdb1\n\n/dev/vdc1 /data ext4 rw 0 0"_s, {u"/"_s, u"/data"_s}},
    {"Empty", u""_s, {u"/"_s}},
};

INSTANTIATE_TEST_SUITE_P(Discovery, LocalDisksTest, testing::ValuesIn(kMountTables),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocalDisks, OfThisMachineBeginWithTheRootFolder)
{
    const QStringList disks = localDisks();
    ASSERT_FALSE(disks.isEmpty());
    EXPECT_EQ(disks.constFirst(), u"/"_s);
    EXPECT_EQ(disks.count(u"/"_s), 1);
    for (const QString& disk : disks)
        EXPECT_FALSE(disk.startsWith(u"/proc"_s) || disk.startsWith(u"/sys"_s)) << qPrintable(disk);
}

} // namespace
