/*
 * Holds the per-language data rows and the lookups over them. The constant tables below feed one
 * LANGUAGES array whose index is each Language enum value, so language_row can index it directly
 * and language_name reads through it. language_named walks the same rows by name, and
 * source_extension cuts a path's extension and matches it against the row's extension list.
 * Nothing here is mutable, so every lookup hands back references or pointers into static storage
 * that stay valid for the program's whole run.
 */
#include "policy/language.hpp"

#include <algorithm>
#include <array>

#include "sys/internal_error.hpp"

namespace varkle::policy {
namespace {

using treesitter::Grammar;

// Rust files get no tree-sitter grammar here, which matches the null tree_kinds of the Rust row
// below.
constexpr std::array<SourceExtension, 1> RUST_EXTENSIONS = {{{"rs", std::nullopt}}};
// Stub files (".pyi") are parsed with the same grammar as ".py" sources.
constexpr std::array<SourceExtension, 2> PYTHON_EXTENSIONS = {{{"py", Grammar::Python}, {"pyi", Grammar::Python}}};
// Only "tsx" maps to the Tsx grammar; the other three extensions all parse as plain TypeScript.
constexpr std::array<SourceExtension, 4> TYPESCRIPT_EXTENSIONS = {
    {{"ts", Grammar::TypeScript}, {"tsx", Grammar::Tsx}, {"mts", Grammar::TypeScript}, {"cts", Grammar::TypeScript}}};

// validate_applicability requires the Rust pack's set of non-applicable smells to equal exactly
// this list, no more and no fewer.
constexpr std::array<std::string_view, 2> RUST_NOT_APPLICABLE = {"parallel-inheritance-hierarchies",
                                                                 "refused-bequest"};
// An empty span, so for Python and TypeScript the pack must mark every smell applicable.
constexpr std::span<const std::string_view> NONE_NOT_APPLICABLE;

// Matched on a trimmed line: any run of modifiers, each followed by whitespace, then a declaration
// keyword at a word boundary, so "pub(crate) async fn" matches while "fnord" does not.
constexpr std::string_view RUST_DECLARATION =
    R"(^(?:(?:pub(?:\([^)]*\))?|async|unsafe|const|extern(?:\s+"[^"]+")?)\s+)*)"
    R"((?:fn|struct|enum|trait|type)\b)";
// The keyword must be followed by whitespace and then a letter or underscore, so "class Foo"
// matches but "classify = 1" does not.
constexpr std::string_view PYTHON_DECLARATION = R"(^(?:async\s+)?(?:def|class)\s+[A-Za-z_])";
// Two alternatives: a declaration keyword followed by a name, or a name (or "constructor") with
// optional type parameters directly before "("; for example "get value()" matches through the
// "get" modifier.
constexpr std::string_view TYPESCRIPT_DECLARATION =
    R"(^(?:(?:export|default|declare|abstract|public|private|protected|static|readonly|async|get|)"
    R"(set|override)\s+)*(?:(?:class|function|interface|type|enum|namespace)\s+[A-Za-z_$]|)"
    R"((?:constructor|[A-Za-z_$][A-Za-z0-9_$]*)\s*(?:<[^>]+>)?\s*\())";

constexpr std::array<std::string_view, 1> PYTHON_CLASSES = {"class_definition"};
constexpr std::array<std::string_view, 2> PYTHON_FUNCTIONS = {"function_definition", "lambda"};
constexpr std::array<std::string_view, 1> PYTHON_FIELD_STATEMENTS = {"expression_statement"};
constexpr std::array<std::string_view, 2> PYTHON_RECEIVERS = {"self", "cls"};
// Python has no interface kind, no separate method kind and no bodiless signatures, so those
// entries stay empty; a receiver field is an "attribute" node whose object text is "self" or
// "cls".
constexpr TreeKinds PYTHON_TREE_KINDS = {
    .syntax = TreeSyntax::Python,
    .classes = PYTHON_CLASSES,
    .interfaces = {},
    .functions = PYTHON_FUNCTIONS,
    .method = {},
    .method_signatures = {},
    .field_statements = PYTHON_FIELD_STATEMENTS,
    .accessor_assignment = "assignment",
    .receiver_field = "attribute",
    .receivers = PYTHON_RECEIVERS,
    .header_end = ":",
    .constructor = "__init__",
};

constexpr std::array<std::string_view, 3> TYPESCRIPT_CLASSES = {"class", "class_declaration",
                                                                "abstract_class_declaration"};
