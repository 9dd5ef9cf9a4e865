// The walk of one disk for history files: a folder's own files first, then its subfolders depth
// first, in the order the file system lists them. Symbolic links, other disks mounted inside
// this one, and folders met before (a folder mounted inside itself) are not entered. There is no
// limit on the depth of folders.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct FolderWalkCallbacks
{
    // A folder about to be searched (its path ends in '/').
    std::function<void(std::string_view folder)> enteringFolder;
    std::function<void(std::string_view path)> foundFile;
    // A subfolder of the folder the walk started from is about to be searched: the `index`th
    // of `count`, counting from 0. Optional.
    std::function<void(std::size_t index, std::size_t count)> startingTopLevelFolder;
    // Asked before each folder and each entry; once it says true the walk ends at once, having
    // reported what it found so far. Optional.
    std::function<bool()> stopRequested;
};

// Searches the folder and everything below it on the same disk. A folder that cannot be read
// contributes nothing.
void ScanFolder(const std::string& path, const FolderWalkCallbacks& callbacks);

// The text before its first NUL character.
std::string_view CutAtNul(std::string_view text);

// A name the walk reports: ".hst" in any letter case, except the two files of that extension
// that are not history files.
bool isHistoryFileName(std::string_view name);
