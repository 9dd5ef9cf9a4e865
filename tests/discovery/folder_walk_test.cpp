// The walk of one disk on generated folder trees: what it reports, in which order, and what it
// leaves alone (links, other disks, folders it cannot read).
#include "folder_walk.h"
#include "temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sched.h>
#include <set>
#include <string>
#include <string_view>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Walked
{
    std::vector<std::string> folders;
    std::vector<std::string> files;
};

// Runs ScanFolder on root and records each reported folder and file in the order the callbacks
// fire. emplace_back copies the characters of each string_view, so the record owns its strings.
Walked walk(const std::string& root)
{
    Walked walked;
    FolderWalkCallbacks callbacks;
    callbacks.enteringFolder = [&walked](std::string_view folder) {
        walked.folders.emplace_back(folder);
    };
    callbacks.foundFile = [&walked](std::string_view path) { walked.files.emplace_back(path); };
    ScanFolder(root, callbacks);
    return walked;
}

// Compares contents without regard to order. Duplicates collapse into one element, so tests that
// use it also check the vector's size.
std::set<std::string> asSet(const std::vector<std::string>& paths)
{
    return {paths.begin(), paths.end()};
}

// Keeps everything up to and including the last slash: "/d/a/x.hst" gives "/d/a/". With no slash,
// rfind returns npos, npos + 1 wraps to 0, and the result is empty.
std::string folderOf(const std::string& path)
{
    return path.substr(0, path.rfind('/') + 1);
}

// Empty when the paths are in walk order: within every folder's subtree the paths form one
// unbroken run, and that folder's own files open the run. Otherwise the first fault found.
std::string walkOrderFault(const std::vector<std::string>& paths)
{
    // Gathers every prefix that ends in a slash, which gives each ancestor folder of each path. An
    // absolute path contributes "/" first.
    std::set<std::string> folders;
    for (const std::string& path : paths) {
        for (std::size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1))
            folders.insert(path.substr(0, slash + 1));
    }
    for (const std::string& folder : folders) {
        const auto inFolder = [&folder](const std::string& path) {
            return path.starts_with(folder);
        };
        // first and last bound the span from the first path under folder to just past the last
        // one; base() of a reverse iterator points one element after its match. If any path in
        // that span lies outside the folder, the subtree was not walked in one run.
        const auto first = std::find_if(paths.begin(), paths.end(), inFolder);
        const auto last = std::find_if(paths.rbegin(), paths.rend(), inFolder).base();
        if (!std::all_of(first, last, inFolder))
            return "the paths under " + folder + " are not found in one run";
        const auto ownFile = [&folder](const std::string& path) {
            return folderOf(path) == folder;
        };
        // Within the run, find the first path that is not directly in folder. Any of the folder's
        // own files after that point is out of order. For example, the run a/a1, a/deep/d, a/a2
        // stops at a/deep/d and then finds a/a2.
        const auto firstDeeper = std::find_if_not(first, last, ownFile);
        if (std::find_if(firstDeeper, last, ownFile) != last)
            return "a file of " + folder + " comes after one of its subfolders";
    }
    return {};
}

// Each test gets a fresh TempDir that stands in as the disk being walked. makeFile and makeFolder
// build the tree under it.
class FolderWalkTest : public testing::Test
{
protected:
    // Creates an empty file, and the folders above it, under the test's folder.
    std::string makeFile(const std::string& relative)
    {
        const fs::path path = disk.path() / relative;
        fs::create_directories(path.parent_path());
        writeBytes(path.string(), {});
        return path.string();
    }
    std::string makeFolder(const std::string& relative)
    {
        const fs::path path = disk.path() / relative;
        fs::create_directories(path);
        return path.string();
    }
    std::string pathOf(const std::string& relative) const { return disk.file(relative); }
    std::string root() const { return disk.path().string(); }

    TempDir disk;
};

