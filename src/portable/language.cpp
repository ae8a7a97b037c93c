#include "portable/language.hpp"

#include <array>

namespace varkle::portable {

namespace {

const std::array<AnalysisRow, 2>& rows() {
    static const std::array<AnalysisRow, 2> table = {
        AnalysisRow{policy::Language::Python, Syntax::Python, {"class_definition"}, {"function_definition", "lambda"}, "",
                    "assignment", "attribute", {"self", "cls"}},
        AnalysisRow{policy::Language::TypeScript,
                    Syntax::TypeScript,
                    {"class", "class_declaration", "abstract_class_declaration"},
                    {"arrow_function", "function_declaration", "function_expression", "generator_function",
                     "generator_function_declaration"},
                    "method_definition",
                    "assignment_expression",
                    "member_expression",
                    {"this"}},
    };
    return table;
}

// The text after the last point of the last path component; a name whose only point is its first
// character has none.
std::string_view extension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t point = name.rfind('.');
    if (point == std::string_view::npos || point == 0) return {};
    return name.substr(point + 1);
}

}  // namespace

const AnalysisRow* analysis_row(policy::Language language) {
    for (const AnalysisRow& row : rows()) {
        if (row.language == language) return &row;
    }
    return nullptr;
}

Result<treesitter::Grammar> language(const std::string& path, const policy::Registry& registry) {
    const AnalysisRow* row = analysis_row(registry.language);
    if (row == nullptr) return fail("unsupported portable language: " + std::string(policy::language_name(registry.language)));
    if (row->syntax == Syntax::Python) return treesitter::Grammar::Python;
    return extension(path) == "tsx" ? treesitter::Grammar::Tsx : treesitter::Grammar::TypeScript;
}

}  // namespace varkle::portable
