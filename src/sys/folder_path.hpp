#pragma once
// The folders from an open directory down to the one a walk is in, entered one at a time through no symbolic link,
// with a bounded number of them open however deep the walk goes.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "sys/descriptor.hpp"

namespace varkle::sys {

// Only the deepest `kept` folders of the path stay open. One closed above them is opened again when the walk comes
// back to it: through ".." of the folder it leaves, and failing that by the names from the base down, through no link;
// either way it is taken only when it is the very folder entered before (device and inode). A folder swapped for a
// link after it was entered is thus read as the folder it was, or not at all; nothing is ever opened by a whole path.
class FolderPath {
public:
    // `base` stays open while the path is used; `kept` is at least 1.
    FolderPath(int base, std::size_t kept);

    // The folders entered below the base.
    std::size_t depth() const { return folders_.size(); }
    // Their names joined by "/", "" at the base.
    const std::string& path() const { return path_; }

    // Enters the folder `name` of the current one. On failure the path is unchanged and `error` holds the error
    // number, ELOOP when `name` is a link.
    bool enter(const std::string& name, int& error);

    // Back to the folder above the current one; at the base, nothing.
    void leave();

    // The current folder (the base before any is entered), opened again when it was closed. On failure -1, and
    // `error` holds the error number: ELOOP for a link on the way, ENOENT when another folder stands at its place.
    int current(int& error);

private:
    struct Folder {
        std::size_t end;  // of its name in `path_`
        dev_t device;
        ino_t inode;
        Descriptor descriptor;  // invalid when closed
    };

    // The name of the folder entered at `level`.
    std::string name(std::size_t level) const;
    // True when the open directory is the folder that was entered.
    static bool is_folder(int directory, const Folder& folder);
    // Opens the closed current folder from the base down, keeping the deepest of those opened.
    int reopen_from_base(int& error);
    // Closes the folders that fall out of the deepest `kept_`.
    void close_above_kept();

    int base_;
    std::size_t kept_;
    std::vector<Folder> folders_;  // from the base down; those open are the deepest, at most `kept_` of them
    std::string path_;
};

}  // namespace varkle::sys
