// The inheritance collectors (port conformance, refused bequest, parallel inheritance) over the collectors'
// source model of real trees, beside the build of that model (which parses every file). The model is built once,
// outside the timing of the collectors. Trees: every crate directory of the Rust corpus
// (/usr/share/cargo/registry or VARKLE_RUST_CORPUS), each crate its own model as in a scan of that crate;
// Django (VARKLE_PYTHON_CORPUS) and the rxjs TypeScript sources (VARKLE_TYPESCRIPT_CORPUS), as
// scripts/rust-corpus and scripts/portable-corpus install them. A missing tree skips its benchmarks.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "collectors/contracts/contracts.hpp"
#include "collectors/model/source_model.hpp"
#include "input/working_tree.hpp"

namespace {

namespace fs = std::filesystem;
using varkle::collectors::model::SourceModel;

// Describes one corpus. The policy file is "<language>-v1.json" below policies/. With
// crate_per_directory set, each directory directly below the root is captured as its own input and
// built with the Rust model. Otherwise the root itself is one input, built with the portable model
// for `language`.
struct Corpus {
    const char* language;
    const char* variable;
    const char* default_root;
    bool crate_per_directory;
};

// inputs() and models() pick their cache by comparing addresses with these three objects. Pass the
// constants themselves: a copy of any Corpus falls through to the TypeScript cache.
const Corpus RUST{"rust", "VARKLE_RUST_CORPUS", "/usr/share/cargo/registry", true};
const Corpus PYTHON{"python", "VARKLE_PYTHON_CORPUS", "/usr/lib/python3/dist-packages/django", false};
const Corpus TYPESCRIPT{"typescript", "VARKLE_TYPESCRIPT_CORPUS",
                        "/usr/local/share/varkle-portable-corpus/typescript/node_modules/rxjs/src", false};

// The root comes from the variable when it is set, else from the default. A root that is not a
// directory gives an empty result. Crate directories are sorted so that models keep the same order
// from run to run. A directory whose capture fails is dropped without a message, so an empty
// result means either no tree or nothing captured.
std::vector<varkle::input::Input> capture(const Corpus& corpus) {
    const char* env = std::getenv(corpus.variable);
    const fs::path root = env != nullptr ? env : corpus.default_root;
    const std::string policy =
        (fs::path(VARKLE_SOURCE_DIR) / "policies" / (std::string(corpus.language) + "-v1.json")).string();
    std::vector<fs::path> directories;
    if (corpus.crate_per_directory && fs::is_directory(root)) {
        for (const auto& entry : fs::directory_iterator(root))
            if (entry.is_directory()) directories.push_back(entry.path());
        std::sort(directories.begin(), directories.end());
    } else if (fs::is_directory(root)) {
        directories.push_back(root);
    }
    std::vector<varkle::input::Input> out;
    for (const fs::path& directory : directories) {
        auto captured = varkle::input::working_tree(directory.string(), policy, varkle::policy::SelectionOptions{});
        if (captured.ok()) out.push_back(std::move(captured->input));
    }
    return out;
}

// All three statics are passed on the first call, so that call captures every corpus, whichever is
// asked for. Later calls return the cached inputs.
const std::vector<varkle::input::Input>& inputs(const Corpus& corpus) {
    static std::vector<varkle::input::Input> rust = capture(RUST);
    static std::vector<varkle::input::Input> python = capture(PYTHON);
    static std::vector<varkle::input::Input> typescript = capture(TYPESCRIPT);
    return &corpus == &RUST ? rust : &corpus == &PYTHON ? python : typescript;
}

// A model that fails is left out, so there can be fewer models than inputs.
std::vector<SourceModel> build_models(const Corpus& corpus) {
    std::vector<SourceModel> out;
    for (const varkle::input::Input& input : inputs(corpus)) {
        auto model = corpus.crate_per_directory
                         ? varkle::collectors::model::rust_source_model(input)
                         : varkle::collectors::model::portable_source_model(corpus.language, input);
        if (model.ok()) out.push_back(std::move(*model));  // a crate that does not parse is left out
    }
    return out;
}

// Cached like inputs(): the first call builds the models of all three corpora, which captures them
// first if needed.
const std::vector<SourceModel>& models(const Corpus& corpus) {
    static std::vector<SourceModel> rust = build_models(RUST);
    static std::vector<SourceModel> python = build_models(PYTHON);
    static std::vector<SourceModel> typescript = build_models(TYPESCRIPT);
    return &corpus == &RUST ? rust : &corpus == &PYTHON ? python : typescript;
}

// Each iteration rebuilds every model through build_models rather than reading the cache, so it
// times the whole build. The skip test is on inputs, so an empty model list still runs here.
void source_model(benchmark::State& state, const Corpus& corpus) {
    if (inputs(corpus).empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(build_models(corpus));
}

using Collector = varkle::collectors::common::Observations (*)(const SourceModel&);

// The cached models are fetched before the timed loop, so their one-time build, possibly the first
// for all corpora, is left out of the collector's time. The skip test is on models, so a corpus
// whose every model failed is skipped even when it has inputs.
void collect(benchmark::State& state, const Corpus& corpus, Collector collector) {
    if (models(corpus).empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    std::size_t observations = 0;
    std::size_t classes = 0;
    for (auto _ : state) {
        // Reset each iteration so that the counters report a single pass over the models, not a
        // sum over iterations.
        observations = 0;
        classes = 0;
        for (const SourceModel& model : models(corpus)) {
            auto found = collector(model);
            observations += found.size();
            classes += model.classes.size();
            benchmark::DoNotOptimize(found);
        }
    }
    // Set after the loop from the last pass. "classes" is the class count summed over all models,
    // the same on every pass.
    state.counters["models"] = static_cast<double>(models(corpus).size());
    state.counters["classes"] = static_cast<double>(classes);
    state.counters["observations"] = static_cast<double>(observations);
}

using varkle::collectors::contracts::parallel_inheritance;
using varkle::collectors::contracts::port_conformance;
using varkle::collectors::contracts::refused_bequest;

// Each wrapper binds a corpus, and for collectors a collector, because BENCHMARK registers a
// function that takes only the state.
void BM_RustSourceModel(benchmark::State& state) { source_model(state, RUST); }
void BM_RustPortConformance(benchmark::State& state) { collect(state, RUST, port_conformance); }
void BM_RustRefusedBequest(benchmark::State& state) { collect(state, RUST, refused_bequest); }
void BM_RustParallelInheritance(benchmark::State& state) { collect(state, RUST, parallel_inheritance); }
void BM_PythonSourceModel(benchmark::State& state) { source_model(state, PYTHON); }
void BM_PythonPortConformance(benchmark::State& state) { collect(state, PYTHON, port_conformance); }
void BM_PythonRefusedBequest(benchmark::State& state) { collect(state, PYTHON, refused_bequest); }
void BM_PythonParallelInheritance(benchmark::State& state) { collect(state, PYTHON, parallel_inheritance); }
void BM_TypeScriptSourceModel(benchmark::State& state) { source_model(state, TYPESCRIPT); }
void BM_TypeScriptPortConformance(benchmark::State& state) { collect(state, TYPESCRIPT, port_conformance); }
void BM_TypeScriptRefusedBequest(benchmark::State& state) { collect(state, TYPESCRIPT, refused_bequest); }
void BM_TypeScriptParallelInheritance(benchmark::State& state) { collect(state, TYPESCRIPT, parallel_inheritance); }

// The model builds are reported in wall time. The collector benchmarks keep the library's default
// measure.
BENCHMARK(BM_RustSourceModel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RustPortConformance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RustRefusedBequest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RustParallelInheritance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PythonSourceModel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PythonPortConformance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PythonRefusedBequest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PythonParallelInheritance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeScriptSourceModel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypeScriptPortConformance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeScriptRefusedBequest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeScriptParallelInheritance)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
