#include "input/git.hpp"

namespace varkle::input {

Result<sys::ProcessResult> start_git(const std::string& directory, const std::vector<std::string>& arguments) {
    sys::ProcessRequest request;
    request.program = "git";
    request.arguments.reserve(arguments.size() + 1);
    request.arguments.push_back("--no-replace-objects");
    request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
    request.directory = directory;
    return sys::run_process(request);
}

Result<std::string> git(const std::string& directory, const std::vector<std::string>& arguments) {
    auto run = start_git(directory, arguments);
    if (!run) return fail("cannot run Git: " + run.error());
    if (run->status != 0) return fail("Git " + (arguments.empty() ? std::string() : arguments.front()) + " failed");
    return std::move(run->out);
}

}  // namespace varkle::input