TEST_F(FolderWalkTest, AFoldersOwnFilesComeBeforeThoseOfItsSubfoldersDepthFirst)
{
    const std::vector<std::string> history = {
        makeFile("top.hst"),
        makeFile("zeta.hst"),
        makeFile("a/a1.hst"),
        makeFile("a/a2.hst"),
        makeFile("a/deep/d.hst"),
        makeFile("a/deep/er/e.hst"),
        makeFile("a/deep/er/f.hst"),
        makeFile("b/b.hst"),
        makeFile("b/x/bx.hst"),
        makeFile("b/y/by.hst"),
        makeFile("c/deeper/still/c.hst"),
    };
    // A non-history file, a file without an extension and an empty folder: the empty folder is
    // still entered (it is in the expected folder set) but yields no file.
    makeFile("notes.txt");
    makeFile("a/readme");
    makeFolder("empty");

    const Walked walked = walk(root());

    EXPECT_EQ(asSet(walked.files), asSet(history));
    EXPECT_EQ(walked.files.size(), history.size());
    EXPECT_EQ(walkOrderFault(walked.files), "") << testing::PrintToString(walked.files);
    // Every folder is entered once, named with its closing slash, the disk's own first.
    EXPECT_EQ(
        asSet(walked.folders),
        (std::set<std::string>{root() + "/", pathOf("a/"), pathOf("a/deep/"), pathOf("a/deep/er/"),
                               pathOf("b/"), pathOf("b/x/"), pathOf("b/y/"), pathOf("c/"),
                               pathOf("c/deeper/"), pathOf("c/deeper/still/"), pathOf("empty/")}));
    // 11 is the disk itself plus a, a/deep, a/deep/er, b, b/x, b/y, c, c/deeper, c/deeper/still
    // and empty. The size check catches a folder entered twice, which the set comparison would
    // hide.
    EXPECT_EQ(walked.folders.size(), 11u);
    ASSERT_FALSE(walked.folders.empty());
    EXPECT_EQ(walked.folders.front(), root() + "/");
    // A disk named with its closing slash gives the same paths, without a doubled slash.
    EXPECT_EQ(walk(root() + "/").files, walked.files);
}

TEST_F(FolderWalkTest, TakesHistoryFilesByTheirExtensionInAnyCaseExceptTheTwoOthers)
{
    for (const char* name : {"events.hst", "EVENTS2.HST", "Mixed.HsT", "preinstall.hst",
                             "install.hst.hst", "Install.HST", "install.hst", "NETSCAPE.hst",
                             "netscape.HST", "notes.hst.txt", "hst", "eventshst", "events.hs"})
        makeFile(std::string("sub/") + name);

    // Only the five names ending in .hst, in any case, remain. install.hst and netscape.hst are
    // refused in every casing, yet preinstall.hst and install.hst.hst are kept, so the refusal
    // matches the whole name and not a suffix. "hst" and "eventshst" have no dot before the
    // extension.
    EXPECT_EQ(asSet(walk(root()).files),
              (std::set<std::string>{pathOf("sub/events.hst"), pathOf("sub/EVENTS2.HST"),
                                     pathOf("sub/Mixed.HsT"), pathOf("sub/preinstall.hst"),
                                     pathOf("sub/install.hst.hst")}));
}

TEST_F(FolderWalkTest, OnlyRegularFilesAreReported)
{
    // A folder with the extension is searched as a folder.
    makeFolder("x.hst");
    const std::string inside = makeFile("x.hst/inside.hst");
    // A pipe with the extension is neither reported nor opened.
    ASSERT_EQ(::mkfifo(pathOf("pipe.hst").c_str(), 0600), 0);

    EXPECT_EQ(walk(root()).files, std::vector<std::string>{inside});
}

