#pragma once
// What the fact extraction needs to know of each node kind of a grammar, worked out once per grammar from the
// language's row and the grammar's symbol names, so the walk looks kinds up by symbol instead of comparing
// strings at every node. A kind is matched by its name, named or anonymous alike, except classes and
// functions, which are named nodes only: the Python keyword `lambda` and the TypeScript keyword `class` share
// their names with the nodes they open.

#include <tree_sitter/api.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "policy/language.hpp"

namespace varkle::portable::extract {

enum Role : std::uint32_t {
    CLASS = 1U << 0,
    FUNCTION = 1U << 1,
    CLASS_METHOD = 1U << 2,  // a function only when its parent is a class body
    CLASS_BODY = 1U << 3,
    COMMENT = 1U << 4,
    DELIMITER = 1U << 5,  // a leaf that is no code of its own: brackets, commas, semicolons, colons
    BLOCK = 1U << 6,
    DECORATED_DEFINITION = 1U << 7,
    SIGNATURE = 1U << 8,
    RETURN_STATEMENT = 1U << 9,
    ACCESSOR_ASSIGNMENT = 1U << 10,
    FIELD_ASSIGNMENT = 1U << 11,  // a Python assignment whose targets may name fields
    RECEIVER_FIELD = 1U << 12,
    PUBLIC_FIELD = 1U << 13,
    FORMAL_PARAMETERS = 1U << 14,
    PROPERTY_MARKER = 1U << 15,  // makes a constructor parameter a parameter property
    SEPARATOR = 1U << 16,        // a parameter-list separator, no parameter
    NAME_NODE = 1U << 17,        // where a parameter's name is searched
    FIELD_NAME = 1U << 18,       // a plain name of a Python class-body target
    BLOCKING = 1U << 19,         // an ancestor that keeps a name from being a class-body field
    ATTRIBUTE = 1U << 20,
    IDENTIFIER = 1U << 21,
    // Text whose every row is code although no leaf may cover some: a Python string's content, whose only
    // children, once it holds an escape, are the escapes.
    SPANNED_TEXT = 1U << 22,
};

struct Fields {
    TSFieldId body = 0, name = 0, parameters = 0, parameter = 0, pattern = 0, type = 0, left = 0, right = 0,
              object = 0, attribute = 0;
};

class GrammarKinds {
public:
    GrammarKinds(const TSLanguage* language, const policy::TreeKinds& row);

    bool has(TSSymbol symbol, std::uint32_t role) const {
        return symbol < roles_.size() && (roles_[symbol] & role) != 0;
    }
    bool has(TSNode node, std::uint32_t role) const { return has(ts_node_symbol(node), role); }
    std::uint32_t roles(TSSymbol symbol) const { return symbol < roles_.size() ? roles_[symbol] : 0; }
    // The token a leaf of this kind becomes in a function's token list.
    const std::string& token(TSSymbol symbol) const;

    const Fields& fields() const { return fields_; }
    const policy::TreeKinds& row() const { return *row_; }

private:
    const policy::TreeKinds* row_;
    std::vector<std::uint32_t> roles_;
    std::vector<std::string> tokens_;
    std::string unknown_token_;
    Fields fields_;
};

// The table of the tree's grammar (one of the linked grammars), built on first use.
const GrammarKinds& grammar_kinds(const TSLanguage* language, const policy::TreeKinds& row);

// The token of a leaf kind: "identifier" for any kind containing "identifier", "literal:" and the kind for a
// literal, else the kind itself.
std::string normalized_leaf_kind(std::string_view kind);

}  // namespace varkle::portable::extract
