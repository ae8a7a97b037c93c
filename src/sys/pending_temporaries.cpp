#include "sys/pending_temporaries.hpp"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

#include "sys/internal_error.hpp"

namespace varkle::sys {
namespace {

// Outputs written at once: the report, the finding log and the metrics snapshot, with room to spare.
constexpr std::size_t PENDING_SLOTS = 8;

// States of a slot: free, being filled (not yet read by the handler), holding a name.
constexpr int SLOT_FREE = 0;
constexpr int SLOT_FILLING = 1;
constexpr int SLOT_HELD = 2;

struct PendingSlot {
    std::atomic<int> state{SLOT_FREE};
    char path[PATH_MAX] = {};
};

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the slot states");

std::array<PendingSlot, PENDING_SLOTS> PENDING;

constexpr std::array<int, 5> CLEANUP_SIGNALS = {SIGHUP, SIGINT, SIGTERM, SIGPIPE, SIGXFSZ};

extern "C" void remove_and_resignal(int signal_number) {
    remove_pending_temporaries();
    struct sigaction original {};
    original.sa_handler = SIG_DFL;
    sigemptyset(&original.sa_mask);
    ::sigaction(signal_number, &original, nullptr);
    // Delivered once the handler returns and the signal is unblocked: the process ends by it as it would have.
    ::raise(signal_number);
}

void install_cleanup_handlers() {
    for (const int signal_number : CLEANUP_SIGNALS) {
        struct sigaction current {};
        if (::sigaction(signal_number, nullptr, &current) != 0) continue;
        // An ignored signal (nohup, a background job) stays ignored; a handler someone else set stays theirs.
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction handler {};
        handler.sa_handler = remove_and_resignal;
        sigemptyset(&handler.sa_mask);
        for (const int other : CLEANUP_SIGNALS) sigaddset(&handler.sa_mask, other);
        ::sigaction(signal_number, &handler, nullptr);
    }
}

}  // namespace

PendingTemporary::PendingTemporary(const std::string& path) : path_(path) {
    static const bool installed = (install_cleanup_handlers(), true);
    (void)installed;
    if (path.size() >= PATH_MAX) return;
    for (std::size_t index = 0; index < PENDING_SLOTS; ++index) {
        PendingSlot& slot = PENDING[index];
        int expected = SLOT_FREE;
        if (!slot.state.compare_exchange_strong(expected, SLOT_FILLING)) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.state.store(SLOT_HELD);
        slot_ = index + 1;
        return;
    }
    internal_error("more temporary output files at once than the signal handlers can remove");
}

PendingTemporary::~PendingTemporary() {
    if (!path_.empty()) ::unlink(path_.c_str());
    release();
}

void PendingTemporary::release() {
    path_.clear();
    if (slot_ == 0) return;
    PENDING[slot_ - 1].state.store(SLOT_FREE);
    slot_ = 0;
}

void remove_pending_temporaries() noexcept {
    for (PendingSlot& slot : PENDING)
        if (slot.state.load() == SLOT_HELD) ::unlink(slot.path);
}

}  // namespace varkle::sys
