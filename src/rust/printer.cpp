/*
 * Renders part of a parsed file's tokens through one of three sinks: TreeOut builds nested
 * TokenTree vectors, TextOut writes spaced text directly, and a caller's TokenVisitor receives the
 * same calls. Renderer walks source tokens from a node's range or a caller's range. It turns
 * lifetimes, split tuple-index literals and doc comments into the calls a token-tree producer
 * would make. In syntax mode it also applies the parser's spacing marks and replaces each generic
 * parameter list listed in File::rewrites() with a reordered one. write() turns built trees into
 * text with the same spacing TextOut produces, so both text paths agree.
 */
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

// Collects what the renderer emits as token trees.
class TreeOut {
public:
    // The back of the stack is the vector being filled. open() pushes a Group into it and then
    // points at that group's `inner`. The pointer stays valid because nothing is added to an outer
    // vector until close() pops back to it.
    explicit TreeOut(std::vector<TokenTree>& out) : stack_{&out} {}
    void ident(std::string_view text) { stack_.back()->push_back(word(TokenTree::Type::Ident, std::string(text))); }
    void literal(std::string_view text, LiteralKind) {
        stack_.back()->push_back(word(TokenTree::Type::Literal, std::string(text)));
    }
    void punct(char c, bool joint) { stack_.back()->push_back(rust::punct(c, joint)); }
    void open(Delimiter delimiter) {
        TokenTree group;
        group.type = TokenTree::Type::Group;
        group.delimiter = delimiter;
        stack_.back()->push_back(std::move(group));
        stack_.push_back(&stack_.back()->back().inner);
    }
    void close() { stack_.pop_back(); }

private:
    std::vector<std::vector<TokenTree>*> stack_;
};

// Writes what the renderer emits straight as token text, spaced as `write` spaces token trees.
class TextOut {
public:
    // frames_ starts with one root frame whose delimiter is None, so text outside any group gets
    // no leading space. Each open() adds a frame and close() removes it.
    TextOut(std::string& out, LiteralText literals) : out_(out), literals_(literals) {}
    void ident(std::string_view text) {
        separate();
        out_ += text;
    }
    void literal(std::string_view text, LiteralKind kind) {
        separate();
        if (literals_ == LiteralText::AsWritten || kind == LiteralKind::Int || kind == LiteralKind::Float) {
            out_ += text;
            return;
        }
        // In Blanked mode, every character of a literal that is not Int or Float becomes a space
        // except line feeds, so byte offsets and the line count stay those of the source. A
        // five-character literal with a line feed third prints as two spaces, a line feed and two
        // spaces.
        for (char c : text) out_ += c == '\n' ? '\n' : ' ';
    }
    void punct(char c, bool joint) {
        separate();
        out_ += c;
        // A joint character makes the next separate() in this frame add no space. A lifetime is a
        // joint `'` followed by `a`, so it prints as `'a`.
        frames_.back().glued = joint;
    }
    void open(Delimiter delimiter) {
        separate();
        if (delimiter == Delimiter::Parenthesis) out_ += '(';
        if (delimiter == Delimiter::Bracket) out_ += '[';
        if (delimiter == Delimiter::Brace) out_ += '{';
        // separate() has already spaced the group in the outer frame and cleared that frame's
        // glue, so the tree after the group gets a space, as in write().
        frames_.push_back(Frame{delimiter});
    }
    void close() {
        const Delimiter delimiter = frames_.back().delimiter;
        frames_.pop_back();
        if (delimiter == Delimiter::Parenthesis) out_ += ')';
        if (delimiter == Delimiter::Bracket) out_ += ']';
        if (delimiter == Delimiter::Brace) out_ += " }";  // "{ }" when empty, else "{ " inner " }"
    }

private:
    struct Frame {
        Delimiter delimiter = Delimiter::None;
        bool first = true;
        bool glued = false;
    };

    // The space before the next tree of the innermost group: none before the first (one inside braces) and none
    // after a joint punctuation character.
    void separate() {
        Frame& frame = frames_.back();
        // Together with close()'s " }", an empty brace group prints "{ }" and `{x}` prints "{ x
        // }".
        if (frame.first ? frame.delimiter == Delimiter::Brace : !frame.glued) out_ += ' ';
        frame.first = false;
        frame.glued = false;
    }

    std::string& out_;
    LiteralText literals_;
    std::vector<Frame> frames_{Frame{}};
};

template <typename Out>
class Renderer {
public:
    Renderer(const File& file, bool syntax, Out& out) : file_(file), syntax_(syntax), out_(out) {}

