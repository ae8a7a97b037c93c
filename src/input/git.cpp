#include "input/git.hpp"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "sys/paths.hpp"

namespace varkle::input {
namespace {

// Git reads a relative location variable from the folder it starts in, which is the scanned root or the top of the
// work tree, not the check's own folder that the user named it from. Each one set relative is passed joined to that
// folder as written, so that Git follows the same names, links and ".." included, from the same place. The index is
// the repository's (`GitRepository`): the questions asked without one read no index.
Result<void> pass_locations_absolute(std::map<std::string, std::string>& environment) {
    std::optional<Result<std::string>> here;
    for (const char* variable : kGitLocationVariables) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0' || *value == '/' || environment.count(variable)) continue;
        if (!here) here = sys::current_directory();
        if (!*here) return fail(here->error());
        environment[variable] = **here + "/" + value;
    }
    return {};
}

}  // namespace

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
    // The object store stays as inherited: it is part of what was found.
    if (directory.repository) {
        request.environment["GIT_DIR"] = directory.repository->git_directory;
        request.environment["GIT_WORK_TREE"] = directory.repository->work_tree;
        if (directory.repository->index_file) request.environment["GIT_INDEX_FILE"] = *directory.repository->index_file;
    }
    auto located = pass_locations_absolute(request.environment);
    if (!located) return fail(located.error());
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
