// The Python and TypeScript scan over real trees beside a bare parse of the same files, on the same number of
// threads, so that the cost of the analysis over the parse can be read as a ratio. The bare parse maps the files
// over the same pool with one parser per unit of work, as the scan does; the scan is the whole `check` step with
// the reference policy (whose duplicate-function rule makes the extraction gather body tokens, so the facts
// cache is not used), and again with only the five size metrics enabled, once with an empty facts cache before
// every iteration (cold: parse, extract and store every file) and once with the cache filled (warm: every file
// read back from it). The cache lives in a fresh directory for the run (VARKLE_CACHE_DIR is set to it). With the
// reference policy the benchmark also times the similarity join of the duplicate-function rule on its own, over
// the same merged facts and with the same thresholds and overlap test, and prints its share of the whole check
// ("join_share_%").
//
// The whole `check` command as the program runs it (capture, scan, built-in collectors, suppressions, finishing and
// the table on standard output and its errors on standard error, both sent to /dev/null here) is timed in CPU seconds
// on one core, paired in every iteration with a bare parse of the same files (one parser per grammar, file after file):
// "check_over_parse" is the one over the other, with the reference policy and, warm, with duplicate functions off and
// every file's facts in the cache.
//
// Trees: Django from Debian and the TypeScript sources of rxjs from npm (scripts/portable-corpus installs
// both), or the directories named by VARKLE_PYTHON_CORPUS and VARKLE_TYPESCRIPT_CORPUS. A missing tree skips
// its benchmarks. The argument of each benchmark is the thread count.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bare_parse.hpp"
#include "collectors/model/source_model.hpp"
#include "input/working_tree.hpp"
#include "main/check_run.hpp"
#include "parallel/ordered_map.hpp"
#include "portable/analysis.hpp"
#include "portable/check.hpp"
#include "portable/parser_pool.hpp"
#include "portable/rule_needs.hpp"
#include "portable/rules/duplicates.hpp"
#include "similarity/join.hpp"
#include "similarity/token_numbering.hpp"
#include "support/numbered_lists.hpp"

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
                return parsed.tree ? ts_node_child_count(parsed.tree->root()) : 0;
            });
        benchmark::DoNotOptimize(nodes);
    }
    state.SetBytesProcessed(state.iterations() * tree_bytes(*input));
    state.counters["files"] = static_cast<double>(files.size());
}

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds of one similarity join of the duplicate-function rule over the tree's merged facts, the mean of a few
// runs; 0 when the rule is not enabled.
double join_seconds(const varkle::input::CapturedInput& captured) {
    const auto& policy = captured.input.policy;
    const std::string language(varkle::policy::language_name(captured.registry.language));
    const std::string rule = language + ".duplicate_functions";
    if (!policy.enabled(rule)) return 0;
    const varkle::portable::RuleNeeds needs = varkle::portable::RuleNeeds::from_policy(policy, language);
    std::vector<File> files;
    for (const auto& [path, text] : captured.input.files) files.push_back(File{&path, &text});
    std::vector<varkle::portable::SourceAnalysis> analyses =
        varkle::parallel::ordered_map<varkle::portable::SourceAnalysis>(
            files, [] { return varkle::portable::ParserPool{}; },
            [&](varkle::portable::ParserPool& pool, const File& file) {
                return varkle::portable::analyze_source(*file.path, *file.text, captured.registry, needs, pool);
            });
    std::vector<varkle::portable::FunctionFact> functions;
    std::vector<varkle::similarity::TokenList> texts;
    for (auto& analysis : analyses) {
        for (auto& function : analysis.facts.functions) {
            const auto tokens = analysis.facts.tokens_of(function);
            texts.emplace_back(tokens.begin(), tokens.end());
            functions.push_back(std::move(function));
        }
    }
    const std::vector<varkle::similarity::TokenIds> lists = varkle::similarity::numbered_lists(texts);

    constexpr int runs = 3;
    const Clock::time_point start = Clock::now();
    for (int run = 0; run < runs; ++run) {
        auto pairs = varkle::similarity::exact_jaccard_pairs(
            lists, policy.parameter(rule, "minimum_tokens"), policy.parameter(rule, "minimum_similarity_basis_points"),
            policy.limits.maximum_pairs, [&functions](std::uint64_t left, std::uint64_t right) {
                return varkle::portable::rules::overlapping_functions(functions[left], functions[right]);
            });
        benchmark::DoNotOptimize(pairs);
    }
    return seconds_since(start) / runs;
}

