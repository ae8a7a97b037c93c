/*
 * Turns a callable's body into a flat list of normalised tokens for comparing bodies, either as
 * readable texts (TextSink) or as numeric ids for the same texts (IdSink). One templated walk over
 * the body's statement token trees drives both sinks. Identifiers that are not keywords collapse
 * to one token, literals keep only their kind and numeric suffix, and groups become matched open
 * and close tokens named by delimiter. `interface` separately builds a signature string for
 * comparing callables' interfaces.
 */
#include "patterns/tokens.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "scan/location.hpp"
#include "text/quote.hpp"

namespace varkle::patterns {

namespace {

// Ascending byte order, for the binary search.
constexpr std::array<std::string_view, KEYWORD_COUNT> KEYWORDS = {
    "Self",  "as",     "async", "await", "break", "const",  "continue", "else",   "enum",
    "false", "fn",     "for",   "if",    "impl",  "in",     "let",      "loop",   "match",
    "mod",   "move",   "mut",   "pub",   "ref",   "return", "self",     "static", "struct",
    "super", "trait",  "true",  "type",  "unsafe", "use",   "where",    "while",  "yield",
};

// None is named after the switch, so a value outside the listed enumerators also yields "None".
const char* delimiter_name(rust::Delimiter delimiter) {
    switch (delimiter) {
        case rust::Delimiter::Parenthesis: return "Parenthesis";
        case rust::Delimiter::Brace: return "Brace";
        case rust::Delimiter::Bracket: return "Bracket";
        case rust::Delimiter::None: break;
    }
    return "None";
}

// The normalised texts themselves; the reference form.
struct TextSink {
    TokenList& out;
    void punct(char c) { out.push_back(std::string("punct:") + c); }
    // Any name not in KEYWORDS becomes the same text, so bodies that differ only in names
    // normalise alike: `let a = b;` and `let x = y;` both give keyword:let, identifier, punct:=,
    // identifier, punct:;.
    void ident(const std::string& name) {
        out.push_back(rust_keyword(name) ? "keyword:" + name : std::string("identifier"));
    }
    void literal(const rust::TokenTree& tree) { out.push_back("literal:" + literal_tag(tree)); }
    void open(rust::Delimiter delimiter) { out.push_back(std::string("open:") + delimiter_name(delimiter)); }
    void close(rust::Delimiter delimiter) { out.push_back(std::string("close:") + delimiter_name(delimiter)); }
};

// One leaf tree (anything but a group).
template <typename Sink>
void normalize_leaf(const rust::TokenTree& tree, Sink& out) {
    // Groups do nothing here; `normalize_tree` opens and closes them itself.
    switch (tree.type) {
        case rust::TokenTree::Type::Punct: out.punct(tree.punct); break;
        case rust::TokenTree::Type::Ident: out.ident(tree.text); break;
        case rust::TokenTree::Type::Literal: out.literal(tree); break;
        case rust::TokenTree::Type::Group: break;
    }
}

template <typename Sink>
void normalize_tree(const rust::TokenTree& tree, Sink& out) {
    if (tree.type != rust::TokenTree::Type::Group) {
        normalize_leaf(tree, out);
        return;
    }
    // Groups nest as deep as the input does, so the walk keeps its own stack.
    struct Frame {
        const rust::TokenTree* group;
        std::size_t next;
    };
    // Each frame remembers the next child to visit, and a group's close token comes only after all
    // its children, so the output nests like the source: `(a [b])` gives open:Parenthesis,
    // identifier, open:Bracket, identifier, close:Bracket, close:Parenthesis.
    std::vector<Frame> stack{{&tree, 0}};
    out.open(tree.delimiter);
    while (!stack.empty()) {
        // `top` is used only before the push_back below, which may reallocate the vector and leave
        // the reference dangling.
        Frame& top = stack.back();
        if (top.next == top.group->inner.size()) {
            out.close(top.group->delimiter);
            stack.pop_back();
            continue;
        }
        const rust::TokenTree& inner = top.group->inner[top.next++];
        if (inner.type == rust::TokenTree::Type::Group) {
            out.open(inner.delimiter);
            stack.push_back({&inner, 0});
        } else {
            normalize_leaf(inner, out);
        }
    }
}

template <typename Sink>
void normalize_body(const scan::Function& function, Sink& out) {
    // A callable without a body yields an empty list.
    if (!function.body) return;
    const rust::File& file = *function.body.file;
    // Inner attributes at the head of the body belong to the callable, not to a statement.
    for (const rust::Child& child : function.body.node->children) {
        if (child.role != rust::Role::Stmt) continue;
        for (const rust::TokenTree& tree : rust::token_trees(file, *child.node)) normalize_tree(tree, out);
    }
}

// Ids of the texts TextSink would give. Every text but a suffixed number literal's comes from a closed set,
// so each is looked up once and then held by its kind.
struct IdSink {
    TokenCodes& codes;
    similarity::TokenIds& out;

