#pragma once
// For one file: the declaration line a directive on a given line points at. Stacked directives share the
// lines they step over, so every line is examined at most once however many directives stand above it.

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "suppressions/language.hpp"
#include "sys/result.hpp"
#include "text/regex.hpp"

namespace varkle::suppressions {

struct Target {
    std::uint64_t line;
    std::uint64_t column;  // bytes of leading white space + 1
};

class DeclarationLines {
public:
    // Every argument must outlive this object.
    DeclarationLines(Language language, const text::Regex& declaration, const std::vector<std::string_view>& lines,
                     const std::set<std::uint64_t>& skip_lines);

    // The first line after `directive_line` that the declaration pattern matches, stepping over blank lines,
    // further directive lines and attribute or decorator lines; anything else stops the search. Fails with the
    // pattern library's message when the pattern cannot be matched on a line.
    Result<std::optional<Target>> after(std::uint64_t directive_line);

private:
    struct Answer {
        bool known = false;
        std::optional<Target> target;  // what a search that reaches this line finds
    };

    Language language_;
    const text::Regex& declaration_;
    const std::vector<std::string_view>& lines_;
    const std::set<std::uint64_t>& skip_lines_;
    std::vector<Answer> answers_;  // by line - 1
};

}  // namespace varkle::suppressions