constexpr std::array<std::string_view, 1> TYPESCRIPT_INTERFACES = {"interface_declaration"};
constexpr std::array<std::string_view, 5> TYPESCRIPT_FUNCTIONS = {"arrow_function", "function_declaration",
                                                                  "function_expression", "generator_function",
                                                                  "generator_function_declaration"};
constexpr std::array<std::string_view, 2> TYPESCRIPT_METHOD_SIGNATURES = {"method_signature",
                                                                          "abstract_method_signature"};
constexpr std::array<std::string_view, 3> TYPESCRIPT_FIELD_STATEMENTS = {
    "public_field_definition", "property_signature", "abstract_property_signature"};
constexpr std::array<std::string_view, 1> TYPESCRIPT_RECEIVERS = {"this"};
// Unlike Python, methods are a node kind of their own and bodiless signatures exist, so the
// readers can tell a method from a plain function by its kind.
constexpr TreeKinds TYPESCRIPT_TREE_KINDS = {
    .syntax = TreeSyntax::TypeScript,
    .classes = TYPESCRIPT_CLASSES,
    .interfaces = TYPESCRIPT_INTERFACES,
    .functions = TYPESCRIPT_FUNCTIONS,
    .method = "method_definition",
    .method_signatures = TYPESCRIPT_METHOD_SIGNATURES,
    .field_statements = TYPESCRIPT_FIELD_STATEMENTS,
    .accessor_assignment = "assignment_expression",
    .receiver_field = "member_expression",
    .receivers = TYPESCRIPT_RECEIVERS,
    .header_end = {},
    .constructor = "constructor",
};

// Shared as the ownership scope of the Python and TypeScript rows; Rust names its own.
constexpr std::string_view AUTHORED_FILES = "source_root_local_authored_files";

// In the order of the enum.
const std::array<LanguageRow, 3> LANGUAGES = {{
    {Language::Rust, "rust", RUST_EXTENSIONS, "//", RUST_DECLARATION, "authored_all_cfg",
     "source_root_local_not_cargo_workspace", "cfg_is_not_evaluated_and_macro_expansions_are_not_inspected",
     RUST_NOT_APPLICABLE, GuidanceForm::PerRule, 256 * 1024, nullptr},
    {Language::Python, "python", PYTHON_EXTENSIONS, "#", PYTHON_DECLARATION, "authored_source", AUTHORED_FILES,
     std::nullopt, NONE_NOT_APPLICABLE, GuidanceForm::Portable, 32 * 1024, &PYTHON_TREE_KINDS},
    {Language::TypeScript, "typescript", TYPESCRIPT_EXTENSIONS, "//", TYPESCRIPT_DECLARATION, "authored_source",
     AUTHORED_FILES, "typeof_import_generic_call_arguments_use_a_position_preserving_parser_compatibility_reparse",
     NONE_NOT_APPLICABLE, GuidanceForm::Portable, 64 * 1024, &TYPESCRIPT_TREE_KINDS},
}};

}  // namespace

// LANGUAGES.at throws on an index past the table; the check after it catches a row placed out of
// enum order, which would otherwise hand back another language's data.
const LanguageRow& language_row(Language language) {
    const LanguageRow& row = LANGUAGES.at(static_cast<std::size_t>(language));
    if (row.language != language) internal_error("language rows follow the enum");
    return row;
}

// A linear scan over the rows; names compare exactly, so "Rust" or "py" give no language.
std::optional<Language> language_named(std::string_view name) {
    for (const LanguageRow& row : LANGUAGES) {
        if (row.name == name) return row.language;
    }
    return std::nullopt;
}

// Compares whole strings, so an empty span always answers false.
bool is_one_of(std::span<const std::string_view> kinds, std::string_view kind) {
    return std::ranges::find(kinds, kind) != kinds.end();
}

std::string_view language_name(Language language) { return language_row(language).name; }

// Example: "src/lib.d.ts" gives the name "lib.d.ts" and, after its last dot, "ts", so TypeScript's
// "ts" entry; "Makefile" has no dot and ".pyi" has its dot at 0, both null; "a." yields an empty
// extension that no row lists.
const SourceExtension* source_extension(Language language, std::string_view path) {
    std::string_view name = path.substr(path.rfind('/') + 1);  // npos + 1 is 0
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return nullptr;
    std::string_view extension = name.substr(dot + 1);
    const auto& extensions = language_row(language).extensions;
    auto found = std::ranges::find(extensions, extension, &SourceExtension::extension);
    // The pointer refers into the static table, so callers may keep it.
    return found == extensions.end() ? nullptr : &*found;
}

}  // namespace varkle::policy