    // All bits set marks a slot not yet looked up, so any smaller value, 0 included, can be a real
    // id.
    static constexpr std::uint32_t UNSET = ~std::uint32_t{0};

    std::uint32_t cached(std::uint32_t& slot, const std::string& text) {
        // The first use of a slot asks the numbering for the id of its text; later uses reuse it,
        // so each cached text is looked up once per TokenCodes.
        if (slot == UNSET) slot = codes.numbering.id(text);
        return slot;
    }
    void punct(char c) {
        // The cast to unsigned char keeps the index in 0..255 even for bytes above 127.
        out.push_back(cached(codes.punct[static_cast<unsigned char>(c)], std::string("punct:") + c));
    }
    void ident(const std::string& name) {
        // The same binary search as `rust_keyword`, but the hit's position also picks that
        // keyword's own cache slot.
        const auto* found = std::lower_bound(KEYWORDS.begin(), KEYWORDS.end(), name);
        if (found == KEYWORDS.end() || *found != name) {
            out.push_back(cached(codes.identifier, "identifier"));
            return;
        }
        out.push_back(cached(codes.keyword[static_cast<std::size_t>(found - KEYWORDS.begin())], "keyword:" + name));
    }
    // No literal is cached, not even one of a fixed kind such as str: each is looked up by its
    // text every time.
    void literal(const rust::TokenTree& tree) { out.push_back(codes.numbering.id("literal:" + literal_tag(tree))); }
    void open(rust::Delimiter delimiter) {
        out.push_back(cached(codes.open[static_cast<std::size_t>(delimiter)],
                             std::string("open:") + delimiter_name(delimiter)));
    }
    void close(rust::Delimiter delimiter) {
        out.push_back(cached(codes.close[static_cast<std::size_t>(delimiter)],
                             std::string("close:") + delimiter_name(delimiter)));
    }
};

}  // namespace

bool rust_keyword(std::string_view name) { return std::binary_search(KEYWORDS.begin(), KEYWORDS.end(), name); }

// The literal kinds whose tag is the kind alone; number kinds are left to `numeric_literal_tag`.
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
        // The suffix is kept, so `1u8` and `1u16` normalise differently, while an unsuffixed
        // integer ends its tag at the colon.
        case rust::LiteralType::Int: return "int:" + literal.suffix;
        case rust::LiteralType::Float: return "float:" + literal.suffix;
        default: return std::nullopt;
    }
}

std::string literal_tag(const rust::TokenTree& literal) {
    // A literal that fails to read, or that is of a kind neither helper names, gets the catch-all
    // tag "other".
    auto read = rust::read_literal(literal.text);
    if (!read.ok()) return "other";
    if (auto tag = simple_literal_tag(*read)) return *tag;
    if (auto tag = numeric_literal_tag(*read)) return *tag;
    return "other";
}

void normalize_token(const rust::TokenTree& tree, TokenList& out) {
    TextSink sink{out};
    normalize_tree(tree, sink);
}

void normalized(const std::vector<rust::TokenTree>& trees, TokenList& out) {
    for (const rust::TokenTree& tree : trees) normalize_token(tree, out);
}

TokenList normalized_tokens(const scan::Function& function) {
    TokenList out;
    TextSink sink{out};
    normalize_body(function, sink);
    return out;
}

// Walks the same body as `normalized_tokens`; the ids are those `codes` gives to the texts
// TextSink would emit, so lists compare alike only when built with the same codes.
similarity::TokenIds normalized_token_ids(const scan::Function& function, TokenCodes& codes) {
    similarity::TokenIds out;
    IdSink sink{codes, out};
    normalize_body(function, sink);
    return out;
}

// Parameter names are dropped: a receiver is shown whole, but an ordinary parameter only by its
// type, so `x: u8` and `y: u8` give the same entry.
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
    // If several parameters were variadic, the last one found fills this field.
    const rust::Node* variadic = nullptr;
    for (const rust::Child& child : sig.children)
        if (child.role == rust::Role::Param && child.node->kind == rust::Kind::Variadic) variadic = child.node;

    std::string out{file.name_text(sig.name)};
    // Each field follows a '|' in a fixed position after the name, so two interfaces give equal
    // strings only when every part's text matches.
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
