#pragma once
// An output file that replaces its name only once it is complete: it is written under a short temporary name of
// its own in the same folder (whatever the length of the final name) and renamed over the final name by commit(). A
// write that fails (a full disk) thus leaves an earlier file at that name as it was, and no partial file; the
// temporary goes when the owner does, unless committed, and when a signal ends the process (sys::PendingTemporary).
// A folder that refuses the temporary (a read-only folder, or one marked to only grow, which could not remove it)
// while the file at the name may be written gets that file written in place instead, which a failed write or a
// signal leaves cut. The file is opened as it stands and shown to the in-place guard before it is cut, since what is
// at the name now may not be what was there when the outputs were compared with the inputs.
//
// A name that leads to one of the process's own open descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N, or a
// file that is the standard output, error or input as redirected) is written through that descriptor as it stands:
// replacing the file behind `>> ci.log` would lose what it held and what the program prints there.

#include <functional>
#include <optional>
#include <string>

#include "sys/descriptor.hpp"
#include "sys/file_identity.hpp"
#include "sys/pending_temporaries.hpp"
#include "sys/result.hpp"

namespace varkle::sys {

class ReplacedFile {
public:
    ReplacedFile() = default;
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    // A link at the name is followed, one that leads nowhere included: the file it names is replaced (or created)
    // and the link stays. A name that is neither a regular file nor absent (a device, a pipe, a directory) is opened
    // in place as before, since it cannot be replaced. Fails with the OS error text; when neither a temporary nor
    // the existing file can be opened, with both, each named.
    Result<void> open(const std::string& path);
    int descriptor() const { return fd_; }
    // Closes the file; it does not take its name yet. Fails with the OS error text.
    Result<void> close();
    // Closes the file if still open and renames it over the final name; on failure the temporary is removed. Fails
    // with the OS error text.
    Result<void> commit();

private:
    // The file opened in place, shown to the guard; refused, it is closed.
    Result<void> guard_in_place(const std::string& path, const std::optional<std::string>& name);
    // Cuts a regular file opened in place; on failure closes it and leaves errno.
    bool cut_in_place();

    int fd_ = -1;
    bool owned_ = false;                         // false for a descriptor the process held before
    Descriptor folder_;                          // the folder of a file written by its name
    std::optional<PendingTemporary> temporary_;  // none when the file is written in place or was committed
    std::string target_;                         // the final name in that folder
};

// Whether an output at the path takes a file by its name: creates it, or replaces a regular file. Otherwise it goes
// through a descriptor the process holds or into a device or a pipe, where outputs follow one another.
bool written_by_name(const std::string& path);

// The regular file, there already, that an output at the path would be written into: one it would replace by its
// name, or one open on the descriptor it would be written through. None when the output would make a new file, or go
// into a device, a pipe or a socket.
struct WrittenFile {
    FileIdentity identity;
    // Its name in its folder, free of links, when it is replaced by that name and no other hard link leads to it.
    std::optional<std::string> only_name;
    // The descriptor it is written through, when it is one the process holds.
    std::optional<int> descriptor;
};
std::optional<WrittenFile> written_file(const std::string& path);

// Shown the regular file that ReplacedFile::open(path) is about to write in place, opened and not yet cut (`only_name`
// as for written_file, the name it was opened by): a failure leaves the file as it was and is the open's failure.
using InPlaceGuard = std::function<Result<void>(const std::string& path, const WrittenFile& file)>;
// The guard of every later in-place write of the process, on the thread that opens the outputs; none by default.
void guard_in_place_writes(InPlaceGuard guard);

}  // namespace varkle::sys
