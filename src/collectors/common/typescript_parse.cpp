// Local stand-in, to be replaced by forwarding to the shared TypeScript compatibility module.

#include "collectors/common/typescript_parse.hpp"

#include <optional>
#include <stdexcept>
#include <string>

#include "text/regex.hpp"
#include "text/whitespace.hpp"

namespace varkle::collectors::common {
namespace {

// The literal's repetition is possessive: its two branches never overlap and a quote must follow, so giving
// back is useless, and a long literal then needs no backtracking memory.
const text::Regex& import_type_argument() {
    static const text::Regex pattern(R"(<\s*typeof\s+import\s*\(\s*)"
                                     R"((?:"(?:\\.|[^"\\\r\n])*+"|'(?:\\.|[^'\\\r\n])*+'))"
                                     R"(\s*\)\s*>)",
                                     "valid import type argument expression");
    return pattern;
}

// Same byte length, line breaks in place, each range turned into "<T" and spaces up to ">".
std::optional<std::string> compatibility_source(std::string_view text) {
    std::vector<ByteRange> ranges = import_type_argument_ranges(text);
    if (ranges.empty()) return std::nullopt;
    std::string copy(text);
    for (const ByteRange& range : ranges) {
        for (std::size_t i = range.start; i < range.end; ++i)
            if (copy[i] != '\n' && copy[i] != '\r') copy[i] = ' ';
        copy[range.start] = '<';
        copy[range.end - 1] = '>';
        for (std::size_t i = range.start + 1; i + 1 < range.end; ++i)
            if (copy[i] != '\n' && copy[i] != '\r') {
                copy[i] = 'T';
                break;
            }
    }
    return copy;
}

}  // namespace

std::vector<ByteRange> import_type_argument_ranges(std::string_view text) {
    std::vector<ByteRange> ranges;
    auto searched = import_type_argument().for_each_match(text, [&](const text::RegexMatch& match) {
        std::string_view rest = text::trim_leading_unicode_whitespace(text.substr(match.end()));
        if (!rest.empty() && rest.front() == '(') ranges.push_back({match.start(), match.end()});
    });
    // Every repetition in the pattern is linear in the text, so no search limit is within reach.
    if (!searched.ok()) throw std::logic_error("import type argument search cannot fail: " + searched.error());
    return ranges;
}

Result<treesitter::Tree> parse_typescript(treesitter::Parser& parser, std::string_view text, std::string_view path) {
    auto first = parser.parse(text);
    if (!first) return fail("parser cancelled for " + std::string(path));
    if (!ts_node_has_error(first->root())) return std::move(*first);
    auto compatible = compatibility_source(text);
    if (!compatible) return std::move(*first);
    auto second = parser.parse(*compatible);
    if (!second) return fail("parser cancelled for " + std::string(path));
    return std::move(*second);
}

}  // namespace varkle::collectors::common
