#pragma once
// What the Python and TypeScript source model reads from one syntax node: its kind's role in the language,
// its texts, name, position, header and type parameters, and a class's declared bases.

#include <tree_sitter/api.h>

#include <string>
#include <string_view>
#include <vector>

#include "policy/language.hpp"
#include "report/model/location.hpp"

namespace varkle::collectors::model {

// The node kinds of the language named "python" or "typescript"; null for any other name.
const policy::TreeKinds* portable_language(std::string_view name);

// TypeScript and TSX: their slot and receiver expressions, parameter properties.
bool typescript(const policy::TreeKinds& language);
bool class_node(std::string_view kind, const policy::TreeKinds& language);  // interfaces included
bool function_node(std::string_view kind, const policy::TreeKinds& language);
bool field_statement(std::string_view kind, const policy::TreeKinds& language);

// The node's slice of `text` (the source or its code-only text); empty when the slice is not valid UTF-8.
std::string_view text_of(TSNode node, std::string_view text);
// The node of a grammar field, or the null node when there is none.
TSNode field(TSNode node, std::string_view name);

report::Location node_location(std::string_view path, TSNode node);
// The "name" field's text, else "anonymous@{row + 1}".
std::string node_name(TSNode node, std::string_view source);
// From the node's start to its body (or its end), trimmed; where the language closes a header with a token, to
// the last such token among the node's children before the body.
std::string_view header_before_body(TSNode node, std::string_view source, const policy::TreeKinds& language);
std::vector<std::string> portable_type_parameters(TSNode node, std::string_view source,
                                                  const policy::TreeKinds& language);
std::vector<std::string> class_bases(std::string_view header, const policy::TreeKinds& language, std::string_view name);
// The header from the class's own name on, so that the bases are read after the name and not after the same
// letters earlier in the header (`class s(Base)`); the whole header for a class without a name.
std::string_view header_from_name(TSNode node, std::string_view header, std::string_view source);

}  // namespace varkle::collectors::model
