/*
 * Test helpers that start the built varkle binary, directly or under /bin/sh, through
 * sys::run_process and return its exit status and both output streams, plus a self-deleting
 * temporary directory, a Git initializer and small file readers. A process that cannot be started
 * throws std::runtime_error; a nonzero exit of varkle is returned for the test to check.
 */
#include "support/cli.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace varkle::testing {

CliRun run_varkle(const std::vector<std::string>& args, const CliOptions& options) {
    sys::ProcessRequest request;
    request.program = VARKLE_BINARY;
    request.arguments = args;
    request.directory = options.directory;
    request.environment = options.environment;
    // VARKLE_METRICS_FILE is listed for unsetting unless the caller sets it, so a value inherited
    // from the test runner does not reach varkle.
    if (!options.environment.count("VARKLE_METRICS_FILE")) request.unset_environment.push_back("VARKLE_METRICS_FILE");
    auto result = sys::run_process(request);
    if (!result.ok()) throw std::runtime_error("cannot start varkle: " + result.error());
    return CliRun{result->status, result->out, result->err};
}

CliRun run_varkle_in_shell(const std::string& script, const std::vector<std::string>& args) {
    sys::ProcessRequest request;
    request.program = "/bin/sh";
    // The word after the script becomes $0 inside it, so the script reaches varkle as "$0" and the
    // remaining arguments as "$@".
    request.arguments = {"-c", script, VARKLE_BINARY};
    request.arguments.insert(request.arguments.end(), args.begin(), args.end());
    request.unset_environment.push_back("VARKLE_METRICS_FILE");
    auto result = sys::run_process(request);
    if (!result.ok()) throw std::runtime_error("cannot start the shell: " + result.error());
    return CliRun{result->status, result->out, result->err};
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varkle-test-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so after success pattern names the created
    // directory.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Gives the owner full access to the top directory first, so a test that took those
    // permissions away still has its directory removed; errors are ignored so the destructor does
    // not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path full = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out << bytes;
    return full.string();
}

void init_git_work_tree(const std::string& directory) {
    sys::ProcessRequest request;
    request.program = "git";
    request.arguments = {"init", "-q", directory};
    request.environment = {{"GIT_CONFIG_NOSYSTEM", "1"}, {"GIT_CONFIG_GLOBAL", "/dev/null"}};
    request.unset_environment = {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE"};
    auto result = sys::run_process(request);
    // A failure to start and a nonzero git exit both throw, with the start error or git's stderr.
    if (!result.ok() || result->status != 0)
        throw std::runtime_error("git init failed: " + (result.ok() ? result->err : result.error()));
}

std::set<std::string> folder_names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string source_path(const std::string& relative) { return std::string(VARKLE_SOURCE_DIR) + "/" + relative; }

}  // namespace varkle::testing
