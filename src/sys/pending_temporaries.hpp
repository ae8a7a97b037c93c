#pragma once
// Temporary files that an ending signal must not leave behind. Each is a short name in a folder held open, kept in
// a fixed table that a signal handler can read without allocating or locking; every signal whose default action
// ends the process (all but SIGKILL, which cannot be caught), a fault such as SIGSEGV included, removes every file in
// it, then ends the process by the same signal as it would have without the handler. A signal that was ignored, or
// had a handler of someone else's, when the first temporary was made stays so.

#include <cstddef>
#include <string>

namespace varkle::sys {

// One temporary's place in the table, from before the file is created until it is removed or takes its final name.
class PendingTemporary {
public:
    // Holds `name` in the folder open as `folder`, installing the handlers the first time. The caller keeps the folder
    // open while the temporary is held; the name is a short one of its making, one component.
    PendingTemporary(int folder, const std::string& name);
    // Removes the file, unless released.
    ~PendingTemporary();
    PendingTemporary(const PendingTemporary&) = delete;
    PendingTemporary& operator=(const PendingTemporary&) = delete;

    int folder() const { return folder_; }
    const std::string& name() const { return name_; }
    // The file took its final name, or was never made: nothing to remove.
    void release();

private:
    int folder_ = -1;
    std::string name_;
    std::size_t slot_ = 0;  // one past the slot's index; 0 when none is held
};

// Removes every pending temporary. Safe to call from a signal handler, and from a failing process just before it ends.
void remove_pending_temporaries() noexcept;

}  // namespace varkle::sys
