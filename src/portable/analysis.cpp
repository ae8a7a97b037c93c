/*
 * Parses one file, then walks its tree for facts. A parse error, or an extraction refusal at a
 * definition nested past the limit, becomes the file's only error and leaves facts and stats
 * empty. Functions nested too deeply to be compared become errors placed beside the facts and do
 * not stop the analysis. On success the seen callback runs after extraction while the parse is
 * still alive; on a refusal it does not run.
 */
#include "portable/analysis.hpp"

#include "portable/extract/extract_facts.hpp"
#include "portable/extract/nodes.hpp"
#include "portable/parse_source.hpp"
#include "report/table/values.hpp"
#include "treesitter/nesting.hpp"

namespace varkle::portable {

SourceAnalysis analyze_source(const std::string& path, std::string_view text, const policy::Registry& registry,
                              const RuleNeeds& needs, ParserPool& pool, const TreeSeen& seen) {
    Parsed parsed = parse_source(path, text, registry, pool);
    SourceAnalysis analysis;
    if (parsed.error) {
        analysis.errors.push_back(std::move(*parsed.error));
        // The callback still gets what the parser gave, a tree with errors or null, so a hook can
        // read the failed parse without parsing the file again.
        if (seen) seen(parsed.parse ? &*parsed.parse : nullptr);
        return analysis;
    }
    extract::Extracted extracted = extract::extract_facts(*parsed.parse->tree, path, text, registry, needs);
    if (extracted.refusal) {
        // Refused like a syntax error, at the first function or class past the limit.
        analysis.errors.push_back(SourceError{"parse error in " + path + ": " + std::string(extracted.refusal->reason),
                                              extract::location(path, extracted.refusal->node)});
        return analysis;
    }
    for (report::Location& at : extracted.nested_too_deeply) {
        std::string message =
            std::string(treesitter::kFunctionsNestedTooDeeply) + " at " + report::table::location_text(at);
        analysis.errors.push_back(SourceError{std::move(message), std::move(at)});
    }
    analysis.facts = std::move(extracted.facts);
    analysis.stats = extracted.stats;
    if (seen) seen(&*parsed.parse);
    return analysis;
}

}  // namespace varkle::portable
