/*
 * Tracks a directory walk as a stack of entered folders. Each folder holds the end of its name in
 * the joined path, its device and inode, and a descriptor that may be closed. enter opens the next
 * folder relative to the current one and then closes the folder that falls out of the deepest
 * kept. current reopens a closed current folder by names from the base, and leave tries to reopen
 * the new current folder through "..". A reopened folder is taken only when its device and inode
 * match those seen on entry.
 */
#include "sys/folder_path.hpp"

#include <sys/stat.h>
#include <cerrno>

#include <algorithm>
#include <utility>

#include "sys/relative_files.hpp"

namespace varkle::sys {

// kept is raised to 1, so close_above_kept never closes the current folder.
FolderPath::FolderPath(int base, std::size_t kept) : base_(base), kept_(std::max<std::size_t>(kept, 1)) {}

std::string FolderPath::name(std::size_t level) const {
    // Names are cut from the offsets: for path "a/bc" with ends 1 and 4, level 1 starts at 2 and
    // gives "bc".
    const std::size_t start = level == 0 ? 0 : folders_[level - 1].end + 1;
    return path_.substr(start, folders_[level].end - start);
}

bool FolderPath::is_folder(int directory, const Folder& folder) {
    struct stat info {};
    return ::fstat(directory, &info) == 0 && info.st_dev == folder.device && info.st_ino == folder.inode;
}

bool FolderPath::enter(const std::string& name, int& error) {
    const int here = current(error);
    if (here < 0) return false;
    Descriptor opened = open_directory_at(here, name, error);
    if (!opened.valid()) return false;
    struct stat info {};
    if (::fstat(opened.get(), &info) != 0) {
        error = errno;
        return false;
    }
    // The separator goes only between names, so the first folder's end equals its name's length.
    if (!folders_.empty()) path_ += '/';
    path_ += name;
    folders_.push_back(Folder{path_.size(), info.st_dev, info.st_ino, std::move(opened)});
    // Each enter adds one folder, so at most one folder falls out of the kept range per call.
    close_above_kept();
    return true;
}

void FolderPath::leave() {
    if (folders_.empty()) return;
    const Folder left = std::move(folders_.back());
    folders_.pop_back();
    path_.resize(folders_.empty() ? 0 : folders_.back().end);
    // Returns at the base, when the new current folder is still open, or when the folder left has
    // no descriptor to take ".." from. In that last case, current later reopens the folder from
    // the base.
    if (folders_.empty() || folders_.back().descriptor.valid() || !left.descriptor.valid()) return;
    // The folder above is closed: it is the parent of the one left, unless that one has been moved since.
    Descriptor parent = open_directory_at(left.descriptor.get(), "..");
    // A failed open or an identity mismatch leaves the folder closed, and current then falls back
    // to reopen_from_base.
    if (parent.valid() && is_folder(parent.get(), folders_.back())) folders_.back().descriptor = std::move(parent);
}

int FolderPath::current(int& error) {
    if (folders_.empty()) return base_;
    if (folders_.back().descriptor.valid()) return folders_.back().descriptor.get();
    return reopen_from_base(error);
}

int FolderPath::reopen_from_base(int& error) {
    // The folders open are the deepest ones; the current folder is closed, so none is.
    const std::size_t first_kept = folders_.size() > kept_ ? folders_.size() - kept_ : 0;
    std::vector<Descriptor> kept;
    Descriptor passed;  // a folder above those kept, while the next is opened from it
    int parent = base_;
    for (std::size_t level = 0; level < folders_.size(); ++level) {
        Descriptor opened = open_directory_at(parent, name(level), error);
        if (!opened.valid()) return -1;
        // A folder replaced since it was entered fails with ENOENT instead of being read as the
        // other folder.
        if (!is_folder(opened.get(), folders_[level])) {
            error = ENOENT;
            return -1;
        }
        parent = opened.get();
        // Assigning to passed closes the folder before it, but only after the next folder has been
        // opened from it.
        if (level >= first_kept) kept.push_back(std::move(opened));
        else passed = std::move(opened);
    }
    // Descriptors are stored only after every level opened and matched, so a failure midway leaves
    // the folders as they were.
    for (std::size_t i = 0; i < kept.size(); ++i) folders_[first_kept + i].descriptor = std::move(kept[i]);
    return folders_.back().descriptor.get();
}

void FolderPath::close_above_kept() {
    if (folders_.size() > kept_) folders_[folders_.size() - 1 - kept_].descriptor = Descriptor();
}

}  // namespace varkle::sys
