#include "scan/extract/body_tokens.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "rust/lexer.hpp"
#include "scan/location.hpp"
#include "sys/internal_error.hpp"
#include "text/quote.hpp"

namespace varkle::scan {

namespace {

// Ascending byte order, for the binary search.
constexpr std::array<std::string_view, KEYWORD_COUNT> BODY_KEYWORDS = {
    "Self",  "as",     "async", "await", "break", "const",  "continue", "else",   "enum",
    "false", "fn",     "for",   "if",    "impl",  "in",     "let",      "loop",   "match",
    "mod",   "move",   "mut",   "pub",   "ref",   "return", "self",     "static", "struct",
    "super", "trait",  "true",  "type",  "unsafe", "use",   "where",    "while",  "yield",
};

constexpr std::array<std::string_view, 6> SIMPLE_LITERAL_TAGS = {"str", "bytes", "cstr", "char", "byte", "other"};

// The closed table's layout.
constexpr std::uint32_t IDENTIFIER_CODE = 0;
constexpr std::uint32_t FIRST_KEYWORD_CODE = 1;
constexpr std::uint32_t FIRST_OPEN_CODE = FIRST_KEYWORD_CODE + KEYWORD_COUNT;
constexpr std::uint32_t FIRST_CLOSE_CODE = FIRST_OPEN_CODE + 4;
constexpr std::uint32_t FIRST_SIMPLE_LITERAL_CODE = FIRST_CLOSE_CODE + 4;
constexpr std::uint32_t OTHER_LITERAL_CODE = FIRST_SIMPLE_LITERAL_CODE + 5;
constexpr std::uint32_t FIRST_PUNCT_CODE = FIRST_SIMPLE_LITERAL_CODE + SIMPLE_LITERAL_TAGS.size();
static_assert(FIRST_PUNCT_CODE + 256 == FIRST_LITERAL_TAG);

const char* delimiter_name(rust::Delimiter delimiter) {
    switch (delimiter) {
        case rust::Delimiter::Parenthesis: return "Parenthesis";
        case rust::Delimiter::Brace: return "Brace";
        case rust::Delimiter::Bracket: return "Bracket";
        case rust::Delimiter::None: break;
    }
    return "None";
}

std::vector<std::string> closed_token_texts() {
    std::vector<std::string> texts{"identifier"};
    for (std::string_view keyword : BODY_KEYWORDS) texts.push_back("keyword:" + std::string(keyword));
    for (const char* side : {"open:", "close:"})
        for (int delimiter = 0; delimiter < 4; ++delimiter)
            texts.push_back(side + std::string(delimiter_name(static_cast<rust::Delimiter>(delimiter))));
    for (std::string_view tag : SIMPLE_LITERAL_TAGS) texts.push_back("literal:" + std::string(tag));
    for (int byte = 0; byte < 256; ++byte) texts.push_back(std::string("punct:") + static_cast<char>(byte));
    return texts;
}

// The tag's code when it is one of the closed table, else nothing.
std::optional<std::uint32_t> simple_literal_code(const rust::LiteralInfo& literal) {
    switch (literal.type) {
        case rust::LiteralType::Str: return FIRST_SIMPLE_LITERAL_CODE + 0;
        case rust::LiteralType::ByteStr: return FIRST_SIMPLE_LITERAL_CODE + 1;
        case rust::LiteralType::CStr: return FIRST_SIMPLE_LITERAL_CODE + 2;
        case rust::LiteralType::Char: return FIRST_SIMPLE_LITERAL_CODE + 3;
        case rust::LiteralType::Byte: return FIRST_SIMPLE_LITERAL_CODE + 4;
        case rust::LiteralType::Int:
        case rust::LiteralType::Float: return std::nullopt;
        default: return OTHER_LITERAL_CODE;
    }
}

// A literal's closed-table code, or its suffixed number tag ("int:u8") when it has none.
struct LiteralClass {
    std::optional<std::uint32_t> code;
    std::string numeric_tag;
};

// A literal token of a parsed tree as one plain token of the lexer, or nothing when the text is not one.
std::optional<rust::RawToken> plain_literal_token(std::string_view text) {
    if (text.empty()) return std::nullopt;
    rust::RawLexer lexer(text);
    const rust::RawToken token = lexer.next();
    if (!lexer.at_end() || token.kind != rust::RawKind::Literal || !token.terminated || token.empty_digits)
        return std::nullopt;
    return token;
}

// A literal token of a parsed tree, read without the general reader when it is one plain token: a number, a
// string of any kind, or a one-byte character or byte without an escape. Nothing for any other text.
std::optional<LiteralClass> plain_literal_class(std::string_view text) {
    const std::optional<rust::RawToken> plain = plain_literal_token(text);
    if (!plain) return std::nullopt;
    const rust::RawToken& token = *plain;
    const std::string_view suffix = text.substr(token.suffix_start);
    switch (token.literal) {
        case rust::LiteralKind::Int: return LiteralClass{std::nullopt, "int:" + std::string(suffix)};
        case rust::LiteralKind::Float: return LiteralClass{std::nullopt, "float:" + std::string(suffix)};
        case rust::LiteralKind::Str:
        case rust::LiteralKind::RawStr: return LiteralClass{FIRST_SIMPLE_LITERAL_CODE + 0, {}};
        case rust::LiteralKind::ByteStr:
        case rust::LiteralKind::RawByteStr: return LiteralClass{FIRST_SIMPLE_LITERAL_CODE + 1, {}};
        case rust::LiteralKind::CStr:
        case rust::LiteralKind::RawCStr: return LiteralClass{FIRST_SIMPLE_LITERAL_CODE + 2, {}};
        case rust::LiteralKind::Char:
        case rust::LiteralKind::Byte: {
            // 'c' or b'c' with one ASCII character other than a backslash.
            const std::size_t open = token.literal == rust::LiteralKind::Byte ? 2 : 1;
            if (token.suffix_start != open + 2) return std::nullopt;
            const unsigned char c = static_cast<unsigned char>(text[open]);
            if (c == '\\' || c >= 0x80) return std::nullopt;
            return LiteralClass{FIRST_SIMPLE_LITERAL_CODE + (token.literal == rust::LiteralKind::Char ? 3 : 4), {}};
        }
    }
    return std::nullopt;
}

// Digits and underscores from a leading digit: what the lexer reads as a decimal integer without a suffix.
bool unsuffixed_decimal(std::string_view text) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    for (const char c : text)
        if ((c < '0' || c > '9') && c != '_') return false;
    return true;
}

LiteralClass literal_class(std::string_view text) {
    if (std::optional<LiteralClass> plain = plain_literal_class(text)) return std::move(*plain);
    auto read = rust::read_literal(text);
    if (!read.ok()) return {OTHER_LITERAL_CODE, {}};
    if (auto code = simple_literal_code(*read)) return {code, {}};
    return {std::nullopt, (read->type == rust::LiteralType::Int ? "int:" : "float:") + read->suffix};
}

// The keyword's index in BODY_KEYWORDS, or nothing for any other identifier. Most identifiers are not
// keywords: the first byte and the length leave at most two keywords to compare, often none.
class KeywordIndex {
public:
    // Made while compiling: a table the keywords do not fit does not compile.
    constexpr KeywordIndex() {
        for (std::size_t keyword = 0; keyword < BODY_KEYWORDS.size(); ++keyword) {
            auto& slot = slots_[bucket(BODY_KEYWORDS[keyword])];
            if (slot[1] != 0) internal_error("three body keywords share a first byte and a length");
            (slot[0] == 0 ? slot[0] : slot[1]) = static_cast<std::uint8_t>(keyword + 1);
        }
    }

