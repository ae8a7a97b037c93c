#include "rust/printer.hpp"

#include "text/quote.hpp"

namespace varkle::rust {

namespace {

// Generic parameter lists nested in one another's parameters are rare; deeper ones print as written.
constexpr int kMaxRewriteDepth = 8;

TokenTree punct(char c, bool joint) {
    TokenTree t;
    t.type = TokenTree::Type::Punct;
    t.punct = c;
    t.joint = joint;
    return t;
}

TokenTree word(TokenTree::Type type, std::string text) {
    TokenTree t;
    t.type = type;
    t.text = std::move(text);
    return t;
}


class Renderer {
public:
    Renderer(const File& file, bool syntax) : file_(file), syntax_(syntax) {}

    void range(std::uint32_t begin, std::uint32_t end, std::vector<TokenTree>& out, int depth) {
        std::vector<std::vector<TokenTree>*> stack{&out};
        const auto& tokens = file_.tokens();
        for (std::uint32_t i = begin; i < end; ++i) {
            std::vector<TokenTree>& current = *stack.back();
            if (syntax_ && depth < kMaxRewriteDepth && !file_.rewrites().empty()) {
                const auto found = file_.rewrites().find(i);
                if (found != file_.rewrites().end() && found->second->last <= end) {
                    rewrite(*found->second, current, depth + 1);
                    i = found->second->last - 1;
                    continue;
                }
            }
            const Token& t = tokens[i];
            switch (t.kind) {
                case TokenKind::Ident:
                    current.push_back(word(TokenTree::Type::Ident, std::string(file_.token_text(i))));
                    break;
                case TokenKind::Lifetime:
                    current.push_back(punct('\'', true));
                    current.push_back(word(TokenTree::Type::Ident, std::string(file_.token_text(i).substr(1))));
                    break;
                case TokenKind::Literal: {
                    const std::string_view text = file_.token_text(i);
                    if (syntax_ && file_.spacing(i) == 3) {
                        const std::size_t dot = text.find('.');
                        current.push_back(word(TokenTree::Type::Literal, std::string(text.substr(0, dot))));
                        current.push_back(punct('.', false));
                        current.push_back(word(TokenTree::Type::Literal, std::string(text.substr(dot + 1))));
                    } else {
                        current.push_back(word(TokenTree::Type::Literal, std::string(text)));
                    }
                    break;
                }
                case TokenKind::Punct: {
                    bool joint = t.joint;
                    if (syntax_ && file_.spacing(i) == 1) joint = false;
                    if (syntax_ && file_.spacing(i) == 2) joint = true;
                    current.push_back(punct(t.punct, joint));
                    break;
                }
                case TokenKind::Open: {
                    TokenTree group;
                    group.type = TokenTree::Type::Group;
                    group.delimiter = t.delim;
                    current.push_back(std::move(group));
                    stack.push_back(&current.back().inner);
                    break;
                }
                case TokenKind::Close:
                    if (stack.size() > 1) stack.pop_back();
                    break;
                case TokenKind::DocComment: {
                    current.push_back(punct('#', false));
                    if (t.doc == DocStyle::Inner) current.push_back(punct('!', false));
                    TokenTree group;
                    group.type = TokenTree::Type::Group;
                    group.delimiter = Delimiter::Bracket;
                    group.inner.push_back(word(TokenTree::Type::Ident, "doc"));
                    group.inner.push_back(punct('=', false));
                    group.inner.push_back(
                        word(TokenTree::Type::Literal, text::quoted_with_control_escapes(file_.doc_comment_text(i))));
                    current.push_back(std::move(group));
                    break;
                }
            }
        }
    }

private:
    // A parameter printed with the comma that followed it in the source.
    bool param_with_comma(const Node& param, const Node& list, std::vector<TokenTree>& out, int depth) {
        range(param.first, param.last, out, depth);
        const std::uint32_t after = param.last;
        const Token& t = file_.tokens()[after];
        if (after < list.last && t.kind == TokenKind::Punct && t.punct == ',') {
            out.push_back(punct(',', false));
            return true;
        }
        return false;
    }

    void rewrite(const Node& node, std::vector<TokenTree>& out, int depth) {
        if (node.kind != Kind::Generics || node.children.empty()) return;  // empty `<>` or `where`
        out.push_back(punct('<', false));
        bool any_lifetime = false;
        bool last_comma = false;
        bool any_other = false;
        for (const Child& c : node.children) {
            if (c.node->kind == Kind::LifetimeParam) {
                last_comma = param_with_comma(*c.node, node, out, depth);
                any_lifetime = true;
            } else {
                any_other = true;
            }
        }
        if (any_lifetime && !last_comma && any_other) out.push_back(punct(',', false));
        for (const Child& c : node.children)
            if (c.node->kind != Kind::LifetimeParam) param_with_comma(*c.node, node, out, depth);
        out.push_back(punct('>', false));
    }

    const File& file_;
    bool syntax_;
};

void write(const std::vector<TokenTree>& trees, std::string& out) {
    bool first = true;
    bool glued = false;
    for (const TokenTree& t : trees) {
        if (!first && !glued) out += ' ';
        first = false;
        glued = false;
        switch (t.type) {
            case TokenTree::Type::Ident:
            case TokenTree::Type::Literal:
                out += t.text;
                break;
            case TokenTree::Type::Punct:
                out += t.punct;
                glued = t.joint;
                break;
            case TokenTree::Type::Group:
                switch (t.delimiter) {
                    case Delimiter::Parenthesis:
                        out += '(';
                        write(t.inner, out);
                        out += ')';
                        break;
                    case Delimiter::Bracket:
                        out += '[';
                        write(t.inner, out);
                        out += ']';
                        break;
                    case Delimiter::Brace:
                        if (t.inner.empty()) {
                            out += "{ }";
                        } else {
                            out += "{ ";
                            write(t.inner, out);
                            out += " }";
                        }
                        break;
                    case Delimiter::None:
                        write(t.inner, out);
                        break;
                }
                break;
        }
    }
}

}  // namespace

std::vector<TokenTree> token_trees(const File& file, const Node& node) {
    std::vector<TokenTree> out;
    if (node.first >= node.last) {
        // An empty statement renders as its own `;`.
        if (node.kind == Kind::StmtExpr && node.has(flag::Semi)) out.push_back(punct(';', false));
        return out;
    }
    Renderer(file, true).range(node.first, node.last, out, 0);
    return out;
}

std::vector<TokenTree> raw_token_trees(const File& file, std::uint32_t begin, std::uint32_t end) {
    std::vector<TokenTree> out;
    Renderer(file, false).range(begin, end, out, kMaxRewriteDepth);
    return out;
}

std::string token_text(const std::vector<TokenTree>& trees) {
    std::string out;
    write(trees, out);
    return out;
}

std::string token_text(const File& file, const Node* node) {
    if (node == nullptr) return {};
    return token_text(token_trees(file, *node));
}

}  // namespace varkle::rust
