#include "collectors/syntax/code_only.hpp"

#include <utility>

#include "collectors/syntax/mask.hpp"
#include "rust/lexer.hpp"

namespace varkle::collectors::syntax {
namespace {

bool non_code(const rust::RawToken& token) {
    switch (token.kind) {
        case rust::RawKind::LineComment:
        case rust::RawKind::BlockComment: return true;
        case rust::RawKind::Literal:
            return token.literal != rust::LiteralKind::Int && token.literal != rust::LiteralKind::Float;
        default: return false;
    }
}

}  // namespace

std::string rust_code_only(std::string_view text) {
    std::string buffer(text);
    rust::RawLexer lexer(text);
    while (!lexer.at_end()) {
        std::size_t start = lexer.offset();
        rust::RawToken token = lexer.next();
        if (non_code(token)) mask(buffer, start, start + token.length);
    }
    return checked_utf8(std::move(buffer));
}

}  // namespace varkle::collectors::syntax
