#include "suppressions/language.hpp"

namespace varkle::suppressions {

bool passes_marker_test(Language language, std::string_view trimmed_line) {
    return trimmed_line.starts_with(policy::language_row(language).comment_marker);
}

bool mentions_marker(Language language, std::string_view trimmed_line) {
    return passes_marker_test(language, trimmed_line) && trimmed_line.find(MARKER_WORD) != std::string_view::npos;
}

std::string directive_pattern(Language language) {
    // "#" escaped: it stays literal even under an option that lets it open a pattern comment.
    std::string marker;
    for (char c : policy::language_row(language).comment_marker) {
        if (c == '#') marker += '\\';
        marker += c;
    }
    return "^\\s*" + marker +
           "\\s*varkle:\\s*ignore\\[([a-z][a-z0-9_-]*\\.[a-z][a-z0-9_-]*)\\]\\s+--\\s+(\\S(?:.*\\S)?)\\s*$";
}

}  // namespace varkle::suppressions
