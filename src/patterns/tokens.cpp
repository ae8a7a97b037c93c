#include "patterns/tokens.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "scan/location.hpp"
#include "text/quote.hpp"

namespace varkle::patterns {

namespace {

const char* delimiter_name(rust::Delimiter delimiter) {
    switch (delimiter) {
        case rust::Delimiter::Parenthesis: return "Parenthesis";
        case rust::Delimiter::Brace: return "Brace";
        case rust::Delimiter::Bracket: return "Bracket";
        case rust::Delimiter::None: break;
    }
    return "None";
}

// One leaf tree (anything but a group).
void normalize_leaf(const rust::TokenTree& tree, TokenList& out) {
    switch (tree.type) {
        case rust::TokenTree::Type::Punct:
            out.push_back(std::string("punct:") + tree.punct);
            break;
        case rust::TokenTree::Type::Ident:
            out.push_back(rust_keyword(tree.text) ? "keyword:" + tree.text : std::string("identifier"));
            break;
        case rust::TokenTree::Type::Literal:
            out.push_back("literal:" + literal_tag(tree));
            break;
        case rust::TokenTree::Type::Group:
            break;
    }
}

}  // namespace

bool rust_keyword(std::string_view name) {
    // Ascending byte order, for the binary search.
    static constexpr std::array<std::string_view, 36> keywords = {
        "Self",  "as",     "async", "await", "break", "const",  "continue", "else",   "enum",
        "false", "fn",     "for",   "if",    "impl",  "in",     "let",      "loop",   "match",
        "mod",   "move",   "mut",   "pub",   "ref",   "return", "self",     "static", "struct",
        "super", "trait",  "true",  "type",  "unsafe", "use",   "where",    "while",  "yield",
    };
    return std::binary_search(keywords.begin(), keywords.end(), name);
}

std::optional<std::string> simple_literal_tag(const rust::LiteralInfo& literal) {
    switch (literal.type) {
        case rust::LiteralType::Str: return "str";
        case rust::LiteralType::ByteStr: return "bytes";
        case rust::LiteralType::CStr: return "cstr";
        case rust::LiteralType::Char: return "char";
        case rust::LiteralType::Byte: return "byte";
        default: return std::nullopt;
    }
}

std::optional<std::string> numeric_literal_tag(const rust::LiteralInfo& literal) {
    switch (literal.type) {
        case rust::LiteralType::Int: return "int:" + literal.suffix;
        case rust::LiteralType::Float: return "float:" + literal.suffix;
        default: return std::nullopt;
    }
}

std::string literal_tag(const rust::TokenTree& literal) {
    auto read = rust::read_literal(literal.text);
    if (!read.ok()) return "other";
    if (auto tag = simple_literal_tag(*read)) return *tag;
    if (auto tag = numeric_literal_tag(*read)) return *tag;
    return "other";
}

void normalize_token(const rust::TokenTree& tree, TokenList& out) {
    if (tree.type != rust::TokenTree::Type::Group) {
        normalize_leaf(tree, out);
        return;
    }
    // Groups nest as deep as the input does, so the walk keeps its own stack.
    struct Frame {
        const rust::TokenTree* group;
        std::size_t next;
    };
    std::vector<Frame> stack{{&tree, 0}};
    out.push_back(std::string("open:") + delimiter_name(tree.delimiter));
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.group->inner.size()) {
            out.push_back(std::string("close:") + delimiter_name(top.group->delimiter));
            stack.pop_back();
            continue;
        }
        const rust::TokenTree& inner = top.group->inner[top.next++];
        if (inner.type == rust::TokenTree::Type::Group) {
            out.push_back(std::string("open:") + delimiter_name(inner.delimiter));
            stack.push_back({&inner, 0});
        } else {
            normalize_leaf(inner, out);
        }
    }
}

void normalized(const std::vector<rust::TokenTree>& trees, TokenList& out) {
    for (const rust::TokenTree& tree : trees) normalize_token(tree, out);
}

TokenList normalized_tokens(const scan::Function& function) {
    TokenList out;
    if (!function.body) return out;
    const rust::File& file = *function.body.file;
    // Inner attributes at the head of the body belong to the callable, not to a statement.
    for (const rust::Child& child : function.body.node->children)
        if (child.role == rust::Role::Stmt) normalized(rust::token_trees(file, *child.node), out);
    return out;
}

std::string interface(const scan::Function& function) {
    const rust::File& file = *function.signature.file;
    const rust::Node& sig = *function.signature.node;
    std::string inputs = "[";
    bool first = true;
    for (const rust::Child& child : sig.children) {
        if (child.role != rust::Role::Param) continue;
        const rust::Node* shown = nullptr;
        if (child.node->kind == rust::Kind::Receiver)
            shown = child.node;
        else if (child.node->kind == rust::Kind::FnParam)
            shown = child.node->child(rust::Role::Type);
        else
            continue;  // the variadic part has a field of its own
        if (!first) inputs += ", ";
        first = false;
        inputs += text::quoted_with_quote_escapes(scan::syntax(file, shown));
    }
    inputs += "]";
    const rust::Node* variadic = nullptr;
    for (const rust::Child& child : sig.children)
        if (child.role == rust::Role::Param && child.node->kind == rust::Kind::Variadic) variadic = child.node;

    std::string out{file.name_text(sig.name)};
    for (std::string field : {
             inputs,
             scan::syntax(file, sig.child(rust::Role::Return)),
             scan::syntax(file, sig.child(rust::Role::Generics)),
             scan::syntax(file, sig.child(rust::Role::Where)),
             std::string(sig.has(rust::flag::Async) ? "async" : ""),
             std::string(sig.has(rust::flag::Const) ? "const" : ""),
             std::string(sig.has(rust::flag::Unsafe) ? "unsafe" : ""),
             scan::syntax(file, sig.child(rust::Role::Abi)),
             scan::syntax(file, variadic),
         })
        out += "|" + field;
    return out;
}

}  // namespace varkle::patterns
