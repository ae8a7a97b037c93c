// The time of every built-in collector rule of the three packs beside a bare parse of the same tree, printed as
// ratios. Each rule goes through the collectors' dispatch (`BuiltInCollectors::collect_with`), as evidence
// application calls it, so any collector that the dispatch reaches is timed. The source model is built once per
// tree, as a run builds it, and timed on its own; a rule's time is the best of a few runs, so it leaves out the
// model that its first run may build. The bare parse is one parser on one thread, file after file, the way the
// collectors themselves run.
//
// Trees: Django and the TypeScript sources of rxjs (scripts/portable-corpus installs both, or the directories
// named by VARKLE_PYTHON_CORPUS and VARKLE_TYPESCRIPT_CORPUS), and a few crates of the Rust corpus
// (below /usr/share/cargo/registry, or below VARKLE_RUST_CORPUS), timed together. Each is captured as a working tree
// with the pack's reference policy; a tree outside a Git work tree has no history, so its history rules show their
// error. A missing tree is skipped with a line saying so. VARKLE_COLLECTOR_TREE times that one directory alone,
// with the policy named by VARKLE_COLLECTOR_POLICY (a file of policies/; rust-v1.json when unset). Times are
// wall times unless VARKLE_BENCH_CPU is set (see `Clock`).
//
//     build-bench/collector_times_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bare_parse.hpp"
#include "collectors/built_in_collectors.hpp"
#include "evidence/validate.hpp"
#include "input/working_tree.hpp"
#include "rust/parser.hpp"