    std::optional<std::uint32_t> find(std::string_view name) const {
        if (name.empty() || name.size() > LONGEST) return std::nullopt;
        for (std::uint8_t held : slots_[bucket(name)])
            if (held != 0 && BODY_KEYWORDS[held - 1U] == name) return held - 1U;
        return std::nullopt;
    }

private:
    static constexpr std::size_t LONGEST = 8;  // "continue"
    static constexpr std::size_t bucket(std::string_view name) {
        return static_cast<unsigned char>(name[0]) * (LONGEST + 1) + name.size();
    }

    std::array<std::array<std::uint8_t, 2>, 256 * (LONGEST + 1)> slots_{};
};

constexpr KeywordIndex KEYWORD_INDEX;

const KeywordIndex& keyword_index() { return KEYWORD_INDEX; }

std::uint32_t delimiter_code(std::uint32_t first, rust::Delimiter delimiter) {
    return first + static_cast<std::uint32_t>(delimiter);
}

}  // namespace

std::string_view token_text(std::uint32_t code, const std::vector<std::string>& literal_tags) {
    static const std::vector<std::string> closed = closed_token_texts();
    if (code < FIRST_LITERAL_TAG) return closed[code];
    return literal_tags[code - FIRST_LITERAL_TAG];
}

bool rust_keyword(std::string_view name) { return keyword_index().find(name).has_value(); }

std::string literal_tag(const rust::TokenTree& literal) {
    LiteralClass found = literal_class(literal.text);
    if (found.code) return std::string(SIMPLE_LITERAL_TAGS[*found.code - FIRST_SIMPLE_LITERAL_CODE]);
    return std::move(found.numeric_tag);
}