TEST_F(FolderWalkTest, SymbolicLinksAreNeverFollowed)
{
    const std::string real = makeFile("data/real.hst");
    const std::string nested = makeFile("data/nested/more.hst");
    // The links cover a file, a dangling target, a folder, the parent folder ("..") and the folder
    // itself ("."). None is entered or reported.
    fs::create_symlink(real, pathOf("link.hst"));
    fs::create_symlink(pathOf("nowhere.hst"), pathOf("dangling.hst"));
    fs::create_directory_symlink(pathOf("data"), pathOf("shortcut"));
    // A link back to a folder above would walk round for ever if it were entered.
    fs::create_directory_symlink("..", pathOf("data/nested/up"));
    fs::create_directory_symlink(".", pathOf("data/self"));

    const Walked walked = walk(root());

    EXPECT_EQ(asSet(walked.files), (std::set<std::string>{real, nested}));
    EXPECT_EQ(walked.files.size(), 2u);
    EXPECT_EQ(asSet(walked.folders),
              (std::set<std::string>{root() + "/", pathOf("data/"), pathOf("data/nested/")}));
}

TEST_F(FolderWalkTest, AFolderThatCannotBeReadContributesNothing)
{
    // The superuser bypasses permission checks, so the closed folder would be read anyway.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every folder";
    const std::string readable = makeFile("open/found.hst");
    makeFile("closed/hidden.hst");
    makeFile("closed/below/deeper.hst");
    fs::permissions(pathOf("closed"), fs::perms::none);

    const Walked walked = walk(root());
    // Permissions are restored straight after the walk, so the TempDir cleanup can descend into
    // the folder whatever the checks below decide.
    fs::permissions(pathOf("closed"), fs::perms::owner_all);

    EXPECT_EQ(walked.files, std::vector<std::string>{readable});
}

// Far deeper than the process may hold open files: every level is searched, and the walk finds
// its way back to each folder above to search the rest of it.
TEST_F(FolderWalkTest, FoldersDeeperThanTheOpenFileLimitAreSearched)
{
    // Each of the 300 levels holds its own file and a side/ folder with one file, and level gains
    // "d/" per step, so the tree nests 300 deep.
    constexpr int kDepth = 300;
    std::vector<std::string> history;
    std::string level;
    for (int depth = 0; depth < kDepth; ++depth) {
        history.push_back(makeFile(level + "own" + std::to_string(depth) + ".hst"));
        history.push_back(makeFile(level + "side/side" + std::to_string(depth) + ".hst"));
        level += "d/";
    }
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit lowered = saved;
    // Twenty-four descriptors is far fewer than 300 levels, so the walk cannot keep one open per
    // level. The saved limit is restored before any check.
    lowered.rlim_cur = 24;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const Walked walked = walk(root());
    ::setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_EQ(asSet(walked.files), asSet(history));
    EXPECT_EQ(walked.files.size(), history.size());
    EXPECT_EQ(walkOrderFault(walked.files), "");
    // Two folders per depth: the level folder (the disk itself at depth 0) and its side/. That
    // gives 600. The "d/" appended after the last level is never created.
    EXPECT_EQ(walked.folders.size(), 2u * kDepth);
}

// Long names, so that the folder's listing takes the file system several reads.
TEST_F(FolderWalkTest, AFolderWithAVeryLongListingIsSearchedWhole)
{
    // About 203-character names across 600 entries: 200 history files, 200 text files, and 200
    // folders each holding inside.hst. That makes 201 folders including the disk.
    const std::string padding(200, 'n');
    std::vector<std::string> history;
    for (int entry = 0; entry < 600; ++entry) {
        const std::string name = padding + std::to_string(entry);
        if (entry % 3 == 0)
            history.push_back(makeFile(name + ".hst"));
        else if (entry % 3 == 1)
            makeFile(name + ".txt");
        else
            history.push_back(makeFile(name + "/inside.hst"));
    }

    const Walked walked = walk(root());

    EXPECT_EQ(asSet(walked.files), asSet(history));
    EXPECT_EQ(walked.files.size(), history.size());
    EXPECT_EQ(walkOrderFault(walked.files), "");
    EXPECT_EQ(walked.folders.size(), 201u);
}

