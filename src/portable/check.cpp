/*
 * Runs the whole scan. It creates the report, derives the rule needs from the policy, and analyses
 * every file in parallel with one parser pool per worker. It then merges the analyses in input
 * order and runs the metric and pattern rules over the merged facts. Each file's function token
 * ranges index only that file's token list, so the merge shifts them by the number of tokens
 * already merged.
 */
#include "portable/check.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parallel/ordered_map.hpp"
#include "portable/cache/cached_or_analyze_source.hpp"
#include "portable/parser_pool.hpp"
#include "portable/rule_needs.hpp"
#include "portable/rules/metrics.hpp"
#include "portable/rules/patterns.hpp"

namespace varkle::portable {

namespace {

struct SourceFile {
    std::size_t index;  // in Input::files
    const std::string* path;
    std::string_view text;  // borrowed from the input
};

}  // namespace

report::Report check(const input::Input& input, const policy::Registry& registry, const TreeHook& hook) {
    report::Report report =
        report::Report::create(registry, input.policy, input.mode, input.implementations, input.history);
    report.begin_scan(input);
    rules::validate_required_rules(registry, input, report);
    const RuleNeeds needs = RuleNeeds::from_policy(input.policy, policy::language_name(registry.language));

    std::vector<SourceFile> files;
    files.reserve(input.files.size());
    // files.size() read before the push is the new element's index; for example, the third file
    // gets 2.
    for (const auto& [path, text] : input.files) files.push_back(SourceFile{files.size(), &path, text});

    std::vector<SourceAnalysis> analyses = parallel::ordered_map<SourceAnalysis>(
        files, [] { return ParserPool{}; },
        [&](ParserPool& pool, const SourceFile& file) {
            TreeSeen seen;
            // seen is called only inside cached_or_analyze_source, so the captured hook and file
            // are alive whenever it runs.
            if (hook) seen = [&hook, &file](const treesitter::Parse* parse) { hook(file.index, parse); };
            return cached_or_analyze_source(*file.path, file.text, registry, needs, pool, seen);
        });

    // Merged in file order; a file that did not parse adds its error and no facts.
    Facts facts;
    for (SourceAnalysis& analysis : analyses) {
        // Example: with a first file of 10 tokens, a second file's range [0,4) becomes [10,14) in
        // the merged list.
        const std::uint64_t first_token = facts.tokens.size();
        for (FunctionFact& function : analysis.facts.functions) {
            function.tokens.first += first_token;
            function.tokens.end += first_token;
        }
        std::move(analysis.facts.tokens.begin(), analysis.facts.tokens.end(), std::back_inserter(facts.tokens));
        std::move(analysis.facts.functions.begin(), analysis.facts.functions.end(),
                  std::back_inserter(facts.functions));
        std::move(analysis.facts.classes.begin(), analysis.facts.classes.end(), std::back_inserter(facts.classes));
        for (SourceError& error : analysis.errors) report.error_at(std::move(error.message), std::move(error.location));
    }
    // The per-file analyses are dropped before the rules run; their contents have already been
    // moved into facts and the report.
    analyses.clear();

    rules::source_metrics(facts, registry, input, report);
    rules::patterns(facts, input.policy, policy::language_name(registry.language), report);
    return report;
}

}  // namespace varkle::portable
