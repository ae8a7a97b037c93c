// Lexing and parsing throughput of the Rust front end over a corpus of real crates.
// The corpus is /usr/share/cargo/registry (scripts/rust-corpus installs it), or the directory named by the
// environment variable VARKLE_RUST_CORPUS. Throughput is reported as bytes per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rust/lexer.hpp"
#include "rust/parser.hpp"

namespace {

namespace fs = std::filesystem;

// The texts are read once, on the first call, and kept for the life of the process. A missing root
// gives an empty list, which each benchmark turns into a skip.
const std::vector<std::string>& corpus() {
    static const std::vector<std::string> texts = [] {
        const char* env = std::getenv("VARKLE_RUST_CORPUS");
        const fs::path root = env != nullptr ? env : "/usr/share/cargo/registry";
        std::vector<fs::path> paths;
        if (fs::is_directory(root)) {
            // Subdirectories that cannot be opened are passed over instead of throwing, and only
            // regular files ending in .rs are kept.
            for (const auto& e : fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied))
                if (e.is_regular_file() && e.path().extension() == ".rs") paths.push_back(e.path());
        }
        // Directory iteration order is unspecified, so sorting the paths keeps the files in the
        // same order from run to run.
        std::sort(paths.begin(), paths.end());
        std::vector<std::string> out;
        for (const fs::path& p : paths) {
            std::ifstream in(p, std::ios::binary);
            std::stringstream buffer;
            buffer << in.rdbuf();
            out.push_back(buffer.str());
        }
        return out;
    }();
    return texts;
}

// Summed again on each call; the benchmarks call it only after their timing loops.
std::int64_t corpus_bytes() {
    std::int64_t total = 0;
    for (const std::string& t : corpus()) total += static_cast<std::int64_t>(t.size());
    return total;
}

void BM_RustLex(benchmark::State& state) {
    if (corpus().empty()) {
        state.SkipWithError("no Rust corpus: run scripts/rust-corpus or set VARKLE_RUST_CORPUS");
        return;
    }
    std::uint64_t tokens = 0;
    for (auto _ : state) {
        // The count carries across iterations, and passing it to DoNotOptimize keeps the lexing
        // from being dropped as unused work.
        for (const std::string& text : corpus()) tokens += varkle::rust::count_tokens(text);
        benchmark::DoNotOptimize(tokens);
    }
    // Each iteration lexes the whole corpus once, so 3 iterations over a 10 MB corpus give 30 MB
    // divided by the elapsed time.
    state.SetBytesProcessed(state.iterations() * corpus_bytes());
    state.counters["files"] = static_cast<double>(corpus().size());
}

// The scan parses in place (the captured text outlives the trees); parse_file copies the text first.
varkle::rust::ParseResult parse_in_place(std::string_view text) { return varkle::rust::parse_file_in_place(text); }

// The parse entry point is a template argument, so parse_file and parse_in_place run through the
// same loop and are registered under two names below.
template <varkle::rust::ParseResult (*parse)(std::string_view)>
void BM_RustParse(benchmark::State& state) {
    if (corpus().empty()) {
        state.SkipWithError("no Rust corpus: run scripts/rust-corpus or set VARKLE_RUST_CORPUS");
        return;
    }
    std::int64_t refused = 0;
    for (auto _ : state) {
        for (const std::string& text : corpus()) {
            const varkle::rust::ParseResult result = parse(text);
            if (!result.ok()) ++refused;
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetBytesProcessed(state.iterations() * corpus_bytes());
    state.counters["files"] = static_cast<double>(corpus().size());
    // Refusals accumulate over every pass, so dividing by the iterations gives refusals per pass:
    // 5 iterations with 2 refused files each give 10, reported as 2.
    state.counters["refused"] = static_cast<double>(refused) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_RustLex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RustParse<varkle::rust::parse_file>)->Name("BM_RustParse")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RustParse<parse_in_place>)->Name("BM_RustParseInPlace")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
