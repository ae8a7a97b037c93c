#pragma once
// The two languages of the portable scan, one row each, and the grammar a captured file is parsed with.

#include <string>
#include <string_view>
#include <vector>

#include "policy/language.hpp"
#include "policy/registry.hpp"
#include "sys/result.hpp"
#include "treesitter/language.hpp"

namespace varkle::portable {

// How a language's classes own their methods and fields; the extraction follows one or the other.
enum class Syntax { Python, TypeScript };

struct AnalysisRow {
    policy::Language language;
    Syntax syntax;
    std::vector<std::string_view> class_kinds;
    std::vector<std::string_view> function_kinds;
    // A kind that is a function only directly inside a class body (TypeScript methods; object-literal methods
    // are no functions).
    std::string_view class_method_kind;
    std::string_view accessor_assignment_kind;  // the assignment a setter's statement holds
    std::string_view receiver_field_kind;       // an attribute or member access
    std::vector<std::string_view> receivers;    // the object texts that make it a receiver field
};

// The row of a registry language, or nothing for a language the portable scan does not know.
const AnalysisRow* analysis_row(policy::Language language);

// The grammar of a file: Python for the Python pack; for TypeScript, TSX when the path's extension is exactly
// "tsx", else TypeScript. Any other language: "unsupported portable language: {language}".
Result<treesitter::Grammar> language(const std::string& path, const policy::Registry& registry);

}  // namespace varkle::portable
