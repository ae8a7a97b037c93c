/*
 * Runs a program as a child with posix_spawn and collects its output and exit status. The child
 * gets the parent's environment merged with the request's changes, and an in-memory file of the
 * request's input or /dev/null as standard input. Its output and error go to pipes that
 * drain_pipes reads to their end before the child is reaped. Failures of setup, of file actions or
 * of the spawn come back as OS error text.
 */
#include "sys/process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

#include <cstring>
#include <set>
#include <utility>

#include "sys/descriptor.hpp"
#include "sys/files.hpp"
#include "sys/os_error.hpp"
#include "sys/pipes.hpp"

extern char** environ;

namespace varkle::sys {
namespace {

// Names in unset_environment are removed before environment is applied, so a name in both ends up
// set to the request's value. The map orders the result by name, and a later duplicate in environ
// overrides an earlier one.
std::vector<std::string> child_environment(const ProcessRequest& request) {
    std::map<std::string, std::string> merged;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        std::string entry(*e);
        auto eq = entry.find('=');
        if (eq == std::string::npos) continue;
        merged[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& name : request.unset_environment) merged.erase(name);
    for (const auto& [name, value] : request.environment) merged[name] = value;
    std::vector<std::string> out;
    out.reserve(merged.size());
    for (const auto& [name, value] : merged) out.push_back(name + "=" + value);
    return out;
}

void close_pair(int fds[2]) {
    if (fds[0] >= 0) ::close(fds[0]);
    if (fds[1] >= 0) ::close(fds[1]);
}

// Owns a posix_spawn file-actions object; every step reports its error number (0 on success).
class FileActions {
public:
    FileActions() : status_(::posix_spawn_file_actions_init(&actions_)), initialised_(status_ == 0) {}
    ~FileActions() {
        if (initialised_) ::posix_spawn_file_actions_destroy(&actions_);
    }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    // The first failure of construction or of any step, or 0.
    int status() const { return status_; }
    void open(int fd, const char* path, int flags) {
        keep(::posix_spawn_file_actions_addopen(&actions_, fd, path, flags, 0));
    }
    void dup2(int fd, int target) { keep(::posix_spawn_file_actions_adddup2(&actions_, fd, target)); }
    void chdir(const char* path) { keep(::posix_spawn_file_actions_addchdir_np(&actions_, path)); }
    void fchdir(int directory) { keep(::posix_spawn_file_actions_addfchdir_np(&actions_, directory)); }
    const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    // Only the first nonzero error number is kept; later steps still run but cannot hide it.
    void keep(int result) {
        if (status_ == 0) status_ = result;
    }
    posix_spawn_file_actions_t actions_;
    int status_;
    bool initialised_;
};

// An anonymous in-memory file holding `bytes`, positioned at its start.
Result<Descriptor> input_file(const std::string& bytes) {
    Descriptor file(::memfd_create("varkle-child-input", MFD_CLOEXEC));
    if (!file.valid()) return fail(last_os_error());
    auto written = write_all(file.get(), bytes);
    if (!written) return fail(written.error());
    // The write left the offset at the end; without rewinding, the child would read nothing.
    if (::lseek(file.get(), 0, SEEK_SET) != 0) return fail(last_os_error());
    return file;
}

}  // namespace

Result<ProcessResult> run_process(const ProcessRequest& request) {
    Descriptor input;
    if (!request.input.empty()) {
        auto written = input_file(request.input);
        if (!written) return fail(written.error());
        input = std::move(*written);
    }
    int out_pipe[2] = {-1, -1};
    int err_pipe[2] = {-1, -1};
    // Both pipes are close-on-exec, so the child keeps only the copies that dup2 places at 1 and
    // 2.
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) return fail(last_os_error());
    if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
        int saved = errno;
        close_pair(out_pipe);
        return fail(os_error(saved));
    }

    std::vector<std::string> env_strings = child_environment(request);
    std::vector<char*> argv;
    // argv points into the request's strings and envp into env_strings, which both outlive the
    // spawn call; argv[0] is the program as given.
    argv.push_back(const_cast<char*>(request.program.c_str()));
    for (const auto& a : request.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env_strings) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    int spawned = 0;
    {
        FileActions actions;
        if (input.valid()) actions.dup2(input.get(), 0);
        else actions.open(0, "/dev/null", O_RDONLY);
        actions.dup2(out_pipe[1], 1);
        actions.dup2(err_pipe[1], 2);
        if (request.directory) actions.chdir(request.directory->c_str());
        // File actions run in order, so when both a path and a descriptor are given, the child
        // ends in the descriptor's folder.
        if (request.directory_descriptor >= 0) actions.fchdir(request.directory_descriptor);
        spawned = actions.status();
        if (spawned == 0) {
            // A name without a slash is searched for on PATH; one with a slash is used as given.
            // Either call returns an error number rather than setting errno.
            spawned = request.program.find('/') == std::string::npos
                          ? ::posix_spawnp(&pid, request.program.c_str(), actions.get(), nullptr, argv.data(),
                                           envp.data())
                          : ::posix_spawn(&pid, request.program.c_str(), actions.get(), nullptr, argv.data(),
                                          envp.data());
        }
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (spawned != 0) {
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        return fail(os_error(spawned));
    }

    ProcessResult result;
    // The child is reaped even when its output could not be read; a partial output is never a success.
    auto drained = drain_pipes(out_pipe[0], err_pipe[0], result.out, result.err);
    int wait_status = 0;
    // An interrupted wait is retried; any other failure returns at once, dropping the output read.
    while (::waitpid(pid, &wait_status, 0) < 0) {
        if (errno != EINTR) return fail(last_os_error());
    }
    if (!drained.ok()) return fail(drained.error());
    // A death by signal maps to 128 plus its number, as shells report it: SIGKILL (9) gives 137.
    if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
    else if (WIFSIGNALED(wait_status)) result.status = 128 + WTERMSIG(wait_status);
    return result;
}

}  // namespace varkle::sys
