// Saving over a file that exists: whatever the file system refuses or runs out of, the file
// holds either its previous bytes or the new contents, never a mix, and keeps its owner, group,
// permissions and hard links. Files that are not regular files are refused at once.
#include "history_files.h"
#include "leftovers.h"
#include "write_faults.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

// What a save must not change about the file it replaces.
struct Identity
{
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    nlink_t links = 0;
    bool operator==(const Identity&) const = default;
};

Identity identityOf(const std::string& path)
{
    struct stat info
    {};
    ::stat(path.c_str(), &info);
    return {info.st_uid, info.st_gid, info.st_mode & 07777, info.st_nlink};
}

void PrintTo(const Identity& identity, std::ostream* out)
{
    *out << "{owner " << identity.owner << ", group " << identity.group << ", mode 0" << std::oct
         << identity.mode << std::dec << ", links " << identity.links << '}';
}

const std::vector<HistoryEvent> kPrevious = {
    {"Battle", {1850, 6, 15}, {1850, 6, 16}, "York", "Notes", "Source", "Sub"},
};

// Enough events to outgrow the small limits and file systems of these tests.
std::vector<HistoryEvent> largeList()
{
    return std::vector<HistoryEvent>(300, {std::string(1000, 'n'), {1900, 1, 1}});
}

const std::vector<HistoryEvent> kNew = {{"Peace", {1900, 3, 1}, {1900, 3, 1}, "Ghent"}};

bool holds(const std::string& path, const std::vector<HistoryEvent>& events)
{
    return readHistoryFile(path).events == events;
}

// Runs `body` in a child process and gives its exit code, or -1 when the child did not end
// by itself within the time limit (it is then killed) or was killed.
int inChildProcess(const std::function<int()>& body,
                   std::chrono::seconds limit = std::chrono::seconds(60))
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr int kNoNamespace = 77;

bool writeText(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    const bool written =
        fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0)
        ::close(fd);
    return written;
}

// In a child: a mount namespace of its own (in a user namespace of its own when not run by the
// superuser), where the test may mount file systems without touching the machine's.
bool enterMountNamespace()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0)
        return ::unshare(CLONE_NEWNS) == 0 &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 &&
           writeText("/proc/self/setgroups", "deny") &&
           writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

class SaveFaultTest : public ChronelTest
{
protected:
    // Runs `body`; as the superuser, whom permissions do not bind, in a child process of another
    // user. Gives body's result.
    int asAnotherUser(const std::function<int()>& body)
    {
        if (::geteuid() != 0)
            return body();
        fs::permissions(dir_.path(), fs::perms(0755));
        return inChildProcess(
            [&body] { return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 ? body() : 2; });
    }

