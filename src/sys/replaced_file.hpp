#pragma once
// An output file that replaces its name only once it is complete: it is written under a temporary name in the
// same folder and renamed over the final name by commit(). A write that fails (a full disk) thus leaves an earlier
// file at that name as it was, and no partial file; the temporary goes when the owner does, unless committed.

#include <string>

#include "sys/result.hpp"

namespace varkle::sys {

class ReplacedFile {
public:
    ReplacedFile() = default;
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    // A link at the name is followed: the file it names is replaced and the link stays. A name that is neither a
    // regular file nor absent (a device, a pipe, a directory) is opened in place as before, since it cannot be
    // replaced; so is a link that leads nowhere. Fails with the OS error text.
    Result<void> open(const std::string& path);
    int descriptor() const { return fd_; }
    // Closes the file and renames it over the final name; on failure the temporary is removed. Fails with the OS
    // error text.
    Result<void> commit();

private:
    int fd_ = -1;
    std::string temporary_;  // empty when the file is written in place or was committed
    std::string target_;
};

}  // namespace varkle::sys
