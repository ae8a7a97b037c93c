// Generics, where clauses, bounds, types and paths.

#include "rust/parser_impl.hpp"

namespace varkle::rust {

Node* Parser::lifetime_node() {
    if (!is_lifetime(pos_)) unexpected("lifetime");
    Node* lt = make(Kind::Lifetime, pos_);
    lt->token = pos_++;
    return finish(lt);
}

// Returns null without `<`. Parameters are read until `>` or a missing comma, each after its outer
// attributes: lifetimes with `'a: 'b + 'c` bounds, `const N: T = default`, and type parameters
// with optional bounds and default.
Node* Parser::generics_opt() {
    if (!is_punct('<')) return nullptr;
    Node* g = make(Kind::Generics, pos_);
    eat_op("<");
    // reorder is set when a lifetime parameter follows a type or const parameter, as in `<T, 'a>`.
    bool seen_other = false;
    bool reorder = false;
    while (!is_punct('>')) {
        // The `<` was consumed as punctuation, not entered as a group, so end_ still belongs to
        // the enclosing group and reaching it here means no `>`.
        if (at_end()) unexpected("`>`");
        const std::uint32_t first = pos_;
        std::vector<Node*> attrs = outer_attrs();
        Node* param = nullptr;
        if (is_lifetime(pos_)) {
            param = make(Kind::LifetimeParam, first);
            add_all(param, Role::Attr, attrs);
            add(param, Role::Lifetime, lifetime_node());
            if (is_single(':')) {
                eat_op(":");
                while (is_lifetime(pos_)) {
                    add(param, Role::Bound, lifetime_node());
                    if (!eat_op("+")) break;
                }
            }
            if (seen_other) reorder = true;
        } else if (is_keyword("const")) {
            seen_other = true;
            param = make(Kind::ConstParam, first);
            add_all(param, Role::Attr, attrs);
            ++pos_;
            param->name = expect_ident();
            expect_op(":");
            add(param, Role::Type, type());
            if (is_single('=')) {
                eat_op("=");
                // A const default is a generic argument, so a literal, a negated literal or a `{
                // ... }` block is accepted.
                add(param, Role::Default, generic_arg());
            }
        } else {
            seen_other = true;
            param = make(Kind::TypeParam, first);
            add_all(param, Role::Attr, attrs);
            param->name = expect_ident();
            if (is_single(':')) {
                eat_op(":");
                bounds(param);
            }
            if (is_single('=')) {
                eat_op("=");
                add(param, Role::Default, type());
            }
        }
        add(g, Role::Param, finish(param));
        if (!eat_op(",")) break;
    }
    expect_op(">");
    finish(g);
    // Out-of-order parameters and an empty `<>` register the node in file_.rewrites_ under its
    // first token.
    if (reorder || !has_children(g)) file_.rewrites_[g->first] = g;
    return g;
}

// Parses `for<'a, 'b: 'c>`; a `for` not followed by `<` is not consumed and gives null.
Node* Parser::bound_lifetimes_opt() {
    if (!is_keyword("for") || !is_punct('<', pos_ + 1)) return nullptr;
    Node* b = make(Kind::BoundLifetimes, pos_);
    ++pos_;
    eat_op("<");
    while (!is_punct('>')) {
        const std::uint32_t first = pos_;
        std::vector<Node*> attrs = outer_attrs();
        Node* param = make(Kind::LifetimeParam, first);
        add_all(param, Role::Attr, attrs);
        add(param, Role::Lifetime, lifetime_node());
        if (is_single(':')) {
            eat_op(":");
            while (is_lifetime(pos_)) {
                add(param, Role::Bound, lifetime_node());
                if (!eat_op("+")) break;
            }
        }
        add(b, Role::Param, finish(param));
        if (!eat_op(",")) break;
    }
    expect_op(">");
    return finish(b);
}

// Reads predicates until the group's end, a `{`, a `;` or a lone `=` (as in `type A<T> where T: C
// = B;`), or until a predicate lacks a following comma. A `where` with no predicates registers in
// file_.rewrites_.
Node* Parser::where_opt() {
    if (!is_keyword("where")) return nullptr;
    Node* w = make(Kind::WhereClause, pos_);
    ++pos_;
    while (!at_end() && !is_open(Delimiter::Brace) && !is_punct(';') && !is_single('=')) {
        const std::uint32_t first = pos_;
        Node* pred = nullptr;
        if (is_lifetime(pos_)) {
            pred = make(Kind::PredicateLifetime, first);
            add(pred, Role::Lifetime, lifetime_node());
            expect_op(":");
            while (is_lifetime(pos_)) {
                add(pred, Role::Bound, lifetime_node());
                if (!eat_op("+")) break;
            }
        } else {
            pred = make(Kind::PredicateType, first);
            add(pred, Role::BoundLifetimes, bound_lifetimes_opt());
            // With allow_plus false the predicate's type stops before any `+`; only the bounds
            // after the colon take `+`.
            add(pred, Role::Type, type(false));
            expect_op(":");
            bounds(pred);
        }
        add(w, Role::Predicate, finish(pred));
        if (!eat_op(",")) break;
    }
    finish(w);
    if (!has_children(w)) file_.rewrites_[w->first] = w;
    return w;
}

// Whether the current token can begin a bound: a lifetime, `?`, `~`, `!`, `(`, a path start `::`
// or `<`, or an identifier token that is a plain or raw identifier or one of the listed keywords.
bool Parser::at_bound_start() const {
    if (at_end()) return false;
    if (is_lifetime(pos_) || is_punct('?') || is_punct('~') || is_punct('!') || is_open(Delimiter::Parenthesis) ||
        is_op("::") || is_punct('<'))
        return true;
    if (toks_[pos_].kind != TokenKind::Ident) return false;
    return is_ident(pos_) || is_keyword("for") || is_keyword("const") || is_keyword("async") || is_keyword("use") ||
           is_keyword("self") || is_keyword("Self") || is_keyword("super") || is_keyword("crate");
}

// With allow_plus false only one bound is read, so in `&impl A + B` the referenced type ends after
// `A`.
void Parser::bounds(Node* parent, bool allow_plus) {
    while (at_bound_start()) {
        add(parent, Role::Bound, bound());
        if (!allow_plus || !is_single('+')) break;
        eat_op("+");
    }
}

// Parses one bound: a lifetime, a precise capture `use<'a, T>`, a parenthesised bound, or a trait
// bound of modifiers and a path whose segments may take `<...>` and `(...)` arguments.
Node* Parser::bound() {
    DepthGuard guard(*this);
    if (is_lifetime(pos_)) return lifetime_node();
    if (is_keyword("use") && is_punct('<', pos_ + 1)) {
        Node* pc = make(Kind::PreciseCapture, pos_);
        ++pos_;
        eat_op("<");
        while (!is_punct('>')) {
            // Lifetimes in `use<...>` become child nodes; identifiers are stepped over without a
            // node.
            if (is_lifetime(pos_)) {
                add(pc, Role::Lifetime, lifetime_node());
            } else if (!at_end() && toks_[pos_].kind == TokenKind::Ident) {
                ++pos_;
            } else {
                unexpected("`>`");
            }
            if (!eat_op(",")) break;
        }
        expect_op(">");
        return finish(pc);
    }
    // In `(?Sized)` a trait bound is flagged Paren and its span widened back to the `(` and, by
    // finish, past the `)`; any other inner bound, such as a lifetime, keeps its own span.
    if (is_open(Delimiter::Parenthesis)) {
        const std::uint32_t first = pos_;
        const std::uint32_t saved = enter(Delimiter::Parenthesis);
        Node* inner = bound();
        leave(saved);
        if (inner->kind == Kind::TraitBound) {
            inner->flags |= flag::Paren;
            inner->first = first;
            return finish(inner);
        }
        return inner;
    }
    Node* tb = make(Kind::TraitBound, pos_);
    add(tb, Role::BoundLifetimes, bound_lifetimes_opt());
    // Modifiers may come in any order and repeat; `~` counts only when `const` follows it.
    for (;;) {
        if (is_punct('~') && is_keyword("const", pos_ + 1)) {
            eat_op("~");
            ++pos_;
            tb->flags |= flag::Const;
        } else if (eat_keyword("const")) {
            tb->flags |= flag::Const;
        } else if (is_keyword("async")) {
            ++pos_;
            tb->flags |= flag::Async;
        } else if (is_punct('?')) {
            eat_op("?");
            tb->flags |= flag::Maybe;
        } else if (is_punct('!')) {
            eat_op("!");
            tb->flags |= flag::Negative;
        } else {
            break;
        }
    }
    // `for<...>` may stand before or after the modifiers, as in `for<'a> ?Tr` or `?for<'a> Tr`; it
    // is looked for again only when the first try found none.
    if (pending_child(tb, Role::BoundLifetimes) == nullptr) add(tb, Role::BoundLifetimes, bound_lifetimes_opt());
    add(tb, Role::Path, path(1));
    return finish(tb);
}

// Checks a position that may lie ahead of pos_: `::`, `<` (a qualified path), or an identifier
// token that is a plain identifier or `self`, `Self`, `super` or `crate`.
bool Parser::at_path_start(std::uint32_t at) const {
    if (at >= end_) return false;
    if (is_op("::", at) || is_punct('<', at)) return true;
    if (toks_[at].kind != TokenKind::Ident) return false;
    return is_ident(at) || is_keyword("self", at) || is_keyword("Self", at) || is_keyword("super", at) ||
           is_keyword("crate", at);
}

// allow_plus decides whether `A + B` is read as one trait object; tighter-binding places, such as
// behind `&` or `*`, pass false.
Node* Parser::type(bool allow_plus) {
    DepthGuard guard(*this);
    return type_inner(allow_plus);
}

Node* Parser::type_inner(bool allow_plus) {
    const std::uint32_t first = pos_;
    // `()` is an empty tuple, `(T)` a TypeParen, and `(T,)` or `(A, B)` a tuple. A TypeParen
    // followed by `+`, where allowed, becomes the first bound of a trait object, as in `(A) + B`.
    if (is_open(Delimiter::Parenthesis)) {
        const std::uint32_t saved = enter(Delimiter::Parenthesis);
        if (at_end()) {
            leave(saved);
            return finish(make(Kind::TypeTuple, first));
        }
        Node* elem = type(true);
        if (at_end()) {
            leave(saved);
            Node* paren = make(Kind::TypeParen, first);
            add(paren, Role::Elem, elem);
            finish(paren);
            if (allow_plus && is_single('+')) {
                Node* obj = make(Kind::TypeTraitObject, first);
                add(obj, Role::Bound, paren);
                eat_op("+");
                bounds(obj);
                return finish(obj);
            }
            return paren;
        }
        Node* tuple = make(Kind::TypeTuple, first);
        add(tuple, Role::Elem, elem);
        // A comma with nothing after it ends the loop, so a trailing comma is accepted; any other
        // leftover token makes leave fail.
        while (eat_op(",")) {
            if (at_end()) break;
            add(tuple, Role::Elem, type(true));
        }
        leave(saved);
        return finish(tuple);
    }
    if (is_open(Delimiter::Bracket)) {
        const std::uint32_t saved = enter(Delimiter::Bracket);
        Node* elem = type(true);
        Node* node = nullptr;
        // `[T; N]` takes any expression as its length; without `;` the type is a slice.
        if (eat_op(";")) {
            node = make(Kind::TypeArray, first);
            add(node, Role::Elem, elem);
            add(node, Role::Len, expr());
        } else {
            node = make(Kind::TypeSlice, first);
            add(node, Role::Elem, elem);
        }
        leave(saved);
        return finish(node);
    }
    // In `&'a mut T` the lifetime and `mut` are optional; the referenced type is parsed with
    // allow_plus false.
    if (is_punct('&')) {
        Node* node = make(Kind::TypeReference, first);
        eat_op("&");
        if (is_lifetime(pos_)) add(node, Role::Lifetime, lifetime_node());
        if (eat_keyword("mut")) node->flags |= flag::Mut;
        add(node, Role::Elem, type(false));
        return finish(node);
    }
    if (is_punct('*')) {
        Node* node = make(Kind::TypePtr, first);
        eat_op("*");
        // A raw pointer needs `mut` or `const`; `*T` fails in expect_keyword.
        if (eat_keyword("mut")) {
            node->flags |= flag::Mut;
        } else {
            expect_keyword("const");
            node->flags |= flag::Const;
        }
        add(node, Role::Elem, type(false));
        return finish(node);
    }
    if (is_punct('!')) {
        eat_op("!");
        return finish(make(Kind::TypeNever, first));
    }
    if (is_keyword("_")) {
        ++pos_;
        return finish(make(Kind::TypeInfer, first));
    }
    if (is_keyword("impl")) {
        Node* node = make(Kind::TypeImplTrait, first);
        ++pos_;
        bounds(node, allow_plus);
        return finish(node);
    }
    // `dyn` followed by `::` is left to be read as a path; a `dyn` with no bound fails.
    if (is_keyword("dyn") && !is_op("::", pos_ + 1)) {
        Node* node = make(Kind::TypeTraitObject, first);
        node->flags |= flag::Dyn;
        ++pos_;
        bounds(node, allow_plus);
        if (!has_children(node)) unexpected("trait bound");
        return finish(node);
    }
    if (is_keyword("fn") || is_keyword("unsafe") || is_keyword("extern")) return bare_fn_type(first, nullptr);
    // After `for<...>`, a function keyword selects a bare function type; otherwise the lifetimes
    // bind a trait bound, and more `+` bounds are taken only with allow_plus.
    if (is_keyword("for") && is_punct('<', pos_ + 1)) {
        Node* lifetimes = bound_lifetimes_opt();
        if (is_keyword("fn") || is_keyword("unsafe") || is_keyword("extern")) return bare_fn_type(first, lifetimes);
        // A bare trait object with higher-ranked lifetimes.
        Node* obj = make(Kind::TypeTraitObject, first);
        Node* tb = make(Kind::TraitBound, first);
        add(tb, Role::BoundLifetimes, lifetimes);
        add(tb, Role::Path, path(1));
        add(obj, Role::Bound, finish(tb));
        if (allow_plus && is_single('+')) {
            eat_op("+");
            bounds(obj);
        }
        return finish(obj);
    }
    // A trait object written as bare bounds, such as `'a + Tr` or `?Sized`.
    if (is_lifetime(pos_) || is_punct('?')) {
        Node* obj = make(Kind::TypeTraitObject, first);
        bounds(obj, allow_plus);
        return finish(obj);
    }
    if (at_path_start(pos_)) return path_type(first, allow_plus);
    unexpected("type");
}

// Parses `unsafe`, an `extern` ABI via abi(), `fn`, arguments and an optional return type;
// lifetimes are those of a preceding `for<...>` or null. Arguments are `name: T`, `_: T` or a bare
// type, each after outer attributes, and `...` records a Variadic parameter. The return type takes
// no `+`.
Node* Parser::bare_fn_type(std::uint32_t first, Node* lifetimes) {
    Node* node = make(Kind::TypeBareFn, first);
    add(node, Role::BoundLifetimes, lifetimes);
    if (eat_keyword("unsafe")) node->flags |= flag::Unsafe;
    if (is_keyword("extern")) add(node, Role::Abi, abi());
    expect_keyword("fn");
    const std::uint32_t saved = enter(Delimiter::Parenthesis);
    while (!at_end()) {
        const std::uint32_t arg_first = pos_;
        std::vector<Node*> attrs = outer_attrs();
        if (is_op("...")) {
            Node* v = make(Kind::Variadic, arg_first);
            add_all(v, Role::Attr, attrs);
            eat_op("...");
            add(node, Role::Param, finish(v));
        } else {
            Node* arg = make(Kind::BareFnArg, arg_first);
            add_all(arg, Role::Attr, attrs);
            if ((is_ident() || is_keyword("_")) && is_single(':', pos_ + 1)) {
                arg->name = pos_++;
                eat_op(":");
            }
            add(arg, Role::Type, type());
            add(node, Role::Param, finish(arg));
        }
        if (!eat_op(",")) break;
    }
    leave(saved);
    add(node, Role::Return, return_type_opt(false));
    return finish(node);
}

// Parses `<T>` or `<T as Trait>`; callers then require the `::` after it.
Node* Parser::qself() {
    Node* q = make(Kind::QSelf, pos_);
    eat_op("<");
    add(q, Role::Type, type());
    if (eat_keyword("as")) add(q, Role::Trait, path(1));
    expect_op(">");
    return finish(q);
}

// Gives a type macro `m!(...)` (only without a qualified self), a path type, or, when `+` follows
// an unqualified path and allow_plus is set, a trait object written without `dyn`.
Node* Parser::path_type(std::uint32_t first, bool allow_plus) {
    Node* q = nullptr;
    if (is_punct('<')) {
        q = qself();
        expect_op("::");
    }
    Node* p = path(1);
    if (q == nullptr && is_single('!') && is_open_any(pos_ + 1)) {
        Node* mac = make(Kind::TypeMacro, first);
        add(mac, Role::Path, p);
        eat_op("!");
        mac->token = skip_group();
        return finish(mac);
    }
    Node* node = make(Kind::TypePath, first);
    add(node, Role::QSelf, q);
    add(node, Role::Path, p);
    finish(node);
    if (allow_plus && q == nullptr && is_single('+')) {
        // A trait object written without `dyn`.
        Node* obj = make(Kind::TypeTraitObject, first);
        // The TraitBound reuses p, relinking it away from node, and copies p's end because tb
        // never passes through finish.
        Node* tb = make(Kind::TraitBound, first);
        add(tb, Role::Path, p);
        tb->last = p->last;
        add(obj, Role::Bound, tb);
        eat_op("+");
        bounds(obj);
        return finish(obj);
    }
    return node;
}

// style picks the generic arguments segments take: 0 none, 1 `<...>`, `::<...>` and `(...) -> R`,
// 2 only `::<...>`. A `::` joins segments only when an identifier follows it, so `a::*` or
// `a::{b}` stops before the `::` and leaves it to the caller.
Node* Parser::path(int style) {
    DepthGuard guard(*this);
    Node* p = make(Kind::Path, pos_);
    if (is_op("::")) {
        eat_op("::");
        p->flags |= flag::LeadingColon;
    }
    for (;;) {
        // `_` is an identifier token but never a segment; keywords other than the path keywords
        // fail unless raw.
        if (at_end() || toks_[pos_].kind != TokenKind::Ident || is_keyword("_")) unexpected("identifier");
        if (!toks_[pos_].raw && !is_ident(pos_) && !is_keyword("self") && !is_keyword("Self") &&
            !is_keyword("super") && !is_keyword("crate"))
            unexpected("identifier");
        Node* seg = make(Kind::PathSegment, pos_);
        seg->name = pos_++;
        if (style == 1) {
            if (is_op("::") && is_punct('<', pos_ + 2)) {
                eat_op("::");
                add(seg, Role::Args, angle_args(true));
            } else if (is_punct('<') && !is_op("<=")) {  // `<-` opens arguments too: `Foo<-1>`
                add(seg, Role::Args, angle_args(false));
            } else if (is_open(Delimiter::Parenthesis)) {
                add(seg, Role::Args, paren_args());
            } else if (is_op("::") && is_open(Delimiter::Parenthesis, pos_ + 2)) {
                // `Fn::(A) -> B` is not written; leave the `::` to the caller.
            }
        } else if (style == 2) {
            if (is_op("::") && is_punct('<', pos_ + 2)) {
                eat_op("::");
                add(seg, Role::Args, angle_args(true));
            }
        }
        add(p, Role::Segment, finish(seg));
        if (is_op("::") && pos_ + 2 < end_ && toks_[pos_ + 2].kind == TokenKind::Ident) {
            eat_op("::");
            continue;
        }
        break;
    }
    return finish(p);
}

Node* Parser::angle_args(bool turbofish) {
    // A turbofish node starts at the `::` already eaten, two tokens back.
    Node* args = make(Kind::AngleArgs, turbofish ? pos_ - 2 : pos_);
    if (turbofish) args->flags |= flag::Turbofish;
    eat_op("<");
    while (!is_punct('>')) {
        if (at_end()) unexpected("`>`");
        add(args, Role::Arg, generic_arg());
        if (!eat_op(",")) break;
    }
    expect_op(">");
    return finish(args);
}

// Fn-style arguments `(A, B) -> C`; the return type takes no `+`.
Node* Parser::paren_args() {
    Node* args = make(Kind::ParenArgs, pos_);
    const std::uint32_t saved = enter(Delimiter::Parenthesis);
    while (!at_end()) {
        add(args, Role::Param, type());
        if (!eat_op(",")) break;
    }
    leave(saved);
    add(args, Role::Return, return_type_opt(false));
    return finish(args);
}

// One entry per token, allocated on first use; an entry whose end_plus_one is 0 is treated as not
// yet computed.
Parser::AngleEnd& Parser::angle_end(std::uint32_t open) {
    if (!angle_ends_) angle_ends_ = sys::LargeArray<AngleEnd>(toks_.size(), true);
    return angle_ends_[open];
}

// Finds the token after the `>` closing the `<` at open, without parsing. Groups are skipped
// whole, nested `<` are stacked, a `>` after a joint `-` (an arrow) closes nothing, and `;` or `{`
// stop the scan. Each `<` passed is cached, so later look-aheads from it skip ahead. E.g. `N<'a> =
// T` with `<` at 1, `'a` at 2 and `>` at 3: the entry becomes {5, 1} and 4, the `=`, is returned.
std::uint32_t Parser::angle_lookahead_end(std::uint32_t open) {
    if (const AngleEnd& known = angle_end(open); known.end_plus_one != 0) return known.end_plus_one - 1;
    std::vector<std::uint32_t> opens;  // `<` not closed yet, innermost last
    std::uint32_t k = open;
    while (k < end_) {
        if (is_open_any(k)) {
            k = toks_.partner(k) + 1;
            continue;
        }
        if (is_punct('<', k)) {
            // A cached closed `<` continues from the token after its `>`; a cached unclosed one
            // stops where its own scan stopped.
            if (const AngleEnd& known = angle_end(k); known.end_plus_one != 0) {
                // Its look-ahead ran before: step over its arguments, or stop where it stopped.
                k = known.end_plus_one - 1;
                if (known.closed != 0) continue;
                break;
            }
            opens.push_back(k);
        }
        // opens is never empty here: open is pushed first, and the scan returns as soon as the
        // stack empties.
        if (is_punct('>', k) && !(k > 0 && is_punct('-', k - 1) && toks_[k - 1].joint)) {
            angle_end(opens.back()) = {k + 2, 1};
            opens.pop_back();
            if (opens.empty()) return k + 1;
        }
        if (is_punct(';', k) || is_punct('{', k)) break;
        ++k;
    }
    // Unclosed `<` store the stop position plus one with closed 0, so a repeated call returns the
    // same k.
    for (const std::uint32_t unclosed : opens) angle_end(unclosed) = {k + 1, 0};
    return k;
}

// Parses one generic argument: a lifetime, a literal or boolean, a negated literal, a `{ ... }`
// const block, an associated binding or constraint, or else a type.
Node* Parser::generic_arg() {
    DepthGuard guard(*this);
    const std::uint32_t first = pos_;
    if (is_lifetime(pos_)) return lifetime_node();
    if (is_literal(pos_) || is_keyword("true") || is_keyword("false")) {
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
    if (is_open(Delimiter::Brace)) {
        Node* blk = make(Kind::ExprBlock, first);
        add(blk, Role::Body, block());
        return finish(blk);
    }
    if (is_ident(pos_)) {
        // `Name = T`, `Name: Bounds`, and the generic forms `Name<'a> = T`.
        std::uint32_t k = pos_ + 1;
        // The look-ahead steps over `Name<...>`, so `Name<'a> = T` is told apart from a plain type
        // `Name<'a>`.
        if (is_punct('<', k)) k = angle_lookahead_end(k);
        const bool assoc_eq = is_single('=', k);
        const bool assoc_colon = is_single(':', k);
        if (assoc_eq || assoc_colon) {
            Node* node = make(assoc_colon ? Kind::Constraint : Kind::AssocType, first);
            node->name = pos_++;
            if (is_punct('<')) add(node, Role::Args, angle_args(false));
            if (assoc_colon) {
                eat_op(":");
                bounds(node);
                return finish(node);
            }
            eat_op("=");
            // After `=`, a literal-like value makes an AssocConst, as in `N = 3`; anything else is
            // a type, as in `Item = u8`.
            if (is_literal(pos_) || is_open(Delimiter::Brace) || (is_punct('-') && is_literal(pos_ + 1)) ||
                is_keyword("true") || is_keyword("false")) {
                node->kind = Kind::AssocConst;
                add(node, Role::Value, generic_arg());
            } else {
                add(node, Role::Type, type());
            }
            return finish(node);
        }
    }
    return type();
}

Node* Parser::return_type_opt(bool allow_plus) {
    if (!is_op("->")) return nullptr;
    Node* r = make(Kind::ReturnType, pos_);
    eat_op("->");
    add(r, Role::Type, type(allow_plus));
    return finish(r);
}

}  // namespace varkle::rust
