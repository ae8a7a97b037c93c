// The Python and TypeScript scan over real trees beside a bare parse of the same files, on the same number of
// threads, so that the cost of the analysis over the parse can be read as a ratio. The bare parse maps the files
// over the same pool with one parser per unit of work, as the scan does; the scan is the whole `check` step with
// the reference policy (whose duplicate-function rule makes the extraction gather body tokens), and again with
// only the five size metrics enabled.
//
// Trees: Django from Debian and the TypeScript sources of rxjs from npm (scripts/portable-corpus installs
// both), or the directories named by VARKLE_PYTHON_CORPUS and VARKLE_TYPESCRIPT_CORPUS. A missing tree skips
// its benchmarks. The argument of each benchmark is the thread count.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "input/working_tree.hpp"
#include "parallel/ordered_map.hpp"
#include "portable/check.hpp"
#include "portable/parser_pool.hpp"

namespace {

namespace fs = std::filesystem;

struct Tree {
    const char* label;
    const char* variable;
    const char* default_root;
    const char* policy;
};

const Tree PYTHON{"python", "VARKLE_PYTHON_CORPUS", "/usr/lib/python3/dist-packages/django", "python-v1.json"};
const Tree TYPESCRIPT{"typescript", "VARKLE_TYPESCRIPT_CORPUS",
                      "/usr/local/share/varkle-portable-corpus/typescript/node_modules/rxjs/src",
                      "typescript-v1.json"};

const std::optional<varkle::input::CapturedInput>& captured(const Tree& tree) {
    static std::optional<varkle::input::CapturedInput> python;
    static std::optional<varkle::input::CapturedInput> typescript;
    static bool python_done = false;
    static bool typescript_done = false;
    auto& slot = &tree == &PYTHON ? python : typescript;
    bool& done = &tree == &PYTHON ? python_done : typescript_done;
    if (!done) {
        done = true;
        const char* env = std::getenv(tree.variable);
        const fs::path root = env != nullptr ? env : tree.default_root;
        const std::string policy = (fs::path(VARKLE_SOURCE_DIR) / "policies" / tree.policy).string();
        if (fs::is_directory(root)) {
            auto input = varkle::input::working_tree(root.string(), policy, varkle::policy::SelectionOptions{});
            if (input.ok()) {
                slot = std::move(*input);
            } else {
                std::fprintf(stderr, "%s: %s\n", tree.label, input.error().c_str());
            }
        }
    }
    return slot;
}

std::int64_t tree_bytes(const varkle::input::CapturedInput& input) {
    std::int64_t total = 0;
    for (const auto& [path, text] : input.input.files) total += static_cast<std::int64_t>(text.size());
    return total;
}

struct File {
    const std::string* path;
    const std::string* text;
};

void parse_only(benchmark::State& state, const Tree& tree) {
    const auto& input = captured(tree);
    if (!input) {
        state.SkipWithError("no corpus: run scripts/portable-corpus or set the corpus variable");
        return;
    }
    std::vector<File> files;
    for (const auto& [path, text] : input->input.files) files.push_back(File{&path, &text});
    varkle::parallel::set_thread_limit(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::uint64_t> nodes = varkle::parallel::ordered_map<std::uint64_t>(
            files, [] { return varkle::portable::ParserPool{}; },
            [&](varkle::portable::ParserPool& pool, const File& file) -> std::uint64_t {
                auto parser = pool.parser(*file.path, input->registry);
                if (!parser.ok()) return 0;
                auto parsed = (*parser)->parse(*file.text);
                return parsed ? ts_node_child_count(parsed->root()) : 0;
            });
        benchmark::DoNotOptimize(nodes);
    }
    state.SetBytesProcessed(state.iterations() * tree_bytes(*input));
    state.counters["files"] = static_cast<double>(files.size());
}

// The reference policy, or (`metric_rules_only`) the same with only the five size metrics enabled.
void full_check(benchmark::State& state, const Tree& tree, bool metric_rules_only) {
    const auto& captured_input = captured(tree);
    if (!captured_input) {
        state.SkipWithError("no corpus: run scripts/portable-corpus or set the corpus variable");
        return;
    }
    std::optional<varkle::input::CapturedInput> adjusted;
    if (metric_rules_only) {
        adjusted = *captured_input;
        auto& active = adjusted->input.policy.resolved.active_rule_ids;
        active.clear();
        for (const char* suffix : {"class_fields", "class_method_lines", "class_methods", "function_arguments",
                                   "function_lines"}) {
            active.push_back(adjusted->registry.language + "." + suffix);
        }
    }
    const auto& input = metric_rules_only ? adjusted : captured_input;
    varkle::parallel::set_thread_limit(static_cast<std::size_t>(state.range(0)));
    std::int64_t measurements = 0;
    for (auto _ : state) {
        varkle::report::Report report = varkle::portable::check(input->input, input->registry);
        measurements = static_cast<std::int64_t>(report.measurements.size());
        benchmark::DoNotOptimize(report);
    }
    state.SetBytesProcessed(state.iterations() * tree_bytes(*input));
    state.counters["files"] = static_cast<double>(input->input.files.size());
    state.counters["measurements"] = static_cast<double>(measurements);
}

void BM_PythonParseOnly(benchmark::State& state) { parse_only(state, PYTHON); }
void BM_PythonCheck(benchmark::State& state) { full_check(state, PYTHON, false); }
void BM_PythonCheckMetricRules(benchmark::State& state) { full_check(state, PYTHON, true); }
void BM_TypeScriptParseOnly(benchmark::State& state) { parse_only(state, TYPESCRIPT); }
void BM_TypeScriptCheck(benchmark::State& state) { full_check(state, TYPESCRIPT, false); }
void BM_TypeScriptCheckMetricRules(benchmark::State& state) { full_check(state, TYPESCRIPT, true); }

BENCHMARK(BM_PythonParseOnly)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PythonCheck)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PythonCheckMetricRules)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypeScriptParseOnly)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypeScriptCheck)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypeScriptCheckMetricRules)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