    // Groups left open at `end` are closed there, so what follows goes after them.
    void range(std::uint32_t begin, std::uint32_t end, int depth) {
        // Counts only groups opened inside [begin, end). A Close whose Open lies before begin is
        // dropped, so the sink's open and close calls always pair up.
        std::size_t open = 0;
        const auto& tokens = file_.tokens();
        for (std::uint32_t i = begin; i < end; ++i) {
            // A rewrite is used only in syntax mode, below the depth limit, and when its node ends
            // within this range. Its tokens are then skipped by setting i to the node's last token
            // minus one, which the loop's ++i steps past. raw_token_trees starts at the limit, so
            // it never rewrites.
            if (syntax_ && depth < kMaxRewriteDepth && !file_.rewrites().empty()) {
                const auto found = file_.rewrites().find(i);
                if (found != file_.rewrites().end() && found->second->last <= end) {
                    rewrite(*found->second, depth + 1);
                    i = found->second->last - 1;
                    continue;
                }
            }
            const Token& t = tokens[i];
            switch (t.kind) {
                case TokenKind::Ident:
                    out_.ident(file_.token_text(i));
                    break;
                case TokenKind::Lifetime:
                    out_.punct('\'', true);
                    out_.ident(file_.token_text(i).substr(1));
                    break;
                case TokenKind::Literal: {
                    const std::string_view text = file_.token_text(i);
                    // Spacing 3 marks a float token the parser split into two tuple indices. In
                    // `pair.0.1` the token `0.1` prints as Int `0`, an alone `.`, and Int `1`.
                    if (syntax_ && file_.spacing(i) == 3) {
                        const std::size_t dot = text.find('.');
                        out_.literal(text.substr(0, dot), LiteralKind::Int);
                        out_.punct('.', false);
                        out_.literal(text.substr(dot + 1), LiteralKind::Int);
                    } else {
                        out_.literal(text, t.literal);
                    }
                    break;
                }
                case TokenKind::Punct: {
                    bool joint = t.joint;
                    // The parser's spacing overrides the source joint bit: 1 forces alone, 2
                    // forces joint, and 0 keeps what the lexer saw.
                    if (syntax_ && file_.spacing(i) == 1) joint = false;
                    if (syntax_ && file_.spacing(i) == 2) joint = true;
                    out_.punct(t.punct(), joint);
                    break;
                }
                case TokenKind::Open:
                    out_.open(t.delim);
                    ++open;
                    break;
                case TokenKind::Close:
                    if (open > 0) {
                        out_.close();
                        --open;
                    }
                    break;
                case TokenKind::DocComment:
                    // A doc comment becomes `#`, a `!` when inner, and a bracket group holding
                    // `doc = "text"`, with the text quoted and its control characters escaped.
                    out_.punct('#', false);
                    if (t.doc == DocStyle::Inner) out_.punct('!', false);
                    out_.open(Delimiter::Bracket);
                    out_.ident("doc");
                    out_.punct('=', false);
                    out_.literal(text::quoted_with_control_escapes(file_.doc_comment_text(i)), LiteralKind::Str);
                    out_.close();
                    break;
            }
        }
        for (; open > 0; --open) out_.close();
    }

    void node(const Node& node) {
        // A node with no tokens prints nothing, except the StmtExpr case below. Any other node
        // prints its tokens from first to last, rewrites included, starting at depth 0.
        if (node.first >= node.last) {
            // An empty statement renders as its own `;`.
            if (node.kind == Kind::StmtExpr && node.has(flag::Semi)) out_.punct(';', false);
            return;
        }
        range(node.first, node.last, 0);
    }

private:
    // A parameter printed with the comma that followed it in the source.
    bool param_with_comma(const Node& param, const Node& list, int depth) {
        // Prints the parameter, then the comma right after it if that token is still inside the
        // list. It returns whether a comma was printed, so rewrite knows if the lifetimes already
        // end with one.
        range(param.first, param.last, depth);
        const std::uint32_t after = param.last;
        const Token& t = file_.tokens()[after];
        if (after < list.last && t.kind == TokenKind::Punct && t.punct() == ',') {
            out_.punct(',', false);
            return true;
        }
        return false;
    }

    void rewrite(const Node& node, int depth) {
        // Only a Generics node with parameters prints anything. For any other node in the map, or
        // for a list with no children, nothing prints, because range skips the node's tokens
        // either way.
        if (node.kind != Kind::Generics || node.children.empty()) return;  // empty `<>` or `where`
        out_.punct('<', false);
        bool any_lifetime = false;
        bool last_comma = false;
        bool any_other = false;
        // Two passes: lifetimes first, then every other parameter, each keeping its own source
        // comma. For `<T, 'a>`, `'a` has no comma after it, so one is added; then `T,` follows,
        // giving `< 'a , T , >`.
        for (const Child& c : node.children) {
            if (c.node->kind == Kind::LifetimeParam) {
                last_comma = param_with_comma(*c.node, node, depth);
                any_lifetime = true;
            } else {
                any_other = true;
            }
        }
        if (any_lifetime && !last_comma && any_other) out_.punct(',', false);
        for (const Child& c : node.children)
            if (c.node->kind != Kind::LifetimeParam) param_with_comma(*c.node, node, depth);
        out_.punct('>', false);
    }

    const File& file_;
    bool syntax_;
    Out& out_;
};

// Each level starts unspaced, so the first tree in a group follows its opening character directly,
// and braces add their own spaces. A None group writes its trees with no delimiters, and glued is
// reset after every group, so the tree after a group always gets a space.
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
    TreeOut trees(out);
    // Syntax mode: parser spacing, split tuple indices and rewrites all apply.
    Renderer<TreeOut>(file, true, trees).node(node);
    return out;
}

void visit_token_trees(const File& file, const Node& node, TokenVisitor& visitor) {
    Renderer<TokenVisitor>(file, true, visitor).node(node);
}

std::vector<TokenTree> raw_token_trees(const File& file, std::uint32_t begin, std::uint32_t end) {
    std::vector<TokenTree> out;
    TreeOut trees(out);
    // Raw mode at the depth limit: punctuation keeps its source jointness, float tokens stay
    // whole, and no rewrite is applied.
    Renderer<TreeOut>(file, false, trees).range(begin, end, kMaxRewriteDepth);
    return out;
}

std::string token_text(const std::vector<TokenTree>& trees) {
    std::string out;
    write(trees, out);
    return out;
}

void append_token_text(const File& file, const Node* node, std::string& out, LiteralText literals) {
    // A null node appends nothing, so token_text(file, nullptr) is empty.
    if (node == nullptr) return;
    TextOut text(out, literals);
    Renderer<TextOut>(file, true, text).node(*node);
}

std::string token_text(const File& file, const Node* node) {
    std::string out;
    append_token_text(file, node, out);
    return out;
}

}  // namespace varkle::rust
