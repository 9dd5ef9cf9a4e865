// Reading a file found on disk: only a regular file of a sane size, read whole, and nothing
// else waited on or read.
#include "regular_file.h"
#include "temp_dir.h"

#include <QFile>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A 100-byte file reads whole at a limit of exactly 100 and is TooLarge at 99, so a file as large
// as the limit is still read.
TEST(RegularFileTest, ReadsARegularFileWholeUpToItsLimit)
{
    TempDir folder;
    const std::string path = folder.file("list.txt");
    const QString name = QString::fromStdString(path);
    writeBytes(path, Bytes(100, 'a'));

    const SmallFile file = readSmallRegularFile(name, 100);
    EXPECT_EQ(file.kind, FileKind::Regular);
    EXPECT_EQ(file.bytes, QByteArray(100, 'a'));
    EXPECT_EQ(readSmallRegularFile(name, 99).kind, FileKind::TooLarge);
    EXPECT_EQ(readSmallRegularFile(QString::fromStdString(folder.file("none")), 100).kind,
              FileKind::Missing);
    // A path that goes through a regular file as if it were a folder counts as Missing.
    EXPECT_EQ(readSmallRegularFile(QString::fromStdString(folder.file("list.txt/below")), 100).kind,
              FileKind::Missing);
    // Through a symbolic link, the file it names.
    std::filesystem::create_symlink(path, folder.file("link"));
    EXPECT_EQ(readSmallRegularFile(QString::fromStdString(folder.file("link")), 100).bytes,
              QByteArray(100, 'a'));
}

// A fifo opened for reading would block until a writer came, and /dev/zero never ends, so each
// must be refused by its kind before any read. A folder is the third kind tried.
TEST(RegularFileTest, NeverWaitsOnOrReadsWhatIsNoRegularFile)
{
    TempDir folder;
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, folder.path().string(), std::string("/dev/zero")}) {
        const SmallFile file = readSmallRegularFile(QString::fromStdString(path), 1024);
        EXPECT_EQ(file.kind, FileKind::NotRegular) << path;
        EXPECT_TRUE(file.bytes.isEmpty()) << path;
    }
}

TEST(RegularFileTest, NotesTellWhyAFileWasNotRead)
{
    const QString kName = QStringLiteral("a.txt");
    // Regular and Missing give no note, so an absent file is not reported to the user.
    EXPECT_EQ(unreadFileNote(kName, FileKind::Regular, 1 << 20), QString());
    EXPECT_EQ(unreadFileNote(kName, FileKind::Missing, 1 << 20), QString());
    EXPECT_EQ(unreadFileNote(kName, FileKind::NotRegular, 1 << 20),
              QStringLiteral("a.txt was not read: it is not a regular file."));
    // The note gives the limit in MB, from the byte count: 3 << 20 shows as 3.
    EXPECT_EQ(unreadFileNote(kName, FileKind::TooLarge, 3 << 20),
              QStringLiteral("a.txt was not read: it is larger than 3 MB."));
    EXPECT_EQ(unreadFileNote(kName, FileKind::Unreadable, 1 << 20),
              QStringLiteral("a.txt could not be read."));
}

} // namespace
