#include "folder_walk.h"

#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

EntryKind kindOf(int folderFd, const dirent& entry)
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

// A depth-first walk that holds the listing handles of only the nearest folders above the one
// being searched, so that no depth of folders runs into the open-file limit. A folder whose
// handle was let go is opened again through ".." of its subfolder when the walk climbs back,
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
        path_ = root;
        if (path_.empty() || path_.back() != '/')
            path_ += '/';
        enter(fd, info.st_ino);
        while (!stack_.empty() && !stopped()) {
            Frame& folder = stack_.back();
            if (!folder.listing || folder.next == folder.subfolders.size()) {
                leave();
                continue;
            }
            if (stack_.size() == 1 && callbacks_.startingTopLevelFolder)
                callbacks_.startingTopLevelFolder(folder.next, folder.subfolders.size());
            enterSubfolder(::dirfd(folder.listing), folder.subfolders[folder.next++]);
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
    struct Frame
    {
        DIR* listing; // null once let go
        ino_t inode;
        std::size_t pathLength;
        std::vector<std::string> subfolders;
        std::size_t next = 0;
    };

    // How many folders above the one being searched keep their handles.
    static constexpr std::size_t kHeldFolders = 32;

    // Takes the folder's descriptor: lists the folder and makes it the one being searched.
    void enter(int fd, ino_t inode)
    {
        if (!visited_.insert(inode).second) {
            ::close(fd);
            return;
        }
        DIR* listing = ::fdopendir(fd);
        if (!listing) {
            ::close(fd);
            return;
        }
        if (callbacks_.enteringFolder)
            callbacks_.enteringFolder(path_);
        Frame folder{listing, inode, path_.size(), {}};
        // One listing gives both the folder's files and its subfolders.
        while (!stopped()) {
            const dirent* entry = ::readdir(listing);
            if (!entry)
                break;
            const std::string_view name = CutAtNul(entry->d_name);
            if (name == "." || name == "..")
                continue;
            const EntryKind kind = kindOf(fd, *entry);
            if (kind == EntryKind::Folder)
                folder.subfolders.emplace_back(name);
            else if (kind == EntryKind::File && isHistoryFileName(name))
                callbacks_.foundFile(path_ + std::string(name));
        }
        stack_.push_back(std::move(folder));
        if (stack_.size() > kHeldFolders + 1)
            release(stack_[stack_.size() - kHeldFolders - 2]);
    }

    bool stopped() const { return callbacks_.stopRequested && callbacks_.stopRequested(); }

    // `name` may stand in the list of subfolders, which entering the folder moves.
    void enterSubfolder(int parentFd, const std::string& name)
    {
        const int fd =
            openAt(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat info
        {};
        // Another disk mounted here is searched as a disk of its own, not as part of this one.
        if (::fstat(fd, &info) != 0 || info.st_dev != disk_) {
            ::close(fd);
            return;
        }
        const std::size_t depth = stack_.size();
        path_ += name;
        path_ += '/';
        enter(fd, info.st_ino);
        if (stack_.size() == depth)
            path_.resize(stack_.back().pathLength);
    }

    int openAt(int folderFd, const char* name, int flags)
    {
        const int fd = ::openat(folderFd, name, flags);
        if (fd >= 0 || (errno != EMFILE && errno != ENFILE))
            return fd;
        // Out of handles: the folders above the top one let go of theirs.
        for (std::size_t index = 0; index + 1 < stack_.size(); ++index)
            release(stack_[index]);
        return ::openat(folderFd, name, flags);
    }

    // The folder searched is done; the walk goes on in the folder above it.
    void leave()
    {
        Frame done = std::move(stack_.back());
        stack_.pop_back();
        if (!stack_.empty()) {
            Frame& parent = stack_.back();
            path_.resize(parent.pathLength);
            if (!parent.listing && done.listing)
                parent.listing = reopenParent(::dirfd(done.listing), parent.inode);
        }
        release(done);
    }

    // The folder above, through "..", if it is still the one the walk came from; null otherwise.
    DIR* reopenParent(int childFd, ino_t inode)
    {
        const int fd = openAt(childFd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        struct stat info
        {};
        DIR* listing = nullptr;
        if (::fstat(fd, &info) == 0 && info.st_dev == disk_ && info.st_ino == inode)
            listing = ::fdopendir(fd);
        if (!listing)
            ::close(fd);
        return listing;
    }

    static void release(Frame& folder)
    {
        if (folder.listing)
            ::closedir(folder.listing);
        folder.listing = nullptr;
    }

    const FolderWalkCallbacks& callbacks_;
    std::string path_;
    dev_t disk_ = 0;
    std::unordered_set<ino_t> visited_;
    std::vector<Frame> stack_;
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
