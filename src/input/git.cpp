#include "input/git.hpp"

namespace varkle::input {

Result<sys::ProcessResult> start_git(const std::string& directory, const std::vector<std::string>& arguments,
                                     std::string_view input) {
    sys::ProcessRequest request;
    request.program = "git";
    request.arguments.reserve(arguments.size() + 3);
    request.arguments.push_back("--no-replace-objects");
    // A repository's configured file-system monitor is a command of its own; reading the index must not run it.
    request.arguments.push_back("-c");
    request.arguments.push_back("core.fsmonitor=false");
    request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
    request.directory = directory;
    request.input = input;
    return sys::run_process(request);
}

Result<std::string> git(const std::string& directory, const std::vector<std::string>& arguments,
                        std::string_view input) {
    auto run = start_git(directory, arguments, input);
    if (!run) return fail("cannot run Git: " + run.error());
    if (run->status != 0) return fail("Git " + (arguments.empty() ? std::string() : arguments.front()) + " failed");
    return std::move(run->out);
}

}  // namespace varkle::input
