// Patterns.

#include "rust/parser_impl.hpp"

namespace varkle::rust {

// A leading `|` always yields a PatOr, even with one alternative: `| A` becomes a PatOr with a
// single Elem, so the bar's token lies inside a node's span. Without any bar, `A` comes back
// unwrapped.
Node* Parser::pattern_top() {
    DepthGuard guard(*this);
    const std::uint32_t first = pos_;
    const bool leading = is_single('|');
    if (leading) eat_op("|");
    Node* p = pattern_no_alt();
    if (!is_single('|') && !leading) return p;
    Node* alt = make(Kind::PatOr, first);
    add(alt, Role::Elem, p);
    while (is_single('|')) {
        eat_op("|");
        add(alt, Role::Elem, pattern_no_alt());
    }
    return finish(alt);
}

// Parses the far side of a range pattern, and the value of a literal pattern: a literal, a minus
// sign on a literal (an ExprUnary whose token is the `-` and whose op_length is 1), a `const { ...
// }` block, or a path, optionally qualified, whose segments take generic arguments only through
// `::<`. Anything else reaches path, which fails on a non-identifier.
Node* Parser::pattern_range_end() {
    const std::uint32_t first = pos_;
    if (is_literal(pos_)) {
        Node* lit = make(Kind::ExprLit, first);
        lit->token = pos_++;
        return finish(lit);
    }
    if (is_punct('-') && is_literal(pos_ + 1)) {
        Node* neg = make(Kind::ExprUnary, first);
        neg->token = pos_;
        neg->op_length = 1;
        eat_op("-");
        Node* lit = make(Kind::ExprLit, pos_);
        lit->token = pos_++;
        add(neg, Role::Operand, finish(lit));
        return finish(neg);
    }
    if (is_keyword("const") && is_open(Delimiter::Brace, pos_ + 1)) {
        Node* c = make(Kind::ExprConst, first);
        ++pos_;
        add(c, Role::Body, block());
        return finish(c);
    }
    Node* e = make(Kind::ExprPath, first);
    if (is_punct('<')) {
        add(e, Role::QSelf, qself());
        expect_op("::");
    }
    add(e, Role::Path, path(2));
    return finish(e);
}

Node* Parser::pattern_no_alt() {
    DepthGuard guard(*this);
    const std::uint32_t first = pos_;
    // Builds a range from a start already parsed. `..=` and `...` mark it Closed with a
    // three-token operator and require an end; plain `..` is half open and takes an end only when
    // a literal, a negated literal or a path start follows, so `a.. =>` ends at the `..`.
    auto range_from = [&](Node* start) -> Node* {
        Node* range = make(Kind::PatRange, first);
        add(range, Role::Start, start);
        range->token = pos_;
        if (is_op("..=") || is_op("...")) {
            range->flags |= flag::Closed;
            range->op_length = 3;
            set_spacing(pos_, 3);
            pos_ += 3;
            add(range, Role::End, pattern_range_end());
        } else {
            range->op_length = 2;
            set_spacing(pos_, 2);
            pos_ += 2;
            if (is_literal(pos_) || (is_punct('-') && is_literal(pos_ + 1)) || at_path_start(pos_))
                add(range, Role::End, pattern_range_end());
        }
        return finish(range);
    };
    // An empty group or input cannot hold a pattern.
    if (at_end()) unexpected("pattern");
    if (is_keyword("_")) {
        ++pos_;
        return finish(make(Kind::PatWild, first));
    }
    // Patterns opening with dots: `..=5` or `...5` is a range with only an End, `..5` or `..-5` a
    // half-open range with only an End, and a bare `..` is PatRest.
    if (is_op("..")) {
        // Tested inside the `..` branch because is_op("..") also matches the first two tokens of
        // `..=` and `...`.
        if (is_op("..=") || is_op("...")) {
            Node* range = make(Kind::PatRange, first);
            range->token = pos_;
            range->flags |= flag::Closed;
            range->op_length = 3;
            set_spacing(pos_, 3);
            pos_ += 3;
            add(range, Role::End, pattern_range_end());
            return finish(range);
        }
        set_spacing(pos_, 2);
        pos_ += 2;
        if (is_literal(pos_) || (is_punct('-') && is_literal(pos_ + 1))) {
            Node* range = make(Kind::PatRange, first);
            range->token = first;
            range->op_length = 2;
            add(range, Role::End, pattern_range_end());
            return finish(range);
        }
        return finish(make(Kind::PatRest, first));
    }
    // `&&x` is two `&` tokens: one is taken here and the inner call takes the other, giving nested
    // PatReference nodes.
    if (is_punct('&')) {
        Node* r = make(Kind::PatReference, first);
        eat_op("&");
        if (eat_keyword("mut")) r->flags |= flag::Mut;
        add(r, Role::Pat, pattern_no_alt());
        return finish(r);
    }
    // The group is parsed inside the narrowed range from enter, so at_end marks the closing
    // delimiter and leave fails if any token is left over.
    if (is_open(Delimiter::Parenthesis) || is_open(Delimiter::Bracket)) {
        const bool paren = is_open(Delimiter::Parenthesis);
        Node* node = make(paren ? Kind::PatTuple : Kind::PatSlice, first);
        const std::uint32_t saved = enter(paren ? Delimiter::Parenthesis : Delimiter::Bracket);
        bool trailing_comma = false;
        // trailing_comma ends true only when the last element was followed by a comma, as in
        // `(a,)`.
        while (!at_end()) {
            add(node, Role::Elem, pattern_top());
            trailing_comma = false;
            if (!eat_op(",")) break;
            trailing_comma = true;
        }
        leave(saved);
        Node* only = only_child(node);
        // One parenthesised element without a trailing comma is grouping: `(a)` becomes PatParen
        // with its child's role changed to Pat, while `(a,)`, `()` and `(..)` stay PatTuple.
        // Brackets always give PatSlice.
        if (paren && only != nullptr && !trailing_comma && only->kind != Kind::PatRest) {
            node->kind = Kind::PatParen;
            only->role = Role::Pat;
        }
        return finish(node);
    }
    // Literal-like starts: a literal, a negated literal, `true`, `false` or a `const` block. Each
    // becomes a PatLit wrapping the value unless `..` follows, which makes the value a range
    // start, as in `1..=9`.
    if (is_literal(pos_) || (is_punct('-') && is_literal(pos_ + 1)) || is_keyword("true") || is_keyword("false") ||
        (is_keyword("const") && is_open(Delimiter::Brace, pos_ + 1))) {
        Node* value = nullptr;
        // `true` and `false` become ExprLit nodes on their keyword token; the other starts are
        // read by pattern_range_end.
        if (is_keyword("true") || is_keyword("false")) {
            value = make(Kind::ExprLit, first);
            value->token = pos_++;
            finish(value);
        } else {
            value = pattern_range_end();
        }
        if (is_op("..")) return range_from(value);
        Node* lit = make(Kind::PatLit, first);
        add(lit, Role::Expr, value);
        return finish(lit);
    }
    if (is_keyword("box")) {
        Node* b = make(Kind::PatBox, first);
        ++pos_;
        add(b, Role::Pat, pattern_no_alt());
        return finish(b);
    }
    // An identifier is a binding only when the next token does not continue it into a path (`::`),
    // a tuple struct or struct pattern (`(`, `{`), or a macro call (`!` followed by a group); a
    // leading `ref` or `mut` forces the binding reading.
    const bool binding_mode = is_keyword("ref") || is_keyword("mut");
    const bool lone_ident = (is_ident() || is_keyword("self")) && !is_op("::", pos_ + 1) &&
                            !is_open(Delimiter::Parenthesis, pos_ + 1) && !is_open(Delimiter::Brace, pos_ + 1) &&
                            !(is_single('!', pos_ + 1) && is_open_any(pos_ + 2));
    if (binding_mode || lone_ident) {
        if (!binding_mode && is_op("..", pos_ + 1)) {
            // `CONST..=END`: a range whose start is a path.
            Node* start = make(Kind::ExprPath, first);
            add(start, Role::Path, path(2));
            return range_from(finish(start));
        }
        // Both flags can be set, as in `ref mut x`; `x @ pat` attaches the subpattern under
        // Role::Sub.
        Node* id = make(Kind::PatIdent, first);
        if (eat_keyword("ref")) id->flags |= flag::Ref;
        if (eat_keyword("mut")) id->flags |= flag::Mut;
        if (!is_ident() && !is_keyword("self")) unexpected("identifier");
        id->name = pos_++;
        if (is_single('@')) {
            eat_op("@");
            add(id, Role::Sub, pattern_no_alt());
        }
        return finish(id);
    }
    // Remaining starts: a qualified path such as `<T as Tr>::X` or a plain path, completed by
    // pattern_path_tail.
    if (is_punct('<') || at_path_start(pos_)) {
        Node* q = nullptr;
        if (is_punct('<')) {
            q = qself();
            expect_op("::");
        }
        Node* p = path(2);
        return pattern_path_tail(p, q, first);
    }
    unexpected("pattern");
}

// Chooses what a parsed path begins by the next token: `(` gives a tuple struct, `{` a struct
// pattern, `!` with a group a macro (only without a qualified self), and anything else a path
// pattern, or a range when `..` follows. q may be null; add skips it.
Node* Parser::pattern_path_tail(Node* p, Node* q, std::uint32_t first) {
    if (is_open(Delimiter::Parenthesis)) {
        Node* node = make(Kind::PatTupleStruct, first);
        add(node, Role::QSelf, q);
        add(node, Role::Path, p);
        const std::uint32_t saved = enter(Delimiter::Parenthesis);
        while (!at_end()) {
            add(node, Role::Elem, pattern_top());
            if (!eat_op(",")) break;
        }
        leave(saved);
        return finish(node);
    }
    if (is_open(Delimiter::Brace)) {
        Node* node = make(Kind::PatStruct, first);
        add(node, Role::QSelf, q);
        add(node, Role::Path, p);
        const std::uint32_t saved = enter(Delimiter::Brace);
        while (!at_end()) {
            const std::uint32_t field_first = pos_;
            // Attributes are read before the `..` test; for a field they go to prepend_attrs with
            // field_first, since the field node is made only after them.
            std::vector<Node*> attrs = outer_attrs();
            // `..` ends the field list: the loop breaks, so in `S { .., a }` tokens remain before
            // the brace and leave fails.
            if (is_op("..")) {
                eat_op("..");
                node->flags |= flag::Rest;
                break;
            }
            Node* f = field_pattern();
            prepend_attrs(f, attrs, field_first);
            add(node, Role::Field, f);
            if (!eat_op(",")) break;
        }
        leave(saved);
        return finish(node);
    }
    if (q == nullptr && is_single('!') && is_open_any(pos_ + 1)) {
        Node* mac = make(Kind::PatMacro, first);
        add(mac, Role::Path, p);
        eat_op("!");
        // token keeps the macro's opening delimiter; the group's contents are skipped, not parsed.
        mac->token = skip_group();
        return finish(mac);
    }
    Node* path_pat = make(Kind::PatPath, first);
    add(path_pat, Role::QSelf, q);
    add(path_pat, Role::Path, p);
    finish(path_pat);
    // For `A::B..=C` the same q and p nodes are relinked under an ExprPath start, and path_pat is
    // not returned on this path. start never passes through finish, so its last is copied from
    // path_pat, which ended at this same position.
    if (is_op("..")) {
        Node* start = make(Kind::ExprPath, first);
        add(start, Role::QSelf, q);
        add(start, Role::Path, p);
        start->last = path_pat->last;
        Node* range = make(Kind::PatRange, first);
        add(range, Role::Start, start);
        range->token = pos_;
        if (is_op("..=") || is_op("...")) {
            range->flags |= flag::Closed;
            range->op_length = 3;
            set_spacing(pos_, 3);
            pos_ += 3;
            add(range, Role::End, pattern_range_end());
        } else {
            range->op_length = 2;
            set_spacing(pos_, 2);
            pos_ += 2;
            if (is_literal(pos_) || (is_punct('-') && is_literal(pos_ + 1)) || at_path_start(pos_))
                add(range, Role::End, pattern_range_end());
        }
        return finish(range);
    }
    return path_pat;
}

// Parses one field of a struct pattern. `ref`, `mut`, or an identifier not followed by a lone `:`
// is shorthand, as in `S { ref a }`: the field and its PatIdent share the name token and the field
// is flagged Shorthand. Otherwise the name is a literal such as the tuple index `0`, or any
// identifier token, keywords included, followed by `: pattern`.
Node* Parser::field_pattern() {
    Node* f = make(Kind::FieldPat, pos_);
    const bool is_box = is_keyword("box");
    if (is_box) ++pos_;
    if (is_keyword("ref") || is_keyword("mut") || ((is_ident() || is_keyword("self")) && !is_single(':', pos_ + 1))) {
        Node* id = make(Kind::PatIdent, pos_);
        if (eat_keyword("ref")) id->flags |= flag::Ref;
        if (eat_keyword("mut")) id->flags |= flag::Mut;
        if (!is_ident() && !is_keyword("self")) unexpected("identifier");
        id->name = pos_;
        f->name = pos_++;
        f->flags |= flag::Shorthand;
        add(f, Role::Pat, finish(id));
        return finish(f);
    }
    if (is_literal(pos_) || (!at_end() && toks_[pos_].kind == TokenKind::Ident)) {
        f->name = pos_++;
    } else {
        unexpected("field name");
    }
    expect_op(":");
    add(f, Role::Pat, pattern_top());
    return finish(f);
}

}  // namespace varkle::rust