TEST_F(FolderWalkTest, ADiskThatIsNoFolderGivesNothing)
{
    const std::string file = makeFile("alone.hst");
    // A missing path, a regular file, the file with a trailing slash, and the empty string: none
    // is a folder, so neither callback fires.
    for (const std::string& disk : {pathOf("missing"), file, file + "/", std::string()}) {
        const Walked walked = walk(disk);
        EXPECT_TRUE(walked.files.empty()) << disk;
        EXPECT_TRUE(walked.folders.empty()) << disk;
    }
}

// A folder of its own on the memory disk that most systems mount at /dev/shm, inside /dev.
class OtherDiskTest : public testing::Test
{
protected:
    void SetUp() override
    {
        struct stat dev
        {
        }, shm{};
        // mkdtemp rewrites the XXXXXX in place in pattern's buffer. Equal st_dev values mean
        // /dev/shm is on the same file system as /dev, so there is no other disk to test. Skipping
        // in SetUp skips the test body.
        std::string pattern = "/dev/shm/annalex-test-XXXXXX";
        if (::stat("/dev", &dev) != 0 || ::stat("/dev/shm", &shm) != 0 ||
            dev.st_dev == shm.st_dev || !::mkdtemp(pattern.data()))
            GTEST_SKIP() << "no writable disk of its own is mounted at /dev/shm";
        folder_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        // folder_ stays empty when SetUp skipped before mkdtemp succeeded.
        if (!folder_.empty())
            fs::remove_all(folder_, ignored);
    }

    std::string folder_;
};

TEST_F(OtherDiskTest, IsSearchedAsItsOwnDiskNotAsPartOfTheOneItIsMountedIn)
{
    const std::string found = folder_ + "/found.hst";
    writeBytes(found, {});

    // /dev/shm is another file system inside /dev, so the walk of /dev must neither enter it nor
    // report the file. Walking folder_ directly does find it.
    const Walked outer = walk("/dev");
    EXPECT_TRUE(
        std::none_of(outer.folders.begin(), outer.folders.end(),
                     [](const std::string& folder) { return folder.starts_with("/dev/shm/"); }));
    EXPECT_EQ(std::count(outer.files.begin(), outer.files.end(), found), 0);
    EXPECT_EQ(walk(folder_).files, std::vector<std::string>{found});
}

// Walks `root` in a child process with a mount table of its own, in which `mount` first mounts
// what the case needs; nothing where this system lets no process have one.
std::optional<Walked> walkWithMounts(const std::string& root, const std::function<bool()>& mount)
{
    // This exit code tells "no mount table could be had" apart from a failure to write the results
    // (1). The results folder is made in the parent so it outlives the child.
    constexpr int kCannotMount = 77;
    const TempDir results;
    const std::string resultFile = results.file("walked");
    const pid_t child = ::fork();
    if (child == 0) {
        // unshare(CLONE_NEWNS) alone needs privilege, so the fallback also makes a new user
        // namespace. Marking "/" recursively private keeps the mounts below out of the parent's
        // table.
        const bool ownTable =
            (::unshare(CLONE_NEWNS) == 0 || ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) &&
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 && mount();
        if (!ownTable)
            ::_exit(kCannotMount);
        const Walked walked = walk(root);
        // One "kind path" line per report. _exit skips destructors and atexit handlers, so the
        // child's copies of the TempDir and test state are left alone.
        std::ofstream out(resultFile);
        for (const std::string& folder : walked.folders)
            out << "folder " << folder << '\n';
        for (const std::string& file : walked.files)
            out << "file " << file << '\n';
        out.close();
        ::_exit(out ? 0 : 1);
    }
    int status = 0;
    // nullopt when fork or waitpid fails, the child dies by a signal, or it could not mount. A
    // write failure (status 1) is flagged by the EXPECT below.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == kCannotMount)
        return std::nullopt;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    Walked walked;
    std::ifstream in(resultFile);
    // getline after skipping whitespace keeps paths that contain spaces, such as "my disk\2",
    // whole.
    for (std::string kind, path; in >> kind && std::getline(in >> std::ws, path);)
        (kind == "folder" ? walked.folders : walked.files).push_back(path);
    return walked;
}

