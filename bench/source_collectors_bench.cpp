// Each source collector (navigation chains, foreign accesses, dependency contract, primitive slots) over real
// trees, beside a bare single-threaded parse of the same files, so that its cost can be read as a multiple of
// the parse. The collectors run on one thread over a source model built once, outside the timing, as the
// evidence step builds it.
//
// Trees: every crate of the Rust corpus (/usr/share/cargo/registry, or VARKLE_RUST_CORPUS), Django
// (/usr/lib/python3/dist-packages/django, or VARKLE_PYTHON_CORPUS) and the rxjs TypeScript sources (or
// VARKLE_TYPESCRIPT_CORPUS), each captured as a working tree with its reference policy. A missing tree skips its
// benchmarks; a collector error fails them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "collectors/model/source_model.hpp"
#include "collectors/source/source.hpp"
#include "input/working_tree.hpp"
#include "portable/parser_pool.hpp"
#include "rust/parser.hpp"

namespace {

namespace fs = std::filesystem;
namespace source = varkle::collectors::source;

// The trees and models lists run in parallel: models[i] is built from trees[i]. Bytes counts only
// the files of trees that got a model, so every rate is over the files the collectors read.
struct Corpus {
    std::vector<varkle::input::CapturedInput> trees;
    std::vector<varkle::collectors::model::SourceModel> models;
    std::string language;
    std::int64_t bytes = 0;
};

fs::path root_of(const char* variable, const char* fallback) {
    const char* env = std::getenv(variable);
    return env != nullptr ? env : fallback;
}

// Roots are taken by value so they can be sorted into a fixed order. The policy file is chosen by
// language, so python reads policies/python-v1.json under the source directory. A root whose
// capture or model fails is dropped without a message.
Corpus capture(std::vector<fs::path> roots, const std::string& language) {
    Corpus corpus;
    corpus.language = language;
    const std::string policy = (fs::path(VARKLE_SOURCE_DIR) / "policies" / (language + "-v1.json")).string();
    std::sort(roots.begin(), roots.end());
    for (const fs::path& root : roots) {
        auto input = varkle::input::working_tree(root.string(), policy, varkle::policy::SelectionOptions{});
        if (!input.ok()) continue;
        varkle::policy::Rule rule;
        // The model is built for a rule whose id is the language with .navigation_chains appended,
        // such as rust.navigation_chains.
        rule.id = language + ".navigation_chains";
        auto model = varkle::collectors::model::source_model(rule, input->input);
        if (!model.ok()) continue;  // a crate whose files do not all parse has no model, as in a check
        for (const auto& [path, text] : input->input.files) corpus.bytes += static_cast<std::int64_t>(text.size());
        corpus.trees.push_back(std::move(*input));
        corpus.models.push_back(std::move(*model));
    }
    return corpus;
}

// Each immediate subdirectory of the root is captured as a tree of its own. The static is filled
// on the first call, before any timing loop starts.
const Corpus& rust() {
    static const Corpus corpus = [] {
        std::vector<fs::path> crates;
        const fs::path root = root_of("VARKLE_RUST_CORPUS", "/usr/share/cargo/registry");
        if (fs::is_directory(root))
            for (const auto& entry : fs::directory_iterator(root))
                if (entry.is_directory()) crates.push_back(entry.path());
        return capture(crates, "rust");
    }();
    return corpus;
}

// Both statics are filled on the first call whatever language is asked for, so asking for python
// also captures the TypeScript tree. Any language other than python gets the TypeScript corpus.
const Corpus& portable(const std::string& language) {
    static const Corpus python =
        capture({root_of("VARKLE_PYTHON_CORPUS", "/usr/lib/python3/dist-packages/django")}, "python");
    static const Corpus typescript = capture(
        {root_of("VARKLE_TYPESCRIPT_CORPUS", "/usr/local/share/varkle-portable-corpus/typescript/node_modules/rxjs/src")},
        "typescript");
    return language == "python" ? python : typescript;
}

const Corpus& corpus_of(const std::string& language) { return language == "rust" ? rust() : portable(language); }

bool skip_without(benchmark::State& state, const Corpus& corpus) {
    if (!corpus.trees.empty()) return false;
    state.SkipWithError("no corpus: run scripts/rust-corpus or scripts/portable-corpus, or set the corpus variable");
    return true;
}

// A fresh ParserPool is made for each tree inside the timed loop, so whatever the pool sets up is
// timed too. Rust files go straight to parse_file. For the other languages, a file for which the
// pool yields no parser is passed over, though its bytes still count in the rate.
void parse_only(benchmark::State& state, const std::string& language) {
    const Corpus& corpus = corpus_of(language);
    if (skip_without(state, corpus)) return;
    for (auto _ : state) {
        for (const auto& tree : corpus.trees) {
            varkle::portable::ParserPool pool;
            for (const auto& [path, text] : tree.input.files) {
                if (language == "rust") {
                    benchmark::DoNotOptimize(varkle::rust::parse_file(text));
                    continue;
                }
                auto parser = pool.parser(path, tree.registry);
                if (parser.ok()) benchmark::DoNotOptimize((*parser)->parse(text));
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * corpus.bytes);
    state.counters["trees"] = static_cast<double>(corpus.trees.size());
}

using Collector = std::function<varkle::Result<std::size_t>(const varkle::policy::Rule&,
                                                            const varkle::collectors::model::SourceModel&,
                                                            const varkle::input::Input&)>;

// Reduces a list of observations to its size and passes an error through unchanged.
varkle::Result<std::size_t> counted(const varkle::Result<source::Observations>& found) {
    if (!found.ok()) return varkle::fail(found.error());
    return found->size();
}

void collect(benchmark::State& state, const std::string& language, const std::string& suffix,
             const Collector& collector) {
    const Corpus& corpus = corpus_of(language);
    if (skip_without(state, corpus)) return;
    varkle::policy::Rule rule;
    rule.id = language + "." + suffix;
    std::size_t observations = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter shows the observations of one pass over the corpus
        // rather than a sum over iterations.
        observations = 0;
        for (std::size_t i = 0; i < corpus.trees.size(); ++i) {
            auto found = collector(rule, corpus.models[i], corpus.trees[i].input);
            // The first collector error marks the benchmark as failed with that message and stops
            // it.
            if (!found.ok()) {
                state.SkipWithError(found.error().c_str());
                return;
            }
            observations += *found;
        }
    }
    state.SetBytesProcessed(state.iterations() * corpus.bytes);
    state.counters["observations"] = static_cast<double>(observations);
}

// Uses the visiting form of the navigation collector, counting each observation as it is handed
// over instead of gathering them into a list.
const Collector NAVIGATION = [](const auto&, const auto& model, const auto& input) -> varkle::Result<std::size_t> {
    std::size_t seen = 0;
    auto visited = source::visit_navigation_chains(model, input, [&](varkle::evidence::Observation o) {
        benchmark::DoNotOptimize(o);
        ++seen;
    });
    if (!visited.ok()) return varkle::fail(visited.error());
    return seen;
};
const Collector FOREIGN = [](const auto&, const auto& model, const auto& input) {
    return counted(source::foreign_accesses(model, input));
};
const Collector CONTRACT = [](const auto& rule, const auto& model, const auto& input) {
    return counted(source::dependency_contract(rule, model, input));
};
// primitive_slots returns its collection directly rather than a Result, so this collector never
// reports an error.
const Collector SLOTS = [](const auto& rule, const auto& model, const auto&) -> varkle::Result<std::size_t> {
    return source::primitive_slots(rule, model).size();
};

// Registers five benchmarks for a language, named like rust/parse or python/foreign_accesses. The
// lambdas copy language, suffix and collector because they run after this function has returned.
void register_language(const std::string& language) {
    const auto name = [&](const std::string& what) { return language + "/" + what; };
    benchmark::RegisterBenchmark(name("parse").c_str(), [=](benchmark::State& s) { parse_only(s, language); })
        ->Unit(benchmark::kMillisecond);
    const std::vector<std::pair<std::string, Collector>> collectors = {{"navigation_chains", NAVIGATION},
                                                                       {"foreign_accesses", FOREIGN},
                                                                       {"dependency_contract", CONTRACT},
                                                                       {"primitive_slots", SLOTS}};
    for (const auto& [suffix, collector] : collectors)
        benchmark::RegisterBenchmark(name(suffix).c_str(),
                                     [=](benchmark::State& s) { collect(s, language, suffix, collector); })
            ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    // Registering the three languages gives fifteen benchmarks before the library reads its
    // command-line flags.
    for (const char* language : {"rust", "python", "typescript"}) register_language(language);
    benchmark::Initialize(&argc, argv);
    // An argument the library does not recognise ends the program with status 1 before any
    // benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
