#include "suppressions/language.hpp"

#include <stdexcept>

namespace varkle::suppressions {

Language language_named(std::string_view name) {
    if (name == "rust") return Language::Rust;
    if (name == "python") return Language::Python;
    if (name == "typescript") return Language::TypeScript;
    throw std::logic_error("validated language");
}

std::string_view comment_marker(Language language) { return language == Language::Python ? "#" : "//"; }

bool passes_marker_test(Language language, std::string_view trimmed_line) {
    return trimmed_line.starts_with(comment_marker(language));
}

bool mentions_marker(Language language, std::string_view trimmed_line) {
    return passes_marker_test(language, trimmed_line) && trimmed_line.find(MARKER_WORD) != std::string_view::npos;
}

std::string directive_pattern(Language language) {
    std::string marker = language == Language::Python ? "\\#" : "//";
    return "^\\s*" + marker +
           "\\s*varkle:\\s*ignore\\[([a-z][a-z0-9_-]*\\.[a-z][a-z0-9_-]*)\\]\\s+--\\s+(\\S(?:.*\\S)?)\\s*$";
}

std::string declaration_pattern(Language language) {
    switch (language) {
        case Language::Rust:
            return R"(^(?:(?:pub(?:\([^)]*\))?|async|unsafe|const|extern(?:\s+"[^"]+")?)\s+)*)"
                   R"((?:fn|struct|enum|trait|type)\b)";
        case Language::Python:
            return R"(^(?:async\s+)?(?:def|class)\s+[A-Za-z_])";
        case Language::TypeScript:
            return R"(^(?:(?:export|default|declare|abstract|public|private|protected|static|readonly|async|get|)"
                   R"(set|override)\s+)*(?:(?:class|function|interface|type|enum|namespace)\s+[A-Za-z_$]|)"
                   R"((?:constructor|[A-Za-z_$][A-Za-z0-9_$]*)\s*(?:<[^>]+>)?\s*\())";
    }
    throw std::logic_error("validated language");
}

}  // namespace varkle::suppressions