namespace {

namespace fs = std::filesystem;
// Wall time; with VARKLE_BENCH_CPU set, the CPU time of the whole process instead, which other work on a busy
// machine does not inflate (pin the bench to one core so that it is the time of that core).
struct Clock {
    using time_point = double;  // seconds
    static time_point now() {
        static const bool cpu = std::getenv("VARKLE_BENCH_CPU") != nullptr;
        if (!cpu) return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        timespec spent{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
        return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) * 1e-9;
    }
};

constexpr int RUNS = 3;

struct Tree {
    const char* label;
    const char* variable;  // names a directory in place of `default_root`
    const char* default_root;
    std::vector<const char*> parts;  // directories below the root captured one by one; none: the root itself
    const char* policy;
};

const std::vector<Tree> TREES = {
    {"django", "VARKLE_PYTHON_CORPUS", "/usr/lib/python3/dist-packages/django", {}, "python-v1.json"},
    {"rxjs",
     "VARKLE_TYPESCRIPT_CORPUS",
     "/usr/local/share/varkle-portable-corpus/typescript/node_modules/rxjs/src",
     {},
     "typescript-v1.json"},
    {"rust crates",
     "VARKLE_RUST_CORPUS",
     "/usr/share/cargo/registry",
     {"clap-4.0.32", "hyper-0.14.19", "regex-syntax-0.6.27", "serde-1.0.152", "syn-1.0.107", "tokio-1.24.2"},
     "rust-v1.json"},
};

double seconds_since(Clock::time_point start) { return Clock::now() - start; }

std::vector<fs::path> roots(const Tree& tree) {
    const char* env = std::getenv(tree.variable);
    const fs::path root = env != nullptr ? env : tree.default_root;
    std::vector<fs::path> found;
    for (const char* part : tree.parts) found.push_back(root / part);
    if (tree.parts.empty()) found.push_back(root);
    std::erase_if(found, [](const fs::path& root) { return !fs::is_directory(root); });
    return found;
}

// One parser, one thread; a file that does not parse still costs its attempt.
double bare_parse_seconds(const varkle::input::CapturedInput& captured) {
    const Clock::time_point start = Clock::now();
    if (captured.registry.language == varkle::policy::Language::Rust) {
        for (const auto& [path, text] : captured.input.files) {
            varkle::rust::ParseResult parsed = varkle::rust::parse_file(text);
            benchmark::DoNotOptimize(parsed);
        }
        return seconds_since(start);
    }
    bare_portable_parse(captured);
    return seconds_since(start);
}

struct RuleTime {
    std::string suffix;  // the rule id after the language
    double seconds = 0;
    std::size_t observations = 0;
    std::optional<std::string> error;
};

struct TreeTimes {
    std::size_t files = 0;
    std::size_t bytes = 0;
    double parse = 0;
    double model = 0;
    std::vector<RuleTime> rules;  // in pack order
};

void add_capture(const varkle::input::CapturedInput& captured, TreeTimes& times) {
    times.files += captured.input.files.size();
    for (const auto& [path, text] : captured.input.files) times.bytes += text.size();
    double parse = bare_parse_seconds(captured);
    for (int run = 1; run < RUNS; ++run) parse = std::min(parse, bare_parse_seconds(captured));
    times.parse += parse;

    double model = 0;
    varkle::collectors::BuiltInCollectors collectors(
        captured.input, [&model](const varkle::policy::Rule& rule, const varkle::input::Input& input) {
            const Clock::time_point start = Clock::now();
            auto built = varkle::collectors::model::source_model(rule, input);
            model = seconds_since(start);
            return built;
        });
    std::size_t index = 0;
    for (const varkle::policy::Rule& rule : captured.registry.rules) {
        if (!varkle::evidence::collector_rule(rule)) continue;
        if (index == times.rules.size()) times.rules.push_back({rule.id.substr(rule.id.find('.') + 1), 0, 0, {}});
        RuleTime& entry = times.rules[index++];
        std::optional<double> best;
        for (int run = 0; run < RUNS; ++run) {
            std::size_t observations = 0;
            const Clock::time_point start = Clock::now();
            auto collected = collectors.collect_with(rule, [&](varkle::evidence::Observation) { ++observations; });
            const double seconds = seconds_since(start);  // the first run also builds the model
            if (!collected.ok()) {
                entry.error = collected.error();
                break;
            }
            best = best ? std::min(*best, seconds) : seconds;
            if (run == 0) entry.observations += observations;
        }
        if (best) entry.seconds += *best;
    }
    times.model += model;
}

void print(const Tree& tree, const TreeTimes& times) {
    std::printf("\n%s: %zu files, %.1f MB; bare parse %.1f ms; source model %.1f ms (%.2fx parse, all threads)\n",
                tree.label, times.files, static_cast<double>(times.bytes) / 1e6, times.parse * 1e3, times.model * 1e3,
                times.model / times.parse);
    std::printf("  %-28s %12s %10s %10s\n", "rule", "observations", "ms", "x parse");
    for (const RuleTime& rule : times.rules) {
        if (rule.error) {
            std::printf("  %-28s error: %s\n", rule.suffix.c_str(), rule.error->c_str());
        } else {
            std::printf("  %-28s %12zu %10.2f %10.3f\n", rule.suffix.c_str(), rule.observations, rule.seconds * 1e3,
                        rule.seconds / times.parse);
        }
    }
}

}  // namespace

int main() {
    std::vector<Tree> trees = TREES;
    if (const char* only = std::getenv("VARKLE_COLLECTOR_TREE"); only != nullptr) {
        const char* policy = std::getenv("VARKLE_COLLECTOR_POLICY");
        trees = {{only, "VARKLE_COLLECTOR_TREE", only, {}, policy != nullptr ? policy : "rust-v1.json"}};
    }
    for (const Tree& tree : trees) {
        const std::string policy = (fs::path(VARKLE_SOURCE_DIR) / "policies" / tree.policy).string();
        TreeTimes times;
        bool captured_any = false;
        for (const fs::path& root : roots(tree)) {
            auto captured = varkle::input::working_tree(root.string(), policy, varkle::policy::SelectionOptions{});
            if (!captured.ok()) {
                std::fprintf(stderr, "%s: %s\n", root.c_str(), captured.error().c_str());
                continue;
            }
            add_capture(*captured, times);
            captured_any = true;
        }
        if (!captured_any) {
            std::printf("\n%s: no tree (set %s)\n", tree.label, tree.variable);
            continue;
        }
        print(tree, times);
    }
    return 0;
}
