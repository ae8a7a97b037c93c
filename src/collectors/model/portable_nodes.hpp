#pragma once
// What the Python and TypeScript source model reads from one syntax node: its kind's role in the language,
// its texts, name, position, header and type parameters, and a class's declared bases.

#include <tree_sitter/api.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "report/model/location.hpp"

namespace varkle::collectors::model {

// One row per language of the model: the node kinds of its roles.
struct PortableLanguage {
    std::string_view name;
    std::initializer_list<std::string_view> class_kinds;
    std::initializer_list<std::string_view> function_kinds;
    std::initializer_list<std::string_view> field_statement_kinds;  // direct named children of a class body
    bool typescript;  // TypeScript and TSX: their slot and receiver expressions, parameter properties
};

// The row of "python" or "typescript"; null for any other name.
const PortableLanguage* portable_language(std::string_view name);

bool class_node(std::string_view kind, const PortableLanguage& language);
bool function_node(std::string_view kind, const PortableLanguage& language);
bool field_statement(std::string_view kind, const PortableLanguage& language);

// The node's slice of `text` (the source or its code-only text); empty when the slice is not valid UTF-8.
std::string_view text_of(TSNode node, std::string_view text);
// The node of a grammar field, or the null node when there is none.
TSNode field(TSNode node, std::string_view name);

report::Location node_location(std::string_view path, TSNode node);
// The "name" field's text, else "anonymous@{row + 1}".
std::string node_name(TSNode node, std::string_view source);
// From the node's start to its body (or its end), trimmed.
std::string_view header_before_body(TSNode node, std::string_view source);
std::vector<std::string> portable_type_parameters(TSNode node, std::string_view source,
                                                  const PortableLanguage& language);
std::vector<std::string> class_bases(std::string_view header, const PortableLanguage& language, std::string_view name);

}  // namespace varkle::collectors::model
