#include "input/git.hpp"

namespace varkle::input {

Result<sys::ProcessResult> start_git(const GitDirectory& directory, const std::vector<std::string>& arguments,
                                     std::string_view input) {
    sys::ProcessRequest request;
    request.program = "git";
    request.arguments.reserve(arguments.size() + 3);
    request.arguments.push_back("--no-replace-objects");
    // A repository's configured file-system monitor is a command of its own; reading the index must not run it.
    request.arguments.push_back("-c");
    request.arguments.push_back("core.fsmonitor=false");
    request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
    // An object missing from a partial clone must fail at once, never be fetched from the promisor remote: a
    // check may not reach the network or wait for credentials. Git that knows GIT_NO_LAZY_FETCH starts no fetch;
    // older Git does, but an empty GIT_ALLOW_PROTOCOL refuses it every transport before it connects or prompts.
    request.environment = {{"GIT_NO_LAZY_FETCH", "1"}, {"GIT_ALLOW_PROTOCOL", ""}};
    // The index (GIT_INDEX_FILE, a commit's temporary one) and the object store stay as inherited: they are part
    // of what was found, and Git resolves a relative index path against the top of the work tree, where it runs.
    if (directory.repository) {
        request.environment["GIT_DIR"] = directory.repository->git_directory;
        request.environment["GIT_WORK_TREE"] = directory.repository->work_tree;
    }
    if (directory.descriptor >= 0) request.directory_descriptor = directory.descriptor;
    else request.directory = directory.path;
    request.input = input;
    return sys::run_process(request);
}

Result<std::string> git(const GitDirectory& directory, const std::vector<std::string>& arguments,
                        std::string_view input) {
    auto run = start_git(directory, arguments, input);
    if (!run) return fail("cannot run Git: " + run.error());
    if (run->status != 0) return fail("Git " + (arguments.empty() ? std::string() : arguments.front()) + " failed");
    return std::move(run->out);
}

}  // namespace varkle::input
