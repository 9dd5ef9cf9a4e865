#include "folder_walk.h"

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

enum class EntryKind
{
    File,
    Folder,
    Other
};

EntryKind kindOf(int folderFd, const dirent64& entry)
{
    switch (entry.d_type) {
    case DT_REG:
        return EntryKind::File;
    case DT_DIR:
        return EntryKind::Folder;
    case DT_UNKNOWN:
        break;
    default:
        return EntryKind::Other;
    }
    // Some file systems do not say; only then is the entry looked up.
    struct stat info
    {};
    if (::fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryKind::Other;
    if (S_ISREG(info.st_mode))
        return EntryKind::File;
    return S_ISDIR(info.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

// A field of the mount table, whose spaces, tabs, newlines and backslashes stand as "\ooo".
std::string unescapedMountField(std::string_view field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto isOctal = [&](std::size_t at) { return field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(i + 1) && isOctal(i + 2) &&
            isOctal(i + 3)) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

// Which folders the walk looks up to learn their disk and inode, decided once per walk from the
// mount table. Where the disk is mounted just once, another disk can begin only at a folder named
// like a mount point, and no folder is met twice, so the inode its listing gives will do for the
// others. Otherwise (no table, the disk mounted again somewhere, or a file system whose
// subvolumes are disks of their own without a mount) every folder is looked up.
class DiskBorders
{
public:
    explicit DiskBorders(dev_t disk)
    {
        const std::string device = std::to_string(major(disk)) + ':' + std::to_string(minor(disk));
        std::ifstream table("/proc/self/mountinfo");
        int mountsOfDisk = 0;
        bool hasSubvolumes = false;
        for (std::string line; std::getline(table, line);) {
            std::istringstream fields(line);
            std::string skipped, mountDevice, point, type;
            fields >> skipped >> skipped >> mountDevice >> skipped >> point;
            while (fields >> skipped && skipped != "-") {
            }
            fields >> type;
            point = unescapedMountField(point);
            mountPointNames_.insert(point.substr(point.rfind('/') + 1));
            if (mountDevice == device) {
                ++mountsOfDisk;
                hasSubvolumes = hasSubvolumes || type == "btrfs" || type == "bcachefs";
            }
        }
        lookUpEveryFolder_ = mountsOfDisk != 1 || hasSubvolumes;
    }

    bool mayBeginAnotherDisk(const std::string& folderName) const
    {
        return lookUpEveryFolder_ || mountPointNames_.contains(folderName);
    }

private:
    std::unordered_set<std::string> mountPointNames_;
    bool lookUpEveryFolder_ = true;
};

// A depth-first walk that holds the descriptors of only the nearest folders above the one
// being searched, so that no depth of folders runs into the open-file limit. A folder whose
// descriptor was let go is opened again through ".." of its subfolder when the walk climbs back,
// and checked to be the same folder.
class Walk
{
public:
    explicit Walk(const FolderWalkCallbacks& callbacks) : callbacks_(callbacks) {}

    void start(const std::string& root)
    {
        const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat info
        {};
        if (::fstat(fd, &info) != 0) {
            ::close(fd);
            return;
        }
        disk_ = info.st_dev;
        borders_.emplace(disk_);
        path_ = root;
        if (path_.empty() || path_.back() != '/')
            path_ += '/';
        enter(fd, info.st_ino);
        while (!stack_.empty() && !stopped()) {
            Frame& folder = stack_.back();
            if (folder.fd < 0 || folder.next == folder.end) {
                leave();
                continue;
            }
            if (stack_.size() == 1 && callbacks_.startingTopLevelFolder)
                callbacks_.startingTopLevelFolder(folder.next - folder.first,
                                                  folder.end - folder.first);
            enterSubfolder(folder.fd, subfolders_[folder.next++]);
        }
    }

    ~Walk()
    {
        for (Frame& folder : stack_)
            release(folder);
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

private:
    struct Subfolder
    {
        std::string name;
        ino_t inode; // as the folder above lists it
    };

    // A folder on the way down. Its subfolders stand in `subfolders_` from `first` to `end`,
    // after those of the folders above it.
    struct Frame
    {
        int fd; // -1 once let go
        ino_t inode;
        std::size_t pathLength;
        std::size_t first;
        std::size_t next;
        std::size_t end;
    };

    // How many folders above the one being searched keep their descriptors.
    static constexpr std::size_t kHeldFolders = 32;
    static constexpr std::size_t kListingBytes = 64 * 1024;

    // Takes the folder's descriptor: lists the folder and makes it the one being searched.
    void enter(int fd, ino_t inode)
    {
        if (!visited_.insert(inode).second) {
            ::close(fd);
            return;
        }
        if (callbacks_.enteringFolder)
            callbacks_.enteringFolder(path_);
        const std::size_t first = subfolders_.size();
        list(fd);
        stack_.push_back({fd, inode, path_.size(), first, first, subfolders_.size()});
        if (stack_.size() > kHeldFolders + 1)
            release(stack_[stack_.size() - kHeldFolders - 2]);
    }

    // One listing gives both the folder's files and its subfolders.
    void list(int fd)
    {
        if (listing_.empty())
            listing_.resize(kListingBytes);
        while (!stopped()) {
            const ssize_t bytes = ::getdents64(fd, listing_.data(), listing_.size());
            if (bytes <= 0)
                return;
            for (ssize_t at = 0; at < bytes && !stopped();) {
                const auto* entry = reinterpret_cast<const dirent64*>(listing_.data() + at);
                at += entry->d_reclen;
                const std::string_view name = CutAtNul(
                    std::string_view(entry->d_name, entry->d_reclen - offsetof(dirent64, d_name)));
                if (name == "." || name == "..")
                    continue;
                const EntryKind kind = kindOf(fd, *entry);
                if (kind == EntryKind::Folder)
                    subfolders_.push_back({std::string(name), entry->d_ino});
                else if (kind == EntryKind::File && isHistoryFileName(name))
                    callbacks_.foundFile(path_ + std::string(name));
            }
        }
    }

    bool stopped() const { return callbacks_.stopRequested && callbacks_.stopRequested(); }

    // `folder` stands in the list of subfolders, which entering the folder may move.
    void enterSubfolder(int parentFd, const Subfolder& folder)
    {
        const int fd =
            openAt(parentFd, folder.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return;
        ino_t inode = folder.inode;
        if (borders_->mayBeginAnotherDisk(folder.name)) {
            struct stat info
            {};
            // Another disk mounted here is searched as a disk of its own, not as part of this one.
            if (::fstat(fd, &info) != 0 || info.st_dev != disk_) {
                ::close(fd);
                return;
            }
            inode = info.st_ino;
        }
        const std::size_t depth = stack_.size();
        path_ += folder.name;
        path_ += '/';
        enter(fd, inode);
        if (stack_.size() == depth)
            path_.resize(stack_.back().pathLength);
    }

    int openAt(int folderFd, const char* name, int flags)
    {
        const int fd = ::openat(folderFd, name, flags);
        if (fd >= 0 || (errno != EMFILE && errno != ENFILE))
            return fd;
        // Out of descriptors: the folders above the top one let go of theirs.
        for (std::size_t index = 0; index + 1 < stack_.size(); ++index)
            release(stack_[index]);
        return ::openat(folderFd, name, flags);
    }

    // The folder searched is done; the walk goes on in the folder above it.
    void leave()
    {
        Frame done = stack_.back();
        stack_.pop_back();
        subfolders_.resize(done.first);
        if (!stack_.empty()) {
            Frame& parent = stack_.back();
            path_.resize(parent.pathLength);
            if (parent.fd < 0 && done.fd >= 0)
                parent.fd = reopenParent(done.fd, parent.inode);
        }
        release(done);
    }

    // The folder above, through "..", if it is still the one the walk came from; -1 otherwise.
    int reopenParent(int childFd, ino_t inode)
    {
        const int fd = openAt(childFd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat info
        {};
        if (::fstat(fd, &info) == 0 && info.st_dev == disk_ && info.st_ino == inode)
            return fd;
        ::close(fd);
        return -1;
    }

    static void release(Frame& folder)
    {
        if (folder.fd >= 0)
            ::close(folder.fd);
        folder.fd = -1;
    }

    const FolderWalkCallbacks& callbacks_;
    std::string path_;
    dev_t disk_ = 0;
    std::optional<DiskBorders> borders_;
    std::unordered_set<ino_t> visited_;
    std::vector<Frame> stack_;
    std::vector<Subfolder> subfolders_;
    std::vector<char> listing_;
};

} // namespace

std::string_view CutAtNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

bool isHistoryFileName(std::string_view name)
{
    constexpr std::string_view extension = ".hst";
    if (name.size() < extension.size() ||
        !equalsIgnoringCase(name.substr(name.size() - extension.size()), extension))
        return false;
    return !equalsIgnoringCase(name, "install.hst") && !equalsIgnoringCase(name, "netscape.hst");
}

void ScanFolder(const std::string& path, const FolderWalkCallbacks& callbacks)
{
    Walk(callbacks).start(path);
}
