/*
 * Provides helpers that build a policy registry holding only chosen rule ids for a named language,
 * and render a parse outcome as plain strings, so each test can compare a whole outcome with one
 * equality check. `parse_one` chains them: it builds the pack, parses a map holding one file, and
 * describes the result.
 */
#pragma once
// Test helpers: a rule pack with chosen rule ids, and the outcome of a parse as short comparable lines:
// "error <path>:<line>:<column> <message>" for each error, then for each directive
// "<id> <rule> @<line>:<column> -> <target line>:<target column> span <l>:<c>-<l>:<c> [decorators <l>:<c>]
// end <end line> [nested n]".

#include <map>
#include <string>
#include <vector>

#include "policy/registry.hpp"
#include "suppressions/model.hpp"
#include "suppressions/parse.hpp"

namespace varkle::suppressions::testing {

inline policy::Registry pack(const std::string& language, const std::vector<std::string>& rule_ids) {
    policy::Registry registry;
    // Each rule gets only its id; every other field keeps its default.
    registry.language = policy::language_named(language).value();
    for (const std::string& id : rule_ids) {
        policy::Rule rule;
        rule.id = id;
        registry.rules.push_back(rule);
    }
    return registry;
}

inline std::string at(const report::Location& location) {
    return location.path + ":" + std::to_string(location.line) + ":" + std::to_string(location.column);
}

inline std::string span_text(const DeclarationSpan& span) {
    std::string text = std::to_string(span.start_line) + ":" + std::to_string(span.start_column) + "-" +
                       std::to_string(span.end_line) + ":" + std::to_string(span.end_column);
    // A zero decorators line means the span has none, and the text is left out. For example, span
    // {3,1,5,2} with decorators at 2:1 renders as "3:1-5:2 decorators 2:1".
    if (span.decorators_line != 0) {
        text += " decorators " + std::to_string(span.decorators_line) + ":" + std::to_string(span.decorators_column);
    }
    return text;
}

inline std::vector<std::string> describe(const ParsedSuppressions& parsed) {
    std::vector<std::string> lines;
    for (const SuppressionError& error : parsed.errors) {
        lines.push_back("error " + at(error.location) + " " + error.message);
    }
    for (const ParsedSuppression& directive : parsed.directives) {
        const report::Suppression& s = directive.suppression;
        std::string line = s.suppression_id + " " + s.rule_id + " @" + std::to_string(s.directive_location.line) + ":" +
                           std::to_string(s.directive_location.column) + " -> " +
                           std::to_string(s.target_location.line) + ":" + std::to_string(s.target_location.column) +
                           " span " + span_text(directive.declaration) + " end " + std::to_string(s.target_end_line);
        // Only the count of nested spans appears, not their positions.
        if (!directive.nested.empty()) line += " nested " + std::to_string(directive.nested.size());
        lines.push_back(line);
    }
    return lines;
}

inline std::vector<std::string> parse_one(const std::string& language, const std::string& path,
                                          const std::string& text, const std::vector<std::string>& rule_ids) {
    return describe(parse({{path, text}}, pack(language, rule_ids)));
}

}  // namespace varkle::suppressions::testing