bool mountMemoryDisk(const std::string& folder)
{
    // The tmpfs hides whatever the folder held before and receives a file of its own. The walk
    // should report neither.
    if (::mount("none", folder.c_str(), "tmpfs", 0, nullptr) != 0)
        return false;
    writeBytes(folder + "/on-the-other-disk.hst", {});
    return true;
}

bool mountAgain(const std::string& folder, const std::string& at)
{
    // A bind mount shows the same folder a second time at another place.
    return ::mount(folder.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

TEST_F(FolderWalkTest, DisksMountedInsideAreLeftOutAndFoldersOfTheSameNameSearched)
{
    const std::string found = makeFile("a/found.hst");
    const std::string sameName = makeFile("b/m/same-name.hst");
    makeFile("a/m/under-the-mount.hst");
    // A mount point whose name holds a space and a backslash must still be recognised as a mount
    // and left out.
    makeFolder("my disk\\2");

    const auto walked = walkWithMounts(root(), [&] {
        return mountMemoryDisk(pathOf("a/m")) && mountMemoryDisk(pathOf("my disk\\2"));
    });
    if (!walked)
        GTEST_SKIP() << "no mount table of its own can be had here";

    // b/m shares its last name with the mounted a/m but is a plain folder, so it is searched. a/m
    // and "my disk\2" are not entered.
    EXPECT_EQ(walked->files.size(), 2u);
    EXPECT_EQ(asSet(walked->files), (std::set<std::string>{found, sameName}));
    EXPECT_EQ(asSet(walked->folders),
              (std::set<std::string>{root() + "/", pathOf("a/"), pathOf("b/"), pathOf("b/m/")}));
}

TEST_F(FolderWalkTest, AFolderMountedAgainInsideTheDiskIsSearchedOnce)
{
    const std::string own = makeFile("b/own.hst");
    makeFolder("b/loop");
    const std::string shared = makeFile("a/sub/shared.hst");
    makeFolder("c");
    makeFolder("d/m");

    // b/loop shows b inside itself, c shows a/sub a second time, and d/m is another disk.
    // Whichever path reaches a/sub's content first reports shared.hst.
    const auto walked = walkWithMounts(root(), [&] {
        return mountAgain(pathOf("b"), pathOf("b/loop")) &&
               mountAgain(pathOf("a/sub"), pathOf("c")) && mountMemoryDisk(pathOf("d/m"));
    });
    if (!walked)
        GTEST_SKIP() << "no mount table of its own can be had here";

    // The folder met first is searched, the same folder met again through its mount is not.
    const std::set<std::string> files = asSet(walked->files);
    EXPECT_EQ(walked->files.size(), 2u);
    EXPECT_TRUE(files == (std::set<std::string>{own, shared}) ||
                files == (std::set<std::string>{own, pathOf("c/shared.hst")}))
        << testing::PrintToString(walked->files);
    EXPECT_EQ(std::count(walked->folders.begin(), walked->folders.end(), pathOf("b/loop/")), 0);
    EXPECT_EQ(std::count(walked->folders.begin(), walked->folders.end(), pathOf("d/m/")), 0);
}

TEST(CutAtNul, KeepsTheTextBeforeTheFirstNul)
{
    using namespace std::string_view_literals;
    // The sv literals keep embedded NULs that a C string would end at. The cases cover trailing
    // NULs, several NULs, a leading NUL (giving an empty result), no NUL, and empty text.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"events.hst\0\0\0"sv, "events.hst"sv}, {"a\0b\0c"sv, "a"sv}, {"\0events.hst"sv, ""sv},
        {"events.hst"sv, "events.hst"sv},       {""sv, ""sv},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CutAtNul(text), expected) << testing::PrintToString(std::string(text));
}

} // namespace