    std::vector<std::string> entriesOf(const fs::path& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Saves that succeed where a temporary file cannot simply replace the old one.
TEST_F(SaveFaultTest, ASavedFileKeepsItsOwnerPermissionsAndHardLinks)
{
    const bool root = ::geteuid() == 0;
    struct Case
    {
        const char* name;
        std::string target;
        // Makes the conditions after the previous file is written.
        std::function<void(const std::string& target)> prepare;
        bool rootOnly = false;
    };
    const fs::path folder = dir_.path() / "folder";
    const Case cases[] = {
        {"a file of its own", (folder / "plain.hst").string(),
         [](const std::string& target) { fs::permissions(target, fs::perms(0640)); }},
        {"a name of 255 bytes", (folder / (std::string(251, 'n') + ".hst")).string(),
         [](const std::string&) {}},
        {"a file with a second hard link", (folder / "linked.hst").string(),
         [&folder](const std::string& target) {
             fs::create_hard_link(target, folder / "other name.hst");
         }},
        {"another user's file, saved by the superuser", (folder / "theirs.hst").string(),
         [](const std::string& target) {
             ::chown(target.c_str(), kNobody, kNobody);
             fs::permissions(target, fs::perms(0604));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootOnly && !root)
            continue;
        fs::remove_all(folder);
        fs::create_directory(folder);
        ASSERT_EQ(writeHistoryFile(c.target, kPrevious), 0);
        c.prepare(c.target);
        const auto entries = entriesOf(folder);
        const Identity before = identityOf(c.target);

        ASSERT_EQ(writeHistoryFile(c.target, kNew), 0);

        EXPECT_TRUE(holds(c.target, kNew));
        EXPECT_EQ(identityOf(c.target), before);
        EXPECT_EQ(entriesOf(folder), entries) << "a temporary file was left behind";
        if (fs::exists(folder / "other name.hst")) {
            EXPECT_TRUE(fs::equivalent(folder / "other name.hst", c.target));
        }
    }
}

// A folder the user may not write into holds a file the user may: the file is written in place,
// its previous bytes kept in the backup folder meanwhile.
TEST_F(SaveFaultTest, AWritableFileInAReadOnlyFolderIsSaved)
{
    const fs::path folder = dir_.path() / "read-only";
    const std::string target = (folder / "history.hst").string();
    fs::create_directory(folder);
    ASSERT_EQ(writeHistoryFile(target, kPrevious), 0);
    fs::permissions(target, fs::perms(0666));
    fs::permissions(folder, fs::perms(0555));
    const fs::path backups = dir_.path() / "backups";
    fs::create_directory(backups);
    fs::permissions(backups, fs::perms(0777));
    Chronel_setBackupFolder(backups.c_str());
    const Identity before = identityOf(target);

    EXPECT_EQ(asAnotherUser([&target] { return writeHistoryFile(target, kNew) == 0 ? 0 : 1; }), 0);

    EXPECT_TRUE(holds(target, kNew));
    EXPECT_EQ(identityOf(target), before);
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"history.hst"});
    EXPECT_TRUE(entriesOf(backups).empty());
    Chronel_setBackupFolder(nullptr);
    fs::permissions(folder, fs::perms(0755));
}

TEST_F(SaveFaultTest, AFileSizeLimitLeavesTheOldBytesAndTheLinks)
{
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a file with a second hard link" : "a file of its own");
        const std::string target = dir_.file("history.hst");
        const std::string other = dir_.file("other name.hst");
        fs::remove(target);
        fs::remove(other);
        ASSERT_EQ(writeHistoryFile(target, kPrevious), 0);
        if (linked)
            fs::create_hard_link(target, other);
        const Bytes previous = readBytes(target);
        const Identity before = identityOf(target);
        int32_t result = 0;
        {
            const FileSizeLimit limit(previous.size() + 1000);
            result = writeHistoryFile(target, largeList());
        }
        EXPECT_EQ(result, CHRONEL_DAMAGED);
        EXPECT_EQ(readBytes(target), previous);
        EXPECT_EQ(identityOf(target), before);
        EXPECT_EQ(entriesOf(dir_.path()).size(), linked ? 2u : 1u);
    }
}

