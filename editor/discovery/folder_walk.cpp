#include "folder_walk.h"

#include <cctype>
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
        searchFolder(fd, info.st_ino);
    }

private:
    // Takes the folder's descriptor and closes it.
    void searchFolder(int fd, ino_t inode)
    {
        if (!visited_.insert(inode).second) {
            ::close(fd);
            return;
        }
        DIR* folder = ::fdopendir(fd);
        if (!folder) {
            ::close(fd);
            return;
        }
        if (callbacks_.enteringFolder)
            callbacks_.enteringFolder(path_);
        // One listing gives both the folder's files and its subfolders.
        std::vector<std::string> subfolders;
        while (const dirent* entry = ::readdir(folder)) {
            const std::string_view name = CutAtNul(entry->d_name);
            if (name == "." || name == "..")
                continue;
            const EntryKind kind = kindOf(fd, *entry);
            if (kind == EntryKind::Folder)
                subfolders.emplace_back(name);
            else if (kind == EntryKind::File && isHistoryFileName(name))
                callbacks_.foundFile(path_ + std::string(name));
        }
        for (const std::string& name : subfolders)
            enterSubfolder(fd, name);
        ::closedir(folder);
    }

    void enterSubfolder(int parentFd, const std::string& name)
    {
        const int fd =
            ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat info
        {};
        // Another disk mounted here is searched as a disk of its own, not as part of this one.
        if (::fstat(fd, &info) != 0 || info.st_dev != disk_) {
            ::close(fd);
            return;
        }
        const std::size_t length = path_.size();
        path_ += name;
        path_ += '/';
        searchFolder(fd, info.st_ino);
        path_.resize(length);
    }

    const FolderWalkCallbacks& callbacks_;
    std::string path_;
    dev_t disk_ = 0;
    std::unordered_set<ino_t> visited_;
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
