// How the Rust scan and the report's finishing grow with the number of duplicate pairs: 1, 2, 4 and 8 copies of
// one findings-heavy crate, each copy a crate of its own, under the reference policy with an unlimited pair
// budget. Read the time per reported pair across the rows: it should stay flat (no smells x implementations x
// findings term). The crate is lock_api from /usr/share/cargo/registry, or the directory named by
// VARKLE_SCALE_CRATE.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include <unistd.h>

#include "input/working_tree.hpp"
#include "main/scanners.hpp"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A temporary tree with `copies` copies of the crate and the reference policy without a pair budget.
struct CopiesTree {
    fs::path root;
    fs::path policy;

    explicit CopiesTree(int copies) {
        const char* env = std::getenv("VARKLE_SCALE_CRATE");
        const fs::path crate = env != nullptr ? env : "/usr/share/cargo/registry/lock_api-0.4.9";
        root = fs::temp_directory_path() / ("varkle-scale-" + std::to_string(::getpid()) + "-" + std::to_string(copies));
        fs::remove_all(root);
        fs::create_directories(root / "tree");
        for (int copy = 0; copy < copies; ++copy)
            fs::copy(crate, root / "tree" / ("copy" + std::to_string(copy)), fs::copy_options::recursive);
        std::string text = read_file(fs::path(VARKLE_SOURCE_DIR) / "policies/rust-v1.json");
        text = std::regex_replace(text, std::regex(R"("maximum_pairs": *[0-9]+)"),
                                  "\"maximum_pairs\": " + std::to_string(std::numeric_limits<std::uint64_t>::max()));
        policy = root / "policy.json";
        std::ofstream(policy, std::ios::binary) << text;
    }
    ~CopiesTree() { fs::remove_all(root); }
};

void BM_CopiesScanAndFinish(benchmark::State& state) {
    const CopiesTree tree(static_cast<int>(state.range(0)));
    auto input = varkle::input::working_tree((tree.root / "tree").string(), tree.policy.string(),
                                             varkle::policy::SelectionOptions{});
    if (!input.ok()) {
        state.SkipWithError(("cannot capture the copies: " + input.error()).c_str());
        return;
    }
    std::map<std::string, std::int64_t> per_rule;
    std::int64_t findings = 0;
    for (auto _ : state) {
        varkle::report::Report report = varkle::cli::scan_rust(input->input, input->registry);
        report.finish();
        findings = static_cast<std::int64_t>(report.findings.size());
        per_rule.clear();
        for (const auto& finding : report.findings) ++per_rule[finding.rule_id.str()];
        benchmark::DoNotOptimize(report);
    }
    const double pairs = static_cast<double>(per_rule["rust.duplicate_functions"]);
    state.counters["findings"] = static_cast<double>(findings);
    state.counters["pairs"] = pairs;
    if (pairs > 0) state.counters["per_pair"] = benchmark::Counter(pairs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_CopiesScanAndFinish)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
