#include "sys/pending_temporaries.hpp"

#include <fcntl.h>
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
// Room for a temporary's name, which is short whatever the output's name.
constexpr std::size_t NAME_BYTES = 64;

// States of a slot: free, being filled (not yet read by the handler), holding a name.
constexpr int SLOT_FREE = 0;
constexpr int SLOT_FILLING = 1;
constexpr int SLOT_HELD = 2;

struct PendingSlot {
    std::atomic<int> state{SLOT_FREE};
    int folder = -1;
    char name[NAME_BYTES] = {};
};

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the slot states");

std::array<PendingSlot, PENDING_SLOTS> PENDING;

// Every signal whose default action ends the process, with a core or without. SIGKILL cannot be caught, and the
// real-time signals, which end it too, are added when the handlers are installed. The faults (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) are among them: removing a file by its name is safe in any state the
// process is in, and the fault still ends it with its core.
constexpr int ENDING_SIGNALS[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

extern "C" void remove_and_resignal(int signal_number) {
    remove_pending_temporaries();
    struct sigaction original {};
    original.sa_handler = SIG_DFL;
    sigemptyset(&original.sa_mask);
    ::sigaction(signal_number, &original, nullptr);
    // Delivered once the handler returns and the signal is unblocked: the process ends by it as it would have (a
    // fault that came from an instruction would also come again from it).
    ::raise(signal_number);
}

void install_cleanup_handler(int signal_number) {
    struct sigaction current {};
    if (::sigaction(signal_number, nullptr, &current) != 0) return;
    // An ignored signal (nohup, a background job) stays ignored; a handler someone else set stays theirs.
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction handler {};
    handler.sa_handler = remove_and_resignal;
    // No other signal's handler runs inside this one.
    sigfillset(&handler.sa_mask);
    ::sigaction(signal_number, &handler, nullptr);
}

void install_cleanup_handlers() {
    for (const int signal_number : ENDING_SIGNALS) install_cleanup_handler(signal_number);
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        install_cleanup_handler(signal_number);
}

}  // namespace

PendingTemporary::PendingTemporary(int folder, const std::string& name) : folder_(folder), name_(name) {
    static const bool installed = (install_cleanup_handlers(), true);
    (void)installed;
    if (name.size() >= NAME_BYTES) internal_error("a temporary output file's name fits its table");
    for (std::size_t index = 0; index < PENDING_SLOTS; ++index) {
        PendingSlot& slot = PENDING[index];
        int expected = SLOT_FREE;
        if (!slot.state.compare_exchange_strong(expected, SLOT_FILLING)) continue;
        slot.folder = folder;
        std::memcpy(slot.name, name.c_str(), name.size() + 1);
        slot.state.store(SLOT_HELD);
        slot_ = index + 1;
        return;
    }
    internal_error("more temporary output files at once than the signal handlers can remove");
}

PendingTemporary::~PendingTemporary() {
    if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
    release();
}

void PendingTemporary::release() {
    name_.clear();
    if (slot_ == 0) return;
    PENDING[slot_ - 1].state.store(SLOT_FREE);
    slot_ = 0;
}

void remove_pending_temporaries() noexcept {
    for (PendingSlot& slot : PENDING)
        if (slot.state.load() == SLOT_HELD) ::unlinkat(slot.folder, slot.name, 0);
}

}  // namespace varkle::sys
