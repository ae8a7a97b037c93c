#pragma once
// Temporary files that an ending signal must not leave behind. Their names are kept in a fixed table that a signal
// handler can read without allocating or locking; SIGHUP, SIGINT, SIGTERM, SIGPIPE and SIGXFSZ (a file-size limit)
// remove every file in it, then end the process by the same signal as they would have without the handler. A signal
// that was ignored when the first temporary was made stays ignored.

#include <cstddef>
#include <string>

namespace varkle::sys {

// One temporary's place in the table, from before the file is created until it is removed or takes its final name.
class PendingTemporary {
public:
    // Holds the name in the table (installing the handlers the first time). A name too long for the table is not
    // held: no file can be created under it either.
    explicit PendingTemporary(const std::string& path);
    // Removes the file, unless released.
    ~PendingTemporary();
    PendingTemporary(const PendingTemporary&) = delete;
    PendingTemporary& operator=(const PendingTemporary&) = delete;

    const std::string& path() const { return path_; }
    // The file took its final name, or was never made: nothing to remove.
    void release();

private:
    std::string path_;
    std::size_t slot_ = 0;  // one past the slot's index; 0 when none is held
};

// Removes every pending temporary. Safe to call from a signal handler, and from a failing process just before it ends.
void remove_pending_temporaries() noexcept;

}  // namespace varkle::sys
