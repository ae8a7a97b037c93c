#include "scan/parse.hpp"

#include "metrics/metrics.hpp"
#include "rust/lexer.hpp"
#include "rust/parser.hpp"

namespace varkle::scan {

Parsed parse_sources(const input::Input& input, report::Report& report) {
    Parsed parsed;
    for (const auto& [path, text] : input.files) {
        rust::ParseResult result = rust::parse_file(text);
        if (!result.ok()) {
            const rust::ParseError& error = result.error();
            report.error_at("parse error in " + path + ": " + error.message,
                            report::Location{path, error.position.line, std::uint64_t{error.position.column} + 1});
            continue;
        }
        metrics::add(metrics::Counter::SyntaxTokens, rust::count_tokens(text));
        parsed.emplace(path, result.file());
    }
    return parsed;
}

}  // namespace varkle::scan
