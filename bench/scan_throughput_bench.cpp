// Throughput of the whole Rust scan (parsing, module tree, declarations, callables, metrics and rules) over a
// corpus of real crates, beside a bare parse of the same files. Each crate directory of the corpus is captured
// once, outside the timing, as a working tree with the reference policy of the source tree (or the policy
// file named by VARKLE_POLICY). The corpus is
// /usr/share/cargo/registry (scripts/rust-corpus installs it), or the directory named by the environment
// variable VARKLE_RUST_CORPUS. Throughput is reported as bytes of Rust source per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "collectors/model/source_model.hpp"
#include "input/working_tree.hpp"
#include "rust/parser.hpp"
#include "main/scanners.hpp"
#include "patterns/check.hpp"
#include "scan/check.hpp"

namespace {

namespace fs = std::filesystem;

const std::vector<varkle::input::CapturedInput>& crates() {
    static const std::vector<varkle::input::CapturedInput> captured = [] {
        const char* env = std::getenv("VARKLE_RUST_CORPUS");
        const fs::path root = env != nullptr ? env : "/usr/share/cargo/registry";
        const char* policy_env = std::getenv("VARKLE_POLICY");
        const std::string policy =
            policy_env != nullptr ? policy_env
                               : (fs::path(VARKLE_SOURCE_DIR) / "policies/rust-v1.json").string();
        std::vector<fs::path> directories;
        if (fs::is_directory(root)) {
            for (const auto& entry : fs::directory_iterator(root))
                if (entry.is_directory()) directories.push_back(entry.path());
        }
        std::sort(directories.begin(), directories.end());
        std::vector<varkle::input::CapturedInput> out;
        for (const fs::path& directory : directories) {
            auto input = varkle::input::working_tree(directory.string(), policy, varkle::policy::SelectionOptions{});
            if (input.ok()) out.push_back(std::move(*input));
        }
        return out;
    }();
    return captured;
}

std::int64_t corpus_bytes() {
    std::int64_t total = 0;
    for (const auto& crate : crates())
        for (const auto& [path, text] : crate.input.files) total += static_cast<std::int64_t>(text.size());
    return total;
}

bool skip_without_corpus(benchmark::State& state) {
    if (!crates().empty()) return false;
    state.SkipWithError("no Rust corpus: run scripts/rust-corpus or set VARKLE_RUST_CORPUS");
    return true;
}

void BM_RustScan(benchmark::State& state) {
    if (skip_without_corpus(state)) return;
    std::int64_t measurements = 0;
    for (auto _ : state) {
        for (const auto& crate : crates()) {
            varkle::report::Report report = varkle::cli::scan_rust(crate.input, crate.registry);
            measurements += static_cast<std::int64_t>(report.measurements.size());
            benchmark::DoNotOptimize(report);
        }
    }
    state.SetBytesProcessed(state.iterations() * corpus_bytes());
    state.counters["crates"] = static_cast<double>(crates().size());
    state.counters["measurements"] = static_cast<double>(measurements) / static_cast<double>(state.iterations());
}

// The pattern rules alone, over the source model of each crate built once outside the timing: the part of the
// scan that reads facts rather than trees (the similarity join among them).
void BM_RustPatterns(benchmark::State& state) {
    if (skip_without_corpus(state)) return;
    struct Model {
        varkle::scan::SourceModel model;
        varkle::report::Report report;
        const varkle::policy::Policy* policy;
    };
    static std::vector<Model> models = [] {
        std::vector<Model> out;
        for (const auto& crate : crates()) {
            Model built{{}, {}, &crate.input.policy};
            built.report = varkle::scan::check(crate.input, crate.registry, built.model);
            if (built.model.complete) out.push_back(std::move(built));
        }
        return out;
    }();
    for (auto _ : state) {
        for (const Model& built : models) {
            state.PauseTiming();
            varkle::report::Report report = built.report;
            state.ResumeTiming();
            varkle::patterns::check(built.model.facts, *built.policy, report);
            benchmark::DoNotOptimize(report);
            state.PauseTiming();
            report = {};
            state.ResumeTiming();
        }
    }
    state.counters["crates"] = static_cast<double>(models.size());
}

void BM_RustParseOnly(benchmark::State& state) {
    if (skip_without_corpus(state)) return;
    for (auto _ : state) {
        for (const auto& crate : crates()) {
            for (const auto& [path, text] : crate.input.files) {
                const varkle::rust::ParseResult result = varkle::rust::parse_file_in_place(text);
                benchmark::DoNotOptimize(result);
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * corpus_bytes());
    state.counters["crates"] = static_cast<double>(crates().size());
}

// The collectors' source model of every crate, built as the evidence step builds it (parse, classes, functions
// and code-only text), to read beside the bare parse.
void BM_RustCollectorModel(benchmark::State& state) {
    if (skip_without_corpus(state)) return;
    std::int64_t failures = 0;
    for (auto _ : state) {
        for (const auto& crate : crates()) {
            auto model = varkle::collectors::model::rust_source_model(crate.input);
            if (!model.ok()) ++failures;
            benchmark::DoNotOptimize(model);
        }
    }
    state.SetBytesProcessed(state.iterations() * corpus_bytes());
    state.counters["crates"] = static_cast<double>(crates().size());
    state.counters["failed_models"] = static_cast<double>(failures) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_RustParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RustCollectorModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RustScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RustPatterns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
