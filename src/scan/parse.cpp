#include "scan/parse.hpp"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "metrics/metrics.hpp"
#include "parallel/ordered_map.hpp"
#include "rust/lexer.hpp"
#include "rust/parser.hpp"

namespace varkle::scan {

namespace {

struct Source {
    const std::string* path;
    const std::string* text;
};

struct Outcome {
    std::optional<rust::ParseResult> result;
    FileOutline outline;
    std::uint64_t tokens = 0;
};

}  // namespace

Parsed parse_sources(const input::Input& input, report::Report& report) {
    std::vector<Source> sources;
    sources.reserve(input.files.size());
    for (const auto& [path, text] : input.files) sources.push_back(Source{&path, &text});

    // Files are independent: lex and parse them on every core, then record the outcomes in path order so that
    // the report and the metrics do not depend on the number of threads.
    const bool counting = metrics::enabled();
    const std::uint64_t memory_limit = rust::tree_memory_limit();
    std::vector<Outcome> outcomes = parallel::ordered_map<Outcome>(
        sources, [] { return 0; },
        [&input, counting, memory_limit](int, const Source& source) {
            Outcome outcome;
            outcome.result.emplace(rust::parse_file_in_place(*source.text, memory_limit));
            if (!outcome.result->ok()) return outcome;
            outcome.outline = outline(*outcome.result->file(), *source.path, input.files);
            if (counting) outcome.tokens = rust::count_tokens(*source.text);
            return outcome;
        });

    Parsed parsed;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::string& path = *sources[i].path;
        rust::ParseResult& result = *outcomes[i].result;
        if (!result.ok()) {
            const rust::ParseError& error = result.error();
            report.error_at("parse error in " + path + ": " + error.message,
                            report::Location{path, error.position.line, std::uint64_t{error.position.column} + 1});
            continue;
        }
        if (counting) metrics::add(metrics::Counter::SyntaxTokens, outcomes[i].tokens);
        parsed.emplace_hint(parsed.end(), path, ParsedFile{result.file(), std::move(outcomes[i].outline)});
    }
    return parsed;
}

}  // namespace varkle::scan