// A small file system fills up while the new contents are written over the old ones, or the
// file system refuses the rename: run in a mount namespace of the test's own.
TEST_F(SaveFaultTest, AFullDiskOrARefusedRenameNeverLeavesAMix)
{
    const fs::path disk = dir_.path() / "disk";
    fs::create_directory(disk);
    const std::string target = (disk / "history.hst").string();
    const std::string other = (disk / "other name.hst").string();
    struct Case
    {
        const char* name;
        std::function<bool()> prepare; // after the previous file is written
        std::vector<HistoryEvent> events;
        bool saved;
    };
    const Case cases[] = {
        {"a file of its own on a full disk", [] { return true; }, largeList(), false},
        {"a hard-linked file on a full disk",
         [&] { return ::link(target.c_str(), other.c_str()) == 0; }, largeList(), false},
        // A file mounted over the target cannot be renamed over.
        {"a rename the file system refuses",
         [&] {
             const std::string source = dir_.file("source.hst");
             writeBytes(source, readBytes(target));
             return ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
         },
         kNew, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int result = inChildProcess([&] {
            if (!enterMountNamespace() ||
                ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
                return kNoNamespace;
            if (writeHistoryFile(target, kPrevious) != 0 || !c.prepare())
                return 2;
            const Bytes previous = readBytes(target);
            const bool saved = writeHistoryFile(target, c.events) == 0;
            if (saved != c.saved)
                return 3;
            if (saved ? !holds(target, c.events) : readBytes(target) != previous)
                return 4;
            if (fs::exists(other) && readBytes(other) != readBytes(target))
                return 5;
            const auto count = std::distance(fs::directory_iterator(disk), {});
            return count == (fs::exists(other) ? 2 : 1) ? 0 : 6;
        });
        if (result == kNoNamespace)
            GTEST_SKIP() << "no mount namespace to be had here";
        // 3: saved or not as expected; 4: the contents; 5: the hard link; 6: a leftover file.
        EXPECT_EQ(result, 0);
    }
}

// A disk that fails while the new contents are copied over a file with a second hard link: a
// failure once is mended by putting the previous bytes back; a failure that persists keeps even
// those from going back, and the save names the backup that holds them.
TEST_F(SaveFaultTest, AWriteFailingDuringACopyInPlaceRestoresTheOldBytesOrNamesTheBackup)
{
    const std::string target = dir_.file("history.hst");
    const std::string other = dir_.file("other name.hst");
    const auto previous = std::vector<HistoryEvent>(100, {std::string(500, 'p'), {1800, 1, 1}});
    struct Case
    {
        int64_t afterBytes;
        bool persistent;
        // A failure within the bytes the two files share leaves the file as it was.
        bool damaged;
    };
    const Case cases[] = {
        {0, false, false},      {1, false, false},   {65535, false, false}, {65536, false, false},
        {200000, false, false}, {0, true, false},    {10, true, false},     {100, true, true},
        {65536, true, true},    {65537, true, true}, {200000, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fails after " << c.afterBytes << " bytes"
                                        << (c.persistent ? " from then on" : " once"));
        fs::remove(target);
        fs::remove(other);
        ASSERT_EQ(writeHistoryFile(target, previous), 0);
        fs::create_hard_link(target, other);
        const Bytes previousBytes = readBytes(target);

        ChronelTest_failWritesOverTarget(c.afterBytes, c.persistent);
        const int32_t result = writeHistoryFile(target, largeList());
        const int error = errno;
        ChronelTest_stopFailing();

        EXPECT_EQ(error, EIO);
        EXPECT_TRUE(fs::equivalent(target, other));
        char backup[PATH_MAX] = {};
        const int32_t backupLength = Chronel_getBackupPath(backup, sizeof backup);
        if (!c.damaged) {
            EXPECT_EQ(result, CHRONEL_DAMAGED);
            EXPECT_EQ(backupLength, 0);
            EXPECT_EQ(readBytes(target), previousBytes);
            EXPECT_EQ(entriesOf(dir_.path()),
                      (std::vector<std::string>{"history.hst", "other name.hst"}));
            continue;
        }
        EXPECT_EQ(result, CHRONEL_LEFT_DAMAGED);
        ASSERT_GT(backupLength, 0);
        EXPECT_EQ(fs::path(backup).parent_path(), dir_.path()) << "the backup stands beside it";
        EXPECT_NE(readBytes(target), previousBytes);
        char found[PATH_MAX] = {};
        EXPECT_EQ(Chronel_findInterruptedSave(other.c_str(), found, sizeof found), 1);
        EXPECT_STREQ(found, backup);
        EXPECT_EQ(Chronel_restoreInterruptedSave(other.c_str(), found), 0);
        EXPECT_EQ(readBytes(target), previousBytes);
        EXPECT_EQ(entriesOf(dir_.path()).size(), 2u) << "the backup is removed once restored";
    }
}

// A backup is offered and restored from only when no one but a user who may write the file could
// have made or changed it: one another user planted beside a file in a shared folder, with the
// file's device and inode in its header, would otherwise rewrite the file through a restore.
TEST_F(SaveFaultTest, BackupsThatAnotherUserCouldHavePlantedAreLeftAlone)
{
    const bool root = ::geteuid() == 0;
    const std::string target = dir_.file("history.hst");
    const std::string other = dir_.file("other name.hst");
    struct Case
    {
        const char* name;
        // Changes the backup, or the file, after the save that left the backup.
        std::function<void(const std::string& backup)> change;
        bool offered;
        bool rootOnly = false;
    };
    const Case cases[] = {
        {"left as the save made it", [](const std::string&) {}, true},
        {"writable by its group", [](const std::string& backup) { ::chmod(backup.c_str(), 0660); },
         false},
        {"writable by anyone", [](const std::string& backup) { ::chmod(backup.c_str(), 0606); },
         false},
        {"owned by a user who may not write the file",
         [](const std::string& backup) { ASSERT_EQ(::chown(backup.c_str(), kNobody, kNobody), 0); },
         false, true},
        {"owned by a user who may write the file",
         [&target](const std::string& backup) {
             ASSERT_EQ(::chown(backup.c_str(), kNobody, kNobody), 0);
             ::chmod(target.c_str(), 0666);
         },
         true, true},
    };
    for (const Case& c : cases) {
        if (c.rootOnly && !root)
            continue;
        SCOPED_TRACE(c.name);
        fs::remove(target);
        fs::remove(other);
        ASSERT_EQ(writeHistoryFile(target, kPrevious), 0);
        // Readable and writable by all: the backup still is no one's to change but its maker's.
        ::chmod(target.c_str(), 0666);
        fs::create_hard_link(target, other);
        ChronelTest_failWritesOverTarget(100, true);
        ASSERT_EQ(writeHistoryFile(target, largeList()), CHRONEL_LEFT_DAMAGED);
        ChronelTest_stopFailing();
        char made[PATH_MAX] = {};
        ASSERT_GT(Chronel_getBackupPath(made, sizeof made), 0);
        EXPECT_EQ(identityOf(made).mode, 0644u) << "only its maker may change a backup";
        ::chmod(target.c_str(), 0644);
        c.change(made);
        const Bytes damaged = readBytes(target);

        char found[PATH_MAX] = {};
        EXPECT_EQ(Chronel_findInterruptedSave(target.c_str(), found, sizeof found),
                  c.offered ? 1 : 0);
        EXPECT_EQ(Chronel_restoreInterruptedSave(target.c_str(), made),
                  c.offered ? 0 : CHRONEL_DAMAGED);
        EXPECT_EQ(readBytes(target) == damaged, !c.offered);
        EXPECT_EQ(fs::exists(made), !c.offered) << "a backup not to be trusted is left alone";
        fs::remove(made);
    }
    // A backup of ours, whose header names another file beside it: not that file's.
    fs::remove(target);
    fs::remove(other);
    ASSERT_EQ(writeHistoryFile(target, kPrevious), 0);
    ASSERT_EQ(writeHistoryFile(other, kPrevious), 0);
    fs::create_hard_link(target, dir_.file("link.hst"));
    ChronelTest_failWritesOverTarget(100, true);
    ASSERT_EQ(writeHistoryFile(target, largeList()), CHRONEL_LEFT_DAMAGED);
    ChronelTest_stopFailing();
    char found[PATH_MAX] = {};
    EXPECT_EQ(Chronel_findInterruptedSave(other.c_str(), found, sizeof found), 0);
    EXPECT_EQ(Chronel_findInterruptedSave(target.c_str(), found, sizeof found), 1);
}

// A file in a folder that cannot be written is saved over in place only when its previous bytes
// can be kept elsewhere first: in the backup folder, or nowhere, and the save is refused.
TEST_F(SaveFaultTest, ACopyInPlaceWithoutRoomForABackupIsRefused)
{
    const fs::path folder = dir_.path() / "read-only";
    const std::string target = (folder / "history.hst").string();
    fs::create_directory(folder);
    ASSERT_EQ(writeHistoryFile(target, kPrevious), 0);
    fs::permissions(target, fs::perms(0666));
    fs::permissions(folder, fs::perms(0555));
    const Bytes previous = readBytes(target);
    const fs::path closed = dir_.path() / "closed";
    fs::create_directory(closed);
    fs::permissions(closed, fs::perms(0555));
    Chronel_setBackupFolder((closed / "backups").c_str());

    EXPECT_EQ(asAnotherUser([&target] {
                  return writeHistoryFile(target, kNew) == CHRONEL_DAMAGED && errno == EACCES ? 0
                                                                                              : 1;
              }),
              0);
    EXPECT_EQ(readBytes(target), previous);

    Chronel_setBackupFolder(nullptr);
    fs::permissions(folder, fs::perms(0755));
}

TEST_F(SaveFaultTest, AFifoOrADeviceIsRefusedAtOnceAndLeftAlone)
{
    const std::string fifo = dir_.file("pipe.hst");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        // Opening a FIFO for reading would wait for a writer for ever.
        EXPECT_EQ(inChildProcess([&path] { return fnChronel(path.c_str()) == -1 ? 0 : 1; },
                                 std::chrono::seconds(10)),
                  0);
    }
    EXPECT_EQ(write_Chronel(fifo.c_str()), CHRONEL_CANNOT_OPEN);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// Files of ours that saves left behind are removed by the next save in their folder, unless a
// running process may still hold them: the process that made them runs, or holds their lock (a
// save of another window of this process). Files that only look like ours are left alone.
TEST_F(SaveFaultTest, TheNextSaveRemovesOnlyLeftoversThatNoRunningSaveHolds)
{
    const fs::path folder = dir_.path();
    const std::string target = dir_.file("history.hst");
    ASSERT_EQ(writeHistoryFile(target, kPrevious), 0);
    const fs::path backups = folder / "backups";
    fs::create_directory(backups);
    Chronel_setBackupFolder(backups.c_str());

    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const pid_t running = ::fork();
    if (running == 0) {
        ::pause();
        ::_exit(0);
    }
    const auto name = [](pid_t pid, const char* rest) {
        return ".chronel-" + std::to_string(pid) + rest;
    };
    struct Leftover
    {
        fs::path path;
        bool removed;
    };
    const std::vector<Leftover> leftovers = {
        {folder / name(ended, "-0000abcd.tmp"), true},
        {backups / name(ended, "-0000abcd.tmp"), true},
        // A backup that is not whole cannot restore anything.
        {folder / name(ended, "-0000abce.bak"), true},
        // A file of this process that no save of it holds: it outlived an earlier one.
        {folder / name(::getpid(), "-0000abcf.tmp"), true},
        {folder / name(running, "-0000abcd.tmp"), false},
        {backups / name(running, "-0000abcd.bak"), false},
        {folder / name(ended, "-0000abcd.tmp~"), false},
        {folder / name(ended, "-abcd.tmp"), false},
        {folder / ".chronel-x-0000abcd.tmp", false},
        {folder / "chronel-1-0000abcd.tmp", false},
        {folder / "notes.tmp", false},
    };
    for (const Leftover& leftover : leftovers)
        writeBytes(leftover.path.string(), Bytes(100, 'x'));
    // A save in progress in another window of this process holds its temporary file's lock.
    std::string held;
    const int heldFd =
        chronel::createOwnFile(folder.string(), chronel::LeftoverKind::Temporary, 0600, held);
    ASSERT_GE(heldFd, 0);

    EXPECT_EQ(writeHistoryFile(target, kNew), 0);
    for (const Leftover& leftover : leftovers)
        EXPECT_EQ(fs::exists(leftover.path), !leftover.removed) << leftover.path;
    EXPECT_TRUE(fs::exists(held)) << "the file of a save in progress";

    ::close(heldFd);
    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
    EXPECT_EQ(writeHistoryFile(target, kPrevious), 0);
    EXPECT_FALSE(fs::exists(held)) << "the file of a save that ended";
    EXPECT_FALSE(fs::exists(folder / name(running, "-0000abcd.tmp")));
    EXPECT_FALSE(fs::exists(backups / name(running, "-0000abcd.bak")));
    Chronel_setBackupFolder(nullptr);
}

} // namespace
