// Blocks, statements and expressions.

#include "rust/parser_impl.hpp"

namespace varkle::rust {

// Gives a node the outer attributes that were parsed before it. Each attribute is marked
// Role::Attr and placed ahead of the node's children, and the node's span is widened back to
// first, where the attributes began. Nothing changes when there are none.
void Parser::prepend_attrs(Node* node, const std::vector<Node*>& attrs, std::uint32_t first) {
    if (attrs.empty()) return;
    for (Node* a : attrs) a->role = Role::Attr;
    prepend(node, attrs);
    node->first = first;
}

// These are expressions that end in a block. As statements or match arm bodies they need no
// following `;` or `,`.
bool Parser::block_like_kind(const Node* e) {
    switch (e->kind) {
        case Kind::ExprIf: case Kind::ExprMatch: case Kind::ExprBlock: case Kind::ExprUnsafe: case Kind::ExprWhile:
        case Kind::ExprLoop: case Kind::ExprForLoop: case Kind::ExprTryBlock: case Kind::ExprConst:
            return true;
        default:
            return false;
    }
}

// Parses the statements of a brace group until at_end, between enter and leave, with any inner
// attributes read first.
Node* Parser::block() {
    DepthGuard guard(*this);
    Node* b = make(Kind::Block, pos_);
    const std::uint32_t saved = enter(Delimiter::Brace);
    inner_attrs(b);
    while (!at_end()) add(b, Role::Stmt, statement());
    leave(saved);
    return finish(b);
}

Node* Parser::statement() {
    const std::uint32_t first = pos_;
    std::vector<Node*> attrs = outer_attrs();
    // A lone `;` with no attributes becomes an expression statement that holds an empty
    // ExprVerbatim and is flagged as ending in a semicolon.
    if (attrs.empty() && is_punct(';')) {
        Node* stmt = make(Kind::StmtExpr, first);
        stmt->flags |= flag::Semi;
        add(stmt, Role::Expr, make(Kind::ExprVerbatim, first));
        eat_op(";");
        return finish(stmt);
    }
    // A `let` statement reads a pattern, an optional `: type`, an optional `= init` and, only
    // after an initializer, an `else` block, then a required `;`.
    if (is_keyword("let")) {
        Node* local = make(Kind::Local, first);
        add_all(local, Role::Attr, attrs);
        ++pos_;
        add(local, Role::Pat, pattern_top());
        if (is_single(':')) {
            eat_op(":");
            add(local, Role::Type, type());
        }
        if (is_single('=')) {
            eat_op("=");
            add(local, Role::Init, expr());
            if (eat_keyword("else")) add(local, Role::Else, block());
        }
        expect_op(";");
        return finish(local);
    }
    // Items are tried before macro calls, and `macro_rules!` is sent to item below.
    if (item_start(ItemContext::Block)) return item(std::move(attrs), first, ItemContext::Block);
    // For a macro call, the path, the `!` and the delimited group are first skipped over, so that
    // what follows them decides between a statement macro and the start of a longer expression.
    if (at_macro_call() && !is_keyword("macro_rules")) {
        const std::uint32_t at = pos_;
        Node* p = path(0);
        eat_op("!");
        const bool brace = is_open(Delimiter::Brace);
        const std::uint32_t group = skip_group();
        const bool semi = is_punct(';');
        // A `.` (but not `..`) or a `?` after the group makes the macro the receiver of a longer
        // expression, as in `m!{}.len()`.
        const bool continues = (is_punct('.') && !is_op("..")) || is_punct('?');
        // The call is a statement macro when a `;` follows it, or when it is braced and nothing
        // postfix follows. Otherwise, as in `m!(a) + 1;`, it is parsed again as an expression.
        if (semi || (brace && !continues)) {
            Node* stmt = make(Kind::StmtMacro, first);
            add_all(stmt, Role::Attr, attrs);
            add(stmt, Role::Path, p);
            stmt->token = group;
            if (semi) {
                eat_op(";");
                stmt->flags |= flag::Semi;
            }
            return finish(stmt);
        }
        pos_ = at;
    } else if (at_macro_call()) {
        return item(std::move(attrs), first, ItemContext::Block);
    }
    // Every path that reaches this point parses again from the statement's first token, so
    // expr_early reads the attributes a second time.
    pos_ = first;
    Node* e = expr_early();
    Node* stmt = make(Kind::StmtExpr, first);
    add(stmt, Role::Expr, e);
    // Without a `;`, a statement may end only if it is block-like, a braced macro call, or the
    // last one before the group's end. So `a + b` followed by another statement fails, expecting
    // `;`.
    if (is_punct(';')) {
        eat_op(";");
        stmt->flags |= flag::Semi;
    } else if (!at_end() && !block_like_kind(e) &&
               !(e->kind == Kind::ExprMacro && is_open(Delimiter::Brace, e->token))) {
        unexpected("`;`");
    }
    return finish(stmt);
}

// Parses a statement or match arm body. A block-like expression stands alone unless a `.` (not
// `..`) or a `?` follows it. In that case it becomes the left operand of the postfix, binary and
// assignment levels, so `match x {}.len() + 1` is one expression, but `if c {} - 1` ends at the
// block.
Node* Parser::expr_early() {
    const std::uint32_t first = pos_;
    std::vector<Node*> attrs = outer_attrs();
    Node* e = block_like(attrs, first);
    if (e == nullptr) {
        // When nothing block-like starts here, parsing rewinds past the attributes, which
        // unary_expr then reads again.
        pos_ = first;
        return expr();
    }
    if ((is_punct('.') && !is_op("..")) || is_single('?')) {
        e = postfix_expr(Restrict{}, e);
        return assign_expr(Restrict{}, e);
    }
    return e;
}

Node* Parser::expr(Restrict r) {
    DepthGuard guard(*this);
    return assign_expr(r, nullptr);
}

// Returns the binding power of the operator at token at, or 0 when there is none. It also reports
// the operator's length in one-character punctuation tokens and whether it is a compound
// assignment. Longer operators are matched first, so `<<=` wins over `<<` and `<<` over `<`. A
// plain `=`, `.` or `=>` gives 0.
int Parser::binary_op(std::uint32_t at, std::uint32_t* length, bool* assign) const {
    *assign = false;
    if (at >= end_ || toks_[at].kind != TokenKind::Punct) return 0;
    if (is_op("<<=", at) || is_op(">>=", at)) {
        *length = 3;
        *assign = true;
        return 1;
    }
    struct Op {
        std::string_view text;
        int prec;
        bool assign;
    };
    static constexpr Op two[] = {
        {"||", 1, false}, {"&&", 2, false}, {"==", 3, false}, {"!=", 3, false}, {"<=", 3, false},
        {">=", 3, false}, {"<<", 7, false}, {">>", 7, false}, {"+=", 1, true},  {"-=", 1, true},
        {"*=", 1, true},  {"/=", 1, true},  {"%=", 1, true},  {"^=", 1, true},  {"&=", 1, true},
        {"|=", 1, true},
    };
    for (const Op& op : two) {
        if (is_op(op.text, at)) {
            *length = 2;
            *assign = op.assign;
            return op.prec;
        }
    }
    *length = 1;
    switch (toks_[at].punct()) {
        case '<': case '>': return 3;
        case '|': return 4;
        case '^': return 5;
        case '&': return 6;
        // `->` is a return-type arrow, not a minus, so it ends the expression.
        case '+': case '-': return is_op("->", at) ? 0 : 8;
        case '*': case '/': case '%': return 9;
        default: return 0;
    }
}

// Assignment is right-associative because the right side recurses into assign_expr, so `a = b = c`
// is `a = (b = c)`. A compound operator such as `+=` builds an ExprBinary that records its
// operator span, instead of an ExprAssign.
Node* Parser::assign_expr(Restrict r, Node* lhs0) {
    Node* lhs = range_expr(r, lhs0);
    if (is_single('=')) {
        DepthGuard guard(*this);
        Node* node = make(Kind::ExprAssign, lhs->first);
        add(node, Role::Lhs, lhs);
        eat_op("=");
        add(node, Role::Rhs, assign_expr(r, nullptr));
        return finish(node);
    }
    std::uint32_t length = 0;
    bool assign = false;
    if (binary_op(pos_, &length, &assign) != 0 && assign) {
        DepthGuard guard(*this);
        Node* node = make(Kind::ExprBinary, lhs->first);
        node->token = pos_;
        node->op_length = static_cast<std::uint8_t>(length);
        set_spacing(pos_, length);
        pos_ += length;
        add(node, Role::Lhs, lhs);
        add(node, Role::Rhs, assign_expr(r, nullptr));
        return finish(node);
    }
    return lhs;
}

// Decides whether a range end or a jump value follows. It must not be the group's end, a `{` where
// struct literals are barred (so `for i in 0.. {` has an open range), or a match arm's `=>`, and
// the token must be able to begin an expression.
bool Parser::at_range_end_start(Restrict r) const {
    if (at_end()) return false;
    if (r.no_struct && is_open(Delimiter::Brace)) return false;
    if (is_op("=>")) return false;
    return at_expr_start(pos_);
}

// Handles both `..b` and `a..b`. Each end is a binary expression of minimum precedence 1, so
// ranges bind looser than every binary operator and do not chain.
Node* Parser::range_expr(Restrict r, Node* lhs0) {
    auto range_op = [&](Node* node) {
        node->token = pos_;
        // `..=` and the older `...` both make a closed range three tokens long, while `..` is two.
        if (is_op("..=")) {
            node->flags |= flag::Closed;
            node->op_length = 3;
        } else if (is_op("...")) {
            node->flags |= flag::Closed;
            node->op_length = 3;
        } else {
            node->op_length = 2;
        }
        set_spacing(pos_, node->op_length);
        pos_ += node->op_length;
    };
    if (lhs0 == nullptr && is_op("..")) {
        Node* node = make(Kind::ExprRange, pos_);
        range_op(node);
        if (at_range_end_start(r)) add(node, Role::End, binary_expr(r, 1, nullptr));
        return finish(node);
    }
    Node* lhs = binary_expr(r, 1, lhs0);
    if (is_op("..")) {
        Node* node = make(Kind::ExprRange, lhs->first);
        add(node, Role::Start, lhs);
        range_op(node);
        if (at_range_end_start(r)) add(node, Role::End, binary_expr(r, 1, nullptr));
        return finish(node);
    }
    return lhs;
}

// Precedence climbing: operators at or above min_prec fold into lhs, and each right side is parsed
// with prec + 1, which makes equal precedences left-associative. E.g. `a - b - c` gives `(a - b) -
// c`, and in `a + b * c` the right side of `+` (minimum 9) takes `b * c`.
Node* Parser::binary_expr(Restrict r, int min_prec, Node* lhs0) {
    Node* lhs = lhs0 != nullptr ? lhs0 : unary_expr(r);
    for (;;) {
        // `as` binds at 10, above every binary operator, so `a + b as T` casts only b.
        if (is_keyword("as") && 10 >= min_prec) {
            Node* cast = make(Kind::ExprCast, lhs->first);
            ++pos_;
            add(cast, Role::Operand, lhs);
            add(cast, Role::Type, type(false));
            lhs = finish(cast);
            continue;
        }
        std::uint32_t length = 0;
        bool assign = false;
        const int prec = binary_op(pos_, &length, &assign);
        // Compound assignments are left to assign_expr, which called this.
        if (prec == 0 || assign || prec < min_prec) break;
        Node* node = make(Kind::ExprBinary, lhs->first);
        node->token = pos_;
        node->op_length = static_cast<std::uint8_t>(length);
        set_spacing(pos_, length);
        pos_ += length;
        add(node, Role::Lhs, lhs);
        add(node, Role::Rhs, binary_expr(r, prec + 1, nullptr));
        lhs = finish(node);
    }
    return lhs;
}

// The prefix operators apply to a unary operand, so they bind looser than postfix ones: `-a.b()`
// negates the whole call.
Node* Parser::unary_expr(Restrict r) {
    DepthGuard guard(*this);
    const std::uint32_t first = pos_;
    std::vector<Node*> attrs = outer_attrs();
    Node* e = nullptr;
    if (is_punct('-') || is_punct('!') || is_punct('*')) {
        e = make(Kind::ExprUnary, pos_);
        e->token = pos_;
        e->op_length = 1;
        set_spacing(pos_, 1);
        ++pos_;
        add(e, Role::Operand, unary_expr(r));
        finish(e);
    } else if (is_punct('&')) {
        e = make(Kind::ExprReference, pos_);
        // `&&x` lexes as two `&` tokens, so it becomes a reference to a reference.
        eat_op("&");
        // `raw` acts as a keyword only when followed by `const` or `mut`; otherwise `&raw`
        // references something named raw.
        if (is_keyword("raw") && (is_keyword("const", pos_ + 1) || is_keyword("mut", pos_ + 1))) {
            e->kind = Kind::ExprRawAddr;
            ++pos_;
            e->flags |= is_keyword("mut") ? flag::Mut : flag::Const;
            ++pos_;
        } else if (eat_keyword("mut")) {
            e->flags |= flag::Mut;
        }
        add(e, Role::Operand, unary_expr(r));
        finish(e);
    } else {
        e = postfix_expr(r, primary_expr(r));
    }
    // The attributes cover the whole unary expression.
    prepend_attrs(e, attrs, first);
    return e;
}

// Reads comma-separated expressions up to the parenthesis group's end. A trailing comma is
// allowed, since at_end stops the loop after it.
void Parser::call_args(Node* parent, Role role) {
    const std::uint32_t saved = enter(Delimiter::Parenthesis);
    while (!at_end()) {
        add(parent, role, expr());
        if (!eat_op(",")) break;
    }
    leave(saved);
}

// Applies postfix operators from left to right until none follows. Each new node wraps the
// previous one, so `a.b()?[0]` is an index of a try of a method call.
Node* Parser::postfix_expr(Restrict, Node* e) {
    for (;;) {
        if (is_punct('?')) {
            Node* node = make(Kind::ExprTry, e->first);
            add(node, Role::Operand, e);
            eat_op("?");
            e = finish(node);
        } else if (is_punct('.') && !is_op("..")) {
            eat_op(".");
            if (is_keyword("await")) {
                Node* node = make(Kind::ExprAwait, e->first);
                add(node, Role::Operand, e);
                ++pos_;
                e = finish(node);
            } else if (!at_end() && toks_[pos_].kind == TokenKind::Ident) {
                const std::uint32_t name = pos_++;
                Node* turbofish = nullptr;
                // `name::<` opens generic arguments. A name followed by generics or `(` is a
                // method call; otherwise it is a field.
                if (is_op("::") && is_punct('<', pos_ + 2)) {
                    eat_op("::");
                    turbofish = angle_args(true);
                }
                if (turbofish != nullptr || is_open(Delimiter::Parenthesis)) {
                    Node* node = make(Kind::ExprMethodCall, e->first);
                    node->name = name;
                    add(node, Role::Receiver, e);
                    add(node, Role::Args, turbofish);
                    call_args(node, Role::Arg);
                    e = finish(node);
                } else {
                    Node* node = make(Kind::ExprField, e->first);
                    node->name = name;
                    add(node, Role::Operand, e);
                    e = finish(node);
                }
            } else if (is_literal(pos_) && toks_[pos_].literal == LiteralKind::Int) {
                Node* node = make(Kind::ExprField, e->first);
                node->name = pos_++;
                add(node, Role::Operand, e);
                e = finish(node);
            } else if (is_literal(pos_) && toks_[pos_].literal == LiteralKind::Float &&
                       text(pos_).find_first_not_of("0123456789.") == std::string_view::npos &&
                       text(pos_).find('.') != std::string_view::npos && text(pos_).back() != '.') {
                // `x.0.1` lexes its indices as one float token.
                toks_[pos_].spacing = 3;
                // The one token serves as both indices: the inner access is flagged IndexLow and
                // the outer one IndexHigh, and both share the token as their name.
                Node* low = make(Kind::ExprField, e->first);
                low->name = pos_;
                low->flags |= flag::IndexLow;
                add(low, Role::Operand, e);
                low->last = pos_ + 1;
                Node* high = make(Kind::ExprField, e->first);
                high->name = pos_;
                high->flags |= flag::IndexHigh;
                add(high, Role::Operand, low);
                ++pos_;
                e = finish(high);
            } else {
                unexpected("field or method name");
            }
        } else if (is_open(Delimiter::Parenthesis)) {
            Node* node = make(Kind::ExprCall, e->first);
            add(node, Role::Callee, e);
            call_args(node, Role::Arg);
            e = finish(node);
        } else if (is_open(Delimiter::Bracket)) {
            Node* node = make(Kind::ExprIndex, e->first);
            add(node, Role::Operand, e);
            // The index expression is parsed inside the bracket group.
            const std::uint32_t saved = enter(Delimiter::Bracket);
            add(node, Role::Index, expr());
            leave(saved);
            e = finish(node);
        } else {
            return e;
        }
    }
}

// Decides whether the token at at can begin an expression. `|` starts a closure, `<` a qualified
// path, `#` attributes, `::` a global path and `..` a prefix range. Raw identifiers always
// qualify, while `as`, `else`, `in` and `where` never do.
bool Parser::at_expr_start(std::uint32_t at) const {
    if (at >= end_) return false;
    const Token& t = toks_[at];
    switch (t.kind) {
        case TokenKind::Literal: case TokenKind::Lifetime: case TokenKind::Open: return true;
        case TokenKind::DocComment: return false;
        case TokenKind::Close: return false;
        case TokenKind::Punct:
            switch (t.punct()) {
                case '!': case '-': case '*': case '&': case '|': case '<': case '#': return true;
                case ':': return is_op("::", at);
                case '.': return is_op("..", at);
                default: return false;
            }
        case TokenKind::Ident: {
            if (t.raw) return true;
            const std::string_view w = text(at);
            if (w == "as" || w == "else" || w == "in" || w == "where") return false;
            return true;
        }
    }
    return false;
}

// Parses `'label: body`. The body must be a loop, while, for or plain block, or parsing fails at
// the label's end. The attributes and the label become the body's first children, and the body's
// span starts at first.
Node* Parser::labeled(std::vector<Node*> attrs, std::uint32_t first) {
    Node* label = lifetime_node();
    expect_op(":");
    Node* e = block_like({}, pos_);
    if (e == nullptr || !(e->kind == Kind::ExprLoop || e->kind == Kind::ExprWhile || e->kind == Kind::ExprForLoop ||
                          e->kind == Kind::ExprBlock)) {
        fail_at("expected a loop or block after a label", label->last);
    }
    // The label goes before the body.
    for (Node* a : attrs) a->role = Role::Attr;
    label->role = Role::Label;
    attrs.push_back(label);
    prepend(e, attrs);
    e->first = first;
    return e;
}

// Returns the block-like expression at pos_, or nullptr without consuming anything. `unsafe`,
// `const` and `try` count only when a `{` follows directly, and `for<` is left for closures.
Node* Parser::block_like(std::vector<Node*> attrs, std::uint32_t first) {
    if (is_lifetime(pos_) && is_single(':', pos_ + 1)) return labeled(std::move(attrs), first);
    Node* e = nullptr;
    if (is_keyword("if")) return if_expr(std::move(attrs), first);
    if (is_keyword("match")) return match_expr(std::move(attrs), first);
    if (is_open(Delimiter::Brace)) {
        e = make(Kind::ExprBlock, first);
        add_all(e, Role::Attr, attrs);
        add(e, Role::Body, block());
        return finish(e);
    }
    if (is_keyword("unsafe") && is_open(Delimiter::Brace, pos_ + 1)) {
        e = make(Kind::ExprUnsafe, first);
        add_all(e, Role::Attr, attrs);
        ++pos_;
        add(e, Role::Body, block());
        return finish(e);
    }
    if (is_keyword("const") && is_open(Delimiter::Brace, pos_ + 1)) {
        e = make(Kind::ExprConst, first);
        add_all(e, Role::Attr, attrs);
        ++pos_;
        add(e, Role::Body, block());
        return finish(e);
    }
    if (is_keyword("try") && is_open(Delimiter::Brace, pos_ + 1)) {
        e = make(Kind::ExprTryBlock, first);
        add_all(e, Role::Attr, attrs);
        ++pos_;
        add(e, Role::Body, block());
        return finish(e);
    }
    if (is_keyword("loop")) {
        e = make(Kind::ExprLoop, first);
        add_all(e, Role::Attr, attrs);
        ++pos_;
        add(e, Role::Body, block());
        return finish(e);
    }
    if (is_keyword("while")) {
        e = make(Kind::ExprWhile, first);
        add_all(e, Role::Attr, attrs);
        ++pos_;
        // Restrict{true} bars struct literals, so in `while x {` the brace opens the body.
        add(e, Role::Cond, expr(Restrict{true}));
        add(e, Role::Body, block());
        return finish(e);
    }
    if (is_keyword("for") && !is_punct('<', pos_ + 1)) {
        e = make(Kind::ExprForLoop, first);
        add_all(e, Role::Attr, attrs);
        ++pos_;
        add(e, Role::Pat, pattern_top());
        expect_keyword("in");
        add(e, Role::Iter, expr(Restrict{true}));
        add(e, Role::Body, block());
        return finish(e);
    }
    return nullptr;
}

// An `else if` chain is built iteratively: each `else if` becomes a nested ExprIf set as the
// previous one's Else. Every node in the chain is finished only after the last block has been
// read.
Node* Parser::if_expr(std::vector<Node*> attrs, std::uint32_t first) {
    std::vector<Node*> chain;
    Node* top = make(Kind::ExprIf, first);
    add_all(top, Role::Attr, attrs);
    Node* current = top;
    chain.push_back(top);
    for (;;) {
        expect_keyword("if");
        add(current, Role::Cond, expr(Restrict{true}));
        add(current, Role::Then, block());
        if (!eat_keyword("else")) break;
        if (is_keyword("if")) {
            Node* next = make(Kind::ExprIf, pos_);
            add(current, Role::Else, next);
            chain.push_back(next);
            current = next;
            continue;
        }
        // A final plain `else` body is wrapped in an ExprBlock.
        Node* tail = make(Kind::ExprBlock, pos_);
        add(tail, Role::Body, block());
        add(current, Role::Else, finish(tail));
        break;
    }
    for (Node* n : chain) finish(n);
    return top;
}

// Each arm has attributes, a pattern, an optional `if` guard, `=>` and a body read by expr_early.
// A comma may follow any arm and is required only after a body that is neither block-like nor a
// braced macro, unless it is the last arm.
Node* Parser::match_expr(std::vector<Node*> attrs, std::uint32_t first) {
    Node* m = make(Kind::ExprMatch, first);
    add_all(m, Role::Attr, attrs);
    expect_keyword("match");
    add(m, Role::Scrutinee, expr(Restrict{true}));
    const std::uint32_t saved = enter(Delimiter::Brace);
    inner_attrs(m);
    while (!at_end()) {
        Node* arm = make(Kind::Arm, pos_);
        add_all(arm, Role::Attr, outer_attrs());
        add(arm, Role::Pat, pattern_top());
        if (eat_keyword("if")) add(arm, Role::Guard, expr());
        expect_op("=>");
        Node* body = expr_early();
        add(arm, Role::Body, body);
        add(m, Role::Arm, finish(arm));
        if (eat_op(",")) continue;
        if (at_end()) break;
        if (!block_like_kind(body) && !(body->kind == Kind::ExprMacro && is_open(Delimiter::Brace, body->token))) {
            unexpected("`,`");
        }
    }
    leave(saved);
    return finish(m);
}

// A closure reads optional bound lifetimes, then `const`, `static`, `async` and `move` in any
// order, then the parameters between bars, then a body.
Node* Parser::closure(std::vector<Node*> attrs, std::uint32_t first) {
    Node* c = make(Kind::ExprClosure, first);
    add_all(c, Role::Attr, attrs);
    add(c, Role::BoundLifetimes, bound_lifetimes_opt());
    for (;;) {
        if (eat_keyword("const")) {
            c->flags |= flag::Const;
        } else if (eat_keyword("static")) {
            c->flags |= flag::Static;
        } else if (is_keyword("async")) {
            ++pos_;
            c->flags |= flag::Async;
        } else if (eat_keyword("move")) {
            c->flags |= flag::Move;
        } else {
            break;
        }
    }
    // An empty parameter list `||` is two `|` tokens, consumed together.
    if (is_op("||")) {
        set_spacing(pos_, 1);
        set_spacing(pos_ + 1, 1);
        pos_ += 2;
    } else {
        if (!is_punct('|')) unexpected("`|`");
        set_spacing(pos_, 1);
        ++pos_;
        while (!is_punct('|')) {
            if (at_end()) unexpected("`|`");
            const std::uint32_t param_first = pos_;
            std::vector<Node*> param_attrs = outer_attrs();
            // A parameter's pattern takes no top-level alternatives, since a `|` ends the list,
            // and may have a `: type` after it.
            Node* pat = pattern_no_alt();
            if (is_single(':')) {
                Node* typed = make(Kind::PatType, param_first);
                add(typed, Role::Pat, pat);
                eat_op(":");
                add(typed, Role::Type, type());
                pat = finish(typed);
            }
            prepend_attrs(pat, param_attrs, param_first);
            add(c, Role::Param, pat);
            if (!eat_op(",")) break;
        }
        set_spacing(pos_, 1);
        if (!is_punct('|')) unexpected("`|`");
        ++pos_;
    }
    // With a return type the body must be a block; otherwise it is any expression, assignment
    // included, as in `|x| y = x`.
    if (is_op("->")) {
        add(c, Role::Return, return_type_opt(false));
        Node* body = make(Kind::ExprBlock, pos_);
        add(body, Role::Body, block());
        add(c, Role::Body, finish(body));
    } else {
        DepthGuard guard(*this);
        add(c, Role::Body, assign_expr(Restrict{}, nullptr));
    }
    return finish(c);
}

// Reads fields until the brace group's end: `name: value`, a shorthand `name`, or a tuple index
// `0: v`. `..` ends the list, with a base expression unless the group closes right after it.
Node* Parser::struct_expr(Node* e) {
    const std::uint32_t saved = enter(Delimiter::Brace);
    while (!at_end()) {
        if (is_op("..")) {
            eat_op("..");
            e->flags |= flag::Rest;
            if (!at_end()) add(e, Role::Rest, expr());
            break;
        }
        Node* fv = make(Kind::FieldValue, pos_);
        add_all(fv, Role::Attr, outer_attrs());
        if (is_literal(pos_) && toks_[pos_].literal == LiteralKind::Int) {
            fv->name = pos_++;
        } else if (!at_end() && toks_[pos_].kind == TokenKind::Ident) {
            fv->name = pos_++;
        } else {
            unexpected("field name");
        }
        if (is_single(':')) {
            eat_op(":");
            add(fv, Role::Value, expr());
        } else {
            fv->flags |= flag::Shorthand;
        }
        add(e, Role::Field, finish(fv));
        if (!eat_op(",")) break;
    }
    leave(saved);
    return finish(e);
}

// After a path, a `!` followed by a delimited group makes a macro call whose group is skipped
// whole, but never after a qualified self. A `{` makes a struct literal unless r bars it; anything
// else leaves a plain path expression.
Node* Parser::path_expr_tail(Restrict r, Node* q, Node* p, std::uint32_t first, std::vector<Node*> attrs) {
    if (q == nullptr && is_single('!') && is_open_any(pos_ + 1)) {
        Node* mac = make(Kind::ExprMacro, first);
        add_all(mac, Role::Attr, attrs);
        add(mac, Role::Path, p);
        eat_op("!");
        mac->token = skip_group();
        return finish(mac);
    }
    if (!r.no_struct && is_open(Delimiter::Brace)) {
        Node* s = make(Kind::ExprStruct, first);
        add_all(s, Role::Attr, attrs);
        add(s, Role::QSelf, q);
        add(s, Role::Path, p);
        return struct_expr(s);
    }
    Node* e = make(Kind::ExprPath, first);
    add_all(e, Role::Attr, attrs);
    add(e, Role::QSelf, q);
    add(e, Role::Path, p);
    return finish(e);
}

Node* Parser::primary_expr(Restrict r) {
    const std::uint32_t first = pos_;
    if (at_end()) unexpected("expression");
    const Token& t = toks_[pos_];
    if (t.kind == TokenKind::Literal || is_keyword("true") || is_keyword("false")) {
        Node* lit = make(Kind::ExprLit, first);
        lit->token = pos_++;
        return finish(lit);
    }
    // An empty pair of parentheses is the unit tuple, and one expression without a comma is a
    // parenthesised expression. Any comma makes a tuple, so `(a,)` has one element.
    if (is_open(Delimiter::Parenthesis)) {
        const std::uint32_t saved = enter(Delimiter::Parenthesis);
        if (at_end()) {
            leave(saved);
            return finish(make(Kind::ExprTuple, first));
        }
        Node* elem = expr();
        if (at_end()) {
            leave(saved);
            Node* paren = make(Kind::ExprParen, first);
            add(paren, Role::Expr, elem);
            return finish(paren);
        }
        Node* tuple = make(Kind::ExprTuple, first);
        add(tuple, Role::Elem, elem);
        while (eat_op(",")) {
            if (at_end()) break;
            add(tuple, Role::Elem, expr());
        }
        leave(saved);
        return finish(tuple);
    }
    if (is_open(Delimiter::Bracket)) {
        const std::uint32_t saved = enter(Delimiter::Bracket);
        Node* node = make(Kind::ExprArray, first);
        if (compact_literal_elements(node)) {
            leave(saved);
            return finish(node);
        }
        if (!at_end()) {
            Node* elem = expr();
            // `[e; n]` is a repeat expression; otherwise it is a comma-separated array, trailing
            // comma allowed.
            if (eat_op(";")) {
                node->kind = Kind::ExprRepeat;
                add(node, Role::Elem, elem);
                add(node, Role::Len, expr());
            } else {
                add(node, Role::Elem, elem);
                while (eat_op(",")) {
                    if (at_end()) break;
                    add(node, Role::Elem, expr());
                }
            }
        }
        leave(saved);
        return finish(node);
    }
    // Block-like forms, including labeled ones, are tried before closures and keywords.
    if (Node* e = block_like({}, first)) return e;
    if (is_punct('|')) return closure({}, first);
    if (is_keyword("move") && (is_punct('|', pos_ + 1))) return closure({}, first);
    // `static` or `const` starts a closure only before a bar, `move` or `async`; a const block has
    // already been taken by block_like.
    if ((is_keyword("static") || is_keyword("const")) &&
        (is_punct('|', pos_ + 1) || is_keyword("move", pos_ + 1) || is_keyword("async", pos_ + 1)))
        return closure({}, first);
    if (is_keyword("for") && is_punct('<', pos_ + 1)) return closure({}, first);
    // `async {` and `async move {` are async blocks, while `async |` and `async move |` are
    // closures.
    if (is_keyword("async")) {
        std::uint32_t k = pos_ + 1;
        if (is_keyword("move", k)) ++k;
        if (is_open(Delimiter::Brace, k)) {
            Node* node = make(Kind::ExprAsync, first);
            ++pos_;
            if (eat_keyword("move")) node->flags |= flag::Move;
            add(node, Role::Body, block());
            return finish(node);
        }
        if (is_punct('|', k)) return closure({}, first);
    }
    // `gen` is an ordinary name up to the 2021 edition: in a condition or scrutinee, where a `{` ends the
    // expression, `gen {` is that name before the block.
    if (is_keyword("gen") && ((!r.no_struct && is_open(Delimiter::Brace, pos_ + 1)) ||
                              (is_keyword("move", pos_ + 1) && is_open(Delimiter::Brace, pos_ + 2)))) {
        Node* node = make(Kind::ExprAsync, first);
        ++pos_;
        if (eat_keyword("move")) node->flags |= flag::Move;
        add(node, Role::Body, block());
        return finish(node);
    }
    if (is_keyword("break")) {
        Node* node = make(Kind::ExprBreak, first);
        ++pos_;
        if (is_lifetime(pos_)) add(node, Role::Label, lifetime_node());
        // The value is parsed with the same restriction r, and a following `#` is not taken as its
        // start.
        if (at_range_end_start(r) && !is_punct('#')) add(node, Role::Value, expr(r));
        return finish(node);
    }
    if (is_keyword("continue")) {
        Node* node = make(Kind::ExprContinue, first);
        ++pos_;
        if (is_lifetime(pos_)) add(node, Role::Label, lifetime_node());
        return finish(node);
    }
    if (is_keyword("return") || is_keyword("yield") || is_keyword("become")) {
        const Kind kind = is_keyword("return")  ? Kind::ExprReturn
                          : is_keyword("yield") ? Kind::ExprYield
                                                : Kind::ExprBecome;
        Node* node = make(kind, first);
        ++pos_;
        if (at_range_end_start(r) && !is_punct('#')) add(node, Role::Value, expr(r));
        return finish(node);
    }
    // The value of `let` is parsed at minimum precedence 3, so `&&` and `||` (2 and 1) stay
    // outside it. So `let Some(x) = a && b` gives `(let Some(x) = a) && b`.
    if (is_keyword("let")) {
        Node* node = make(Kind::ExprLet, first);
        ++pos_;
        add(node, Role::Pat, pattern_top());
        if (!is_single('=')) unexpected("`=`");
        eat_op("=");
        add(node, Role::Value, binary_expr(r, 3, nullptr));
        return finish(node);
    }
    if (is_keyword("_")) {
        ++pos_;
        return finish(make(Kind::ExprInfer, first));
    }
    // A qualified path such as `<T as Tr>::name` reads the qualified self, a required `::` and the
    // rest of the path.
    if (is_punct('<')) {
        Node* q = qself();
        expect_op("::");
        Node* p = path(2);
        return path_expr_tail(r, q, p, first, {});
    }
    if (at_path_start(pos_)) {
        Node* p = path(2);
        return path_expr_tail(r, nullptr, p, first, {});
    }
    // A `..` in an operand position, such as the right side of a binary operator, is parsed as a
    // prefix range.
    if (is_op("..")) return range_expr(r, nullptr);
    unexpected("expression");
}

}  // namespace varkle::rust