double cpu_seconds() {
    timespec spent{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) * 1e-9;
}

// CPU seconds of one bare parse of every file, file after file with one parser per grammar.
double bare_parse_cpu_seconds(const varkle::input::CapturedInput& captured) {
    const double start = cpu_seconds();
    bare_portable_parse(captured);
    return cpu_seconds() - start;
}

// A standard stream goes to /dev/null while this lives.
class Quiet {
public:
    explicit Quiet(int stream) : stream_(stream), saved_(::dup(stream)) {
        std::fflush(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, stream_);
        ::close(null);
    }
    ~Quiet() {
        std::fflush(nullptr);
        ::dup2(saved_, stream_);
        ::close(saved_);
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    int stream_;
    int saved_;
};

fs::path& cache_directory();

// The reference policy, or a copy of it in the cache directory with duplicate functions off.
std::string policy_path(const Tree& tree, bool duplicates) {
    const fs::path reference = fs::path(VARKLE_SOURCE_DIR) / "policies" / tree.policy;
    if (duplicates) return reference.string();
    std::ifstream in(reference);
    std::stringstream text;
    text << in.rdbuf();
    std::string policy = text.str();
    const std::string rule = std::string("\"") + tree.label + ".duplicate_functions\": {\"version\": 1, \"mode\": \"";
    const std::size_t at = policy.find(rule + "report\"");
    if (at == std::string::npos) return reference.string();
    policy.replace(at, rule.size() + 7, rule + "off\"");
    const fs::path copy = cache_directory() / (std::string(tree.label) + "-without-duplicates.json");
    std::ofstream(copy) << policy;
    return copy.string();
}

// The whole check on one core, each iteration paired with a bare parse; with `duplicates` off the facts cache is
// filled first, so every file is a hit.
void whole_check(benchmark::State& state, const Tree& tree, bool duplicates) {
    const auto& input = captured(tree);
    if (!input) {
        state.SkipWithError("no corpus: run scripts/portable-corpus or set the corpus variable");
        return;
    }
    const char* env = std::getenv(tree.variable);
    varkle::cli::CheckOptions options;
    options.source = env != nullptr ? env : tree.default_root;
    options.policy_path = policy_path(tree, duplicates);
    varkle::parallel::set_thread_limit(1);
    fs::remove_all(cache_directory() / "portable-facts-v1");
    auto check = [&options] {
        const Quiet output(STDOUT_FILENO);
        const Quiet errors(STDERR_FILENO);
        return varkle::cli::check(options);
    };
    if (!duplicates) (void)check();
    double parse = 0;
    double whole = 0;
    for (auto _ : state) {
        parse += bare_parse_cpu_seconds(*input);
        const double start = cpu_seconds();
        auto status = check();
        whole += cpu_seconds() - start;
        if (!status.ok()) {
            state.SkipWithError(status.error().c_str());
            return;
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["parse_cpu_s"] = parse / iterations;
    state.counters["check_cpu_s"] = whole / iterations;
    state.counters["check_over_parse"] = whole / parse;
}

fs::path& cache_directory() {
    static fs::path directory;
    return directory;
}

enum class Cache { Unused, Cold, Warm };

// The reference policy, or (`metric_rules_only`) the same with only the five size metrics enabled.
void full_check(benchmark::State& state, const Tree& tree, bool metric_rules_only, Cache cache = Cache::Unused) {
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
            active.push_back(std::string(varkle::policy::language_name(adjusted->registry.language)) + "." + suffix);
        }
    }
    const auto& input = metric_rules_only ? adjusted : captured_input;
    varkle::parallel::set_thread_limit(static_cast<std::size_t>(state.range(0)));
    std::int64_t measurements = 0;
    double check_seconds = 0;
    const fs::path entries = cache_directory() / "portable-facts-v1";
    fs::remove_all(entries);
    if (cache == Cache::Warm) varkle::portable::check(input->input, input->registry);
    for (auto _ : state) {
        if (cache == Cache::Cold) {
            state.PauseTiming();
            fs::remove_all(entries);
            state.ResumeTiming();
        }
        const Clock::time_point start = Clock::now();
        varkle::report::Report report = varkle::portable::check(input->input, input->registry);
        check_seconds += seconds_since(start);
        measurements = static_cast<std::int64_t>(report.measurements.size());
        benchmark::DoNotOptimize(report);
    }
    state.SetBytesProcessed(state.iterations() * tree_bytes(*input));
    state.counters["files"] = static_cast<double>(input->input.files.size());
    state.counters["measurements"] = static_cast<double>(measurements);
    if (!metric_rules_only && state.iterations() > 0) {
        const double join = join_seconds(*input);
        state.counters["join_ms"] = join * 1000;
        state.counters["join_share_%"] = 100 * join / (check_seconds / static_cast<double>(state.iterations()));
    }
}

// The collectors' source model of the tree (parse, classes, functions, fields and code-only text of every
// file, on the same pool), to read beside the bare parse.
void source_model(benchmark::State& state, const Tree& tree) {
    const auto& input = captured(tree);
    if (!input) {
        state.SkipWithError("no corpus: run scripts/portable-corpus or set the corpus variable");
        return;
    }
    varkle::parallel::set_thread_limit(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto model = varkle::collectors::model::portable_source_model(tree.label, input->input);
        if (!model.ok()) {
            state.SkipWithError(model.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(model);
    }
    state.SetBytesProcessed(state.iterations() * tree_bytes(*input));
}

void BM_PythonWholeCheck(benchmark::State& state) { whole_check(state, PYTHON, true); }
void BM_PythonWholeCheckWithoutDuplicatesWarm(benchmark::State& state) { whole_check(state, PYTHON, false); }
void BM_TypeScriptWholeCheck(benchmark::State& state) { whole_check(state, TYPESCRIPT, true); }
void BM_TypeScriptWholeCheckWithoutDuplicatesWarm(benchmark::State& state) { whole_check(state, TYPESCRIPT, false); }
void BM_PythonParseOnly(benchmark::State& state) { parse_only(state, PYTHON); }
void BM_PythonSourceModel(benchmark::State& state) { source_model(state, PYTHON); }
void BM_TypeScriptSourceModel(benchmark::State& state) { source_model(state, TYPESCRIPT); }
void BM_PythonCheck(benchmark::State& state) { full_check(state, PYTHON, false); }
void BM_PythonCheckMetricRulesCold(benchmark::State& state) { full_check(state, PYTHON, true, Cache::Cold); }
void BM_PythonCheckMetricRulesWarm(benchmark::State& state) { full_check(state, PYTHON, true, Cache::Warm); }
void BM_TypeScriptParseOnly(benchmark::State& state) { parse_only(state, TYPESCRIPT); }
void BM_TypeScriptCheck(benchmark::State& state) { full_check(state, TYPESCRIPT, false); }
void BM_TypeScriptCheckMetricRulesCold(benchmark::State& state) {
    full_check(state, TYPESCRIPT, true, Cache::Cold);
}
void BM_TypeScriptCheckMetricRulesWarm(benchmark::State& state) {
    full_check(state, TYPESCRIPT, true, Cache::Warm);
}

BENCHMARK(BM_PythonWholeCheck)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PythonWholeCheckWithoutDuplicatesWarm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypeScriptWholeCheck)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypeScriptWholeCheckWithoutDuplicatesWarm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PythonParseOnly)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PythonSourceModel)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PythonCheck)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PythonCheckMetricRulesCold)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PythonCheckMetricRulesWarm)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypeScriptParseOnly)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypeScriptSourceModel)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypeScriptCheck)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypeScriptCheckMetricRulesCold)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypeScriptCheckMetricRulesWarm)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    std::string directory = (fs::temp_directory_path() / "varkle-bench-cache-XXXXXX").string();
    if (::mkdtemp(directory.data()) == nullptr) return 1;
    cache_directory() = directory;
    ::setenv("VARKLE_CACHE_DIR", directory.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(directory);
    return 0;
}
