#include "portable/language.hpp"

#include <array>

namespace varkle::portable {

namespace {

const std::array<LanguageRow, 2>& rows() {
    static const std::array<LanguageRow, 2> table = {
        LanguageRow{"python", Syntax::Python, {"class_definition"}, {"function_definition", "lambda"}, "",
                    "assignment", "attribute", {"self", "cls"}},
        LanguageRow{"typescript",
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

const LanguageRow* language_row(std::string_view name) {
    for (const LanguageRow& row : rows()) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

Result<treesitter::Grammar> language(const std::string& path, const policy::Registry& registry) {
    const LanguageRow* row = language_row(registry.language);
    if (row == nullptr) return fail("unsupported portable language: " + registry.language);
    if (row->syntax == Syntax::Python) return treesitter::Grammar::Python;
    return extension(path) == "tsx" ? treesitter::Grammar::Tsx : treesitter::Grammar::TypeScript;
}

}  // namespace varkle::portable
