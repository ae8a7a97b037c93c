#include "scan/parse.hpp"

#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "metrics/metrics.hpp"
#include "parallel/ordered_map.hpp"
#include "rust/lexer.hpp"
#include "rust/parser.hpp"
#include "scan/references.hpp"

namespace varkle::scan {

namespace {

struct Source {
    const std::string* path;
    const std::string* text;
};

struct Outcome {
    std::optional<rust::ParseError> error;
    ParsedFile file;
    std::uint64_t tokens = 0;
};

}  // namespace

Parsed parse_sources(const input::Input& input, report::Report& report, const TreeHook& hook) {
    std::vector<Source> sources;
    sources.reserve(input.files.size());
    for (const auto& [path, text] : input.files) sources.push_back(Source{&path, &text});

    // Files are independent: lex and parse them on every core, then record the outcomes in path order so that
    // the report and the metrics do not depend on the number of threads.
    const bool counting = metrics::enabled();
    const std::uint64_t memory_limit = rust::tree_memory_limit();
    // A parse error, a file whose module references fail, or an error recorded before parsing ends the scan before
    // any file's facts are read: once one is seen, the files still to come are not extracted. Which files that
    // spares depends on timing; the report does not.
    std::atomic<bool> scan_ends(report.has_errors());
    std::vector<Outcome> outcomes = parallel::ordered_map<Outcome>(
        sources, [] { return 0; },
        [&input, &sources, &hook, &scan_ends, counting, memory_limit](int, const Source& source) {
            Outcome outcome;
            const std::size_t index = static_cast<std::size_t>(&source - sources.data());
            // The tree is read a part at a time, each part gone when the next is parsed: the outline, the
            // references and the facts are taken as they come, and the facts dropped if the file turns out to
            // have none.
            OutlineReader outliner(*source.path, input.files);
            FileFactsReader facts(*source.path, *source.text);
            bool extracting = true;
            outcome.error = rust::parse_file_in_parts(*source.text, memory_limit, [&](const rust::File& part) {
                if (hook) hook.part(index, part);
                outliner.read(part);
                extracting = extracting && !scan_ends.load(std::memory_order_relaxed);
                if (extracting) facts.read(part, outliner);
                outliner.release_items();
            });
            if (hook) hook.end(index, outcome.error);
            if (outcome.error) {
                scan_ends.store(true, std::memory_order_relaxed);
                return outcome;
            }
            outcome.file.outline = outliner.take();
            FileReferences& found = outcome.file.references;
            if (auto done = references(outcome.file.outline, 0, found.named); !done.ok()) {
                found.failure = done.error();
                scan_ends.store(true, std::memory_order_relaxed);
            } else if (extracting) {
                outcome.file.facts = facts.take();
            }
            if (counting) outcome.tokens = rust::count_tokens(*source.text);
            return outcome;
        });

    Parsed parsed;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::string& path = *sources[i].path;
        if (outcomes[i].error) {
            const rust::ParseError& error = *outcomes[i].error;
            report.error_at("parse error in " + path + ": " + error.message,
                            report::Location{path, error.position.line, std::uint64_t{error.position.column} + 1});
            continue;
        }
        if (counting) metrics::add(metrics::Counter::SyntaxTokens, outcomes[i].tokens);
        parsed.emplace_hint(parsed.end(), path, std::move(outcomes[i].file));
    }
    return parsed;
}

}  // namespace varkle::scan