std::vector<std::uint32_t> BodyTokenizer::normalize(const rust::File& file, const rust::Node& body) {
    std::vector<std::uint32_t> out;
    // Close to the count in most bodies: the source tokens between the braces.
    out.reserve(body.last - body.first);
    out_ = &out;
    groups_.clear();
    // Inner attributes at the head of the body belong to the callable, not to a statement.
    for (const rust::Child& child : body.children) {
        if (child.node->role != rust::Role::Stmt) continue;
        rust::visit_token_trees(file, *child.node, *this);
    }
    out_ = nullptr;
    return out;
}

void BodyTokenizer::ident(std::string_view text) {
    const auto keyword = keyword_index().find(text);
    out_->push_back(keyword ? FIRST_KEYWORD_CODE + *keyword : IDENTIFIER_CODE);
}

void BodyTokenizer::literal(std::string_view text, rust::LiteralKind) {
    // Most literals of a body are plain numbers with one of a few suffixes: their codes are looked up by kind and
    // suffix, without making the tag, and the commonest, a decimal integer without a suffix, without the lexer.
    bool number = unsuffixed_decimal(text);
    rust::LiteralKind number_kind = rust::LiteralKind::Int;
    std::string_view suffix;
    if (!number) {
        if (const std::optional<rust::RawToken> plain = plain_literal_token(text)) {
            number = plain->literal == rust::LiteralKind::Int || plain->literal == rust::LiteralKind::Float;
            number_kind = plain->literal;
            if (number) suffix = text.substr(plain->suffix_start);
        }
    }
    if (number) {
        for (const NumberCode& known : numbers_)
            if (known.kind == number_kind && known.suffix == suffix) {
                out_->push_back(known.code);
                return;
            }
    }
    LiteralClass found_class = literal_class(text);
    if (found_class.code) {
        out_->push_back(*found_class.code);
        return;
    }
    std::string tag = "literal:" + found_class.numeric_tag;
    std::uint32_t code = 0;
    if (auto found = codes_.find(tag); found != codes_.end()) {
        code = found->second;
    } else {
        code = FIRST_LITERAL_TAG + static_cast<std::uint32_t>(tags_.size());
        tags_.push_back(tag);
        codes_.emplace(std::move(tag), code);
    }
    // A few suffixes serve nearly every literal; a body of many keeps the first ones only, so the search stays short.
    constexpr std::size_t KNOWN_NUMBER_SUFFIXES = 16;
    if (number && numbers_.size() < KNOWN_NUMBER_SUFFIXES)
        numbers_.push_back(NumberCode{number_kind, std::string(suffix), code});
    out_->push_back(code);
}

void BodyTokenizer::punct(char c, bool) { out_->push_back(FIRST_PUNCT_CODE + static_cast<unsigned char>(c)); }

void BodyTokenizer::open(rust::Delimiter delimiter) {
    out_->push_back(delimiter_code(FIRST_OPEN_CODE, delimiter));
    groups_.push_back(delimiter);
}

void BodyTokenizer::close() {
    out_->push_back(delimiter_code(FIRST_CLOSE_CODE, groups_.back()));
    groups_.pop_back();
}

std::string interface(const rust::File& file, const rust::Node& sig) {
    std::string inputs = "[";
    bool first = true;
    for (const rust::Child& child : sig.children) {
        if (child.node->role != rust::Role::Param) continue;
        const rust::Node* shown = nullptr;
        if (child.node->kind == rust::Kind::Receiver)
            shown = child.node;
        else if (child.node->kind == rust::Kind::FnParam)
            shown = child.node->child(rust::Role::Type);
        else
            continue;  // the variadic part has a field of its own
        if (!first) inputs += ", ";
        first = false;
        inputs += text::quoted_with_quote_escapes(syntax(file, shown));
    }
    inputs += "]";
    const rust::Node* variadic = nullptr;
    for (const rust::Child& child : sig.children)
        if (child.node->role == rust::Role::Param && child.node->kind == rust::Kind::Variadic) variadic = child.node;

    std::string out{file.name_text(sig.name)};
    auto field = [&out](std::string_view text) {
        out += '|';
        out += text;
    };
    field(inputs);
    field(syntax(file, sig.child(rust::Role::Return)));
    field(syntax(file, sig.child(rust::Role::Generics)));
    field(syntax(file, sig.child(rust::Role::Where)));
    field(sig.has(rust::flag::Async) ? "async" : "");
    field(sig.has(rust::flag::Const) ? "const" : "");
    field(sig.has(rust::flag::Unsafe) ? "unsafe" : "");
    field(syntax(file, sig.child(rust::Role::Abi)));
    field(syntax(file, variadic));
    return out;
}

}  // namespace varkle::scan
