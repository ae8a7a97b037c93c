/*
 * Caches, per line, what a forward search for the next declaration ends with, so that directives
 * stacked over one declaration reuse a single scan.
 */
#include "suppressions/declaration_lines.hpp"

#include "text/whitespace.hpp"

namespace varkle::suppressions {

DeclarationLines::DeclarationLines(Language language, const text::Regex& declaration,
                                   const std::vector<std::string_view>& lines,
                                   const std::set<std::uint64_t>& skip_lines)
    : language_(language), declaration_(declaration), lines_(lines), skip_lines_(skip_lines), answers_(lines.size()) {}

Result<std::optional<Target>> DeclarationLines::after(std::uint64_t directive_line) {
    std::vector<std::uint64_t> stepped_over;
    std::optional<Target> found;
    // The scan stops at the first line that is cached, matches the pattern, or is neither blank, a
    // directive-like comment nor a skip line; running past the last line yields no target.
    for (std::uint64_t number = directive_line + 1; number <= lines_.size(); ++number) {
        Answer& answer = answers_[number - 1];
        if (answer.known) {
            found = answer.target;
            break;
        }
        std::string_view line = lines_[number - 1];
        std::string_view trimmed = text::trim_leading_unicode_whitespace(line);
        auto match = declaration_.search(trimmed);
        if (!match) return fail(match.error());
        if (*match) {
            // The column counts bytes of leading white space plus one: a line "    fn f" gives
            // column 5.
            found = Target{number, line.size() - trimmed.size() + 1};
            answer = Answer{true, found};
            break;
        }
        if (trimmed.empty() || mentions_marker(language_, trimmed) || skip_lines_.contains(number)) {
            stepped_over.push_back(number);
            continue;
        }
        // A blocking line caches "no target", so any later search reaching it stops at once.
        answer = Answer{true, std::nullopt};
        break;
    }
    // A search that reaches any line stepped over here ends where this one did.
    for (std::uint64_t number : stepped_over) answers_[number - 1] = Answer{true, found};
    return found;
}

}  // namespace varkle::suppressions
