// The staged capture beside the directory capture of the same generated Git repository (the argument is its number
// of Python files, a hundred to a folder, all committed and staged), timed in the same iteration, so that the cost
// of reading the files as blobs from Git can be read as a ratio ("staged/path"). Both read the policy, every file
// and the history of the same commit. Git runs without global or system configuration.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "input/staged.hpp"
#include "input/working_tree.hpp"
#include "sys/process.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

fs::path& work_directory() {
    static fs::path directory;
    return directory;
}

void run_git(const fs::path& repository, const std::vector<std::string>& arguments) {
    varkle::sys::ProcessRequest request;
    request.program = "git";
    request.arguments = arguments;
    request.directory = repository.string();
    auto run = varkle::sys::run_process(request);
    if (!run.ok() || run->status != 0) {
        std::fprintf(stderr, "git %s failed: %s\n", arguments.front().c_str(),
                     run.ok() ? run->err.c_str() : run.error().c_str());
        std::exit(1);
    }
}

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The repository of `files` Python files, made once per count.
const fs::path& repository(int files) {
    static std::map<int, fs::path> made;
    auto found = made.find(files);
    if (found != made.end()) return found->second;
    const fs::path root = work_directory() / ("files-" + std::to_string(files));
    for (int i = 0; i < files; ++i) {
        const std::string n = std::to_string(i);
        const std::string text = "def handle_" + n + "(request, limit):\n" +
                                 "    if request is None:\n        return limit\n" + "    return request.value + " + n +
                                 "\n";
        write(root / ("package_" + std::to_string(i / 100)) / ("module_" + n + ".py"), text);
    }
    fs::copy_file(fs::path(VARKLE_SOURCE_DIR) / "policies/python-v1.json", root / "policy.json");
    run_git(root, {"init", "-q", "-b", "main"});
    run_git(root, {"config", "user.name", "Bench"});
    run_git(root, {"config", "user.email", "bench@example.com"});
    run_git(root, {"config", "commit.gpgsign", "false"});
    // No packing in the background: the blobs stay loose, as freshly staged ones are, and nothing races the removal.
    run_git(root, {"config", "gc.auto", "0"});
    run_git(root, {"add", "-A"});
    run_git(root, {"commit", "-q", "-m", "generated"});
    return made.emplace(files, root).first->second;
}

void BM_StagedOverPath(benchmark::State& state) {
    const fs::path& root = repository(static_cast<int>(state.range(0)));
    const std::string policy = (root / "policy.json").string();
    // The staged capture finds the repository from the current directory.
    fs::current_path(root);
    double path_seconds = 0;
    double staged_seconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        auto tree = varkle::input::working_tree(root.string(), policy, varkle::policy::SelectionOptions{});
        path_seconds += seconds_since(start);
        start = Clock::now();
        auto staged = varkle::input::staged("policy.json", std::nullopt, varkle::policy::SelectionOptions{});
        staged_seconds += seconds_since(start);
        if (!tree.ok() || !staged.ok()) {
            state.SkipWithError((tree.ok() ? staged.error() : tree.error()).c_str());
            return;
        }
        if (tree->input.files != staged->captured.input.files) {
            state.SkipWithError("the two captures differ");
            return;
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["path_ms"] = 1000 * path_seconds / iterations;
    state.counters["staged_ms"] = 1000 * staged_seconds / iterations;
    state.counters["staged/path"] = staged_seconds / path_seconds;
}

BENCHMARK(BM_StagedOverPath)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    std::string directory = (fs::temp_directory_path() / "varkle-bench-staged-XXXXXX").string();
    if (::mkdtemp(directory.data()) == nullptr) return 1;
    work_directory() = directory;
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    ::setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
    for (const char* name : {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_OBJECT_DIRECTORY"}) ::unsetenv(name);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(directory);
    return 0;
}
