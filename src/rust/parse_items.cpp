// Items, visibility, use trees, function signatures and the bodies of traits, impls, modules and extern blocks.

#include "rust/parser_impl.hpp"

namespace varkle::rust {

// Returns nullptr when the item has no `pub`. Otherwise a parenthesised group is consumed only for
// `pub(crate)`, `pub(self)` and `pub(super)`, where the keyword must be the group's single token,
// or for `pub(in path)`. Any other group is left in place. For example, in the tuple field `pub
// (crate::X)` the keyword is followed by `::`, so `(crate::X)` stays unread and is parsed later as
// the field's type.
Node* Parser::visibility() {
    if (is_keyword("pub")) {
        Node* vis = make(Kind::Visibility, pos_);
        ++pos_;
        if (is_open(Delimiter::Parenthesis)) {
            // The matching close is compared with pos_ + 2. For `pub ( crate )` the open paren is
            // at pos_, `crate` at pos_ + 1 and the close at pos_ + 2, so the group holds exactly
            // one token.
            const std::uint32_t close = toks_.partner(pos_);
            const bool simple = (is_keyword("crate", pos_ + 1) || is_keyword("self", pos_ + 1) ||
                                 is_keyword("super", pos_ + 1)) &&
                                pos_ + 2 == close;
            if (simple || is_keyword("in", pos_ + 1)) {
                // The value from enter is handed back to leave once the group's contents are read,
                // so parsing continues after the closing parenthesis.
                const std::uint32_t saved = enter(Delimiter::Parenthesis);
                if (eat_keyword("in")) {
                    add(vis, Role::Path, path(0));
                } else {
                    // The single crate/self/super token is skipped without a child node; only the
                    // Visibility node's span records it.
                    ++pos_;
                }
                leave(saved);
            }
        }
        return finish(vis);
    }
    return nullptr;
}

// Pure lookahead: pos_ never moves. It walks an optional leading `::`, then identifier or
// self/super/crate/Self segments joined by `::`, then needs `!` plus an opening delimiter. It also
// accepts `macro_rules ! name`. For `foo::bar!(x)` from index 0, `::` takes two tokens (1 and 2),
// `bar` is 3, `!` is 4 and `(` is 5, so the result is true.
bool Parser::at_macro_call() const {
    std::uint32_t i = pos_;
    if (is_op("::", i)) i += 2;
    for (;;) {
        if (!is_ident(i) && !is_keyword("self", i) && !is_keyword("super", i) && !is_keyword("crate", i) &&
            !is_keyword("Self", i))
            return false;
        ++i;
        if (is_op("::", i)) {
            i += 2;
            continue;
        }
        break;
    }
    return is_single('!', i) && (is_open_any(i + 1) || (is_keyword("macro_rules", i - 1) && is_ident(i + 1)));
}

// Lookahead only, and raw identifiers such as `r#fn` never count. Words that can also be ordinary
// names or start blocks count only with a fitting next token. So `union` needs a name plus `{`,
// `<` or `where`, `auto` needs `trait`, and `const {` or `unsafe {` are rejected as block
// expressions. The context argument has no effect.
bool Parser::item_start(ItemContext context) const {
    const std::uint32_t i = pos_;
    if (at_end() || toks_[i].kind != TokenKind::Ident || toks_[i].raw) return false;
    const std::string_view w = text(i);
    if (w == "pub" || w == "fn" || w == "use" || w == "struct" || w == "enum" || w == "trait" || w == "impl" ||
        w == "mod" || w == "extern")
        return true;
    if (w == "type") return is_ident(i + 1);
    if (w == "static") return is_ident(i + 1) || is_keyword("mut", i + 1);
    if (w == "const") {
        if (is_open(Delimiter::Brace, i + 1)) return false;
        return is_ident(i + 1) || is_keyword("_", i + 1) || is_keyword("fn", i + 1) || is_keyword("unsafe", i + 1) ||
               is_keyword("async", i + 1) || is_keyword("extern", i + 1) || is_keyword("impl", i + 1) ||
               is_keyword("trait", i + 1);
    }
    if (w == "unsafe") return !is_open(Delimiter::Brace, i + 1);
    if (w == "async") {
        return is_keyword("fn", i + 1) || is_keyword("unsafe", i + 1) || is_keyword("extern", i + 1) ||
               is_keyword("gen", i + 1);
    }
    if (w == "safe") return is_keyword("fn", i + 1) || is_keyword("static", i + 1);
    if (w == "default") {
        return is_keyword("fn", i + 1) || is_keyword("const", i + 1) || is_keyword("unsafe", i + 1) ||
               is_keyword("async", i + 1) || is_keyword("type", i + 1) || is_keyword("impl", i + 1) ||
               is_keyword("extern", i + 1) || is_keyword("pub", i + 1);
    }
    if (w == "union") return is_ident(i + 1) && (is_open(Delimiter::Brace, i + 2) || is_punct('<', i + 2) ||
                                                 is_keyword("where", i + 2));
    if (w == "auto") return is_keyword("trait", i + 1);
    if (w == "macro") return is_ident(i + 1);
    if (w == "gen") return is_keyword("fn", i + 1);
    (void)context;
    return false;
}

// Runs until the current group is exhausted. Each call to next_item either consumes a whole item
// or raises an error.
void Parser::items_until_end(Node* parent, ItemContext context) {
    while (!at_end()) next_item(parent, context);
}

void Parser::next_item(Node* parent, ItemContext context) {
    // The position is taken before the attributes, so the item's span starts at its first
    // attribute. Attributes with nothing after them fail instead of producing an empty item.
    const std::uint32_t first = pos_;
    std::vector<Node*> attrs = outer_attrs();
    if (at_end()) fail("expected item after attributes");
    add(parent, Role::Item, item(std::move(attrs), first, context));
}

Node* Parser::item(std::vector<Node*> attrs, std::uint32_t first, ItemContext context) {
    // The node starts as ItemVerbatim, and every branch below rewrites its kind. The order of the
    // checks matters. `extern crate` is tested before extern blocks, and extern blocks before
    // functions, because `extern "C" fn` also starts with `extern`. Qualified traits and impls are
    // tested before functions, because `unsafe` can start both.
    DepthGuard guard(*this);
    Node* it = make(Kind::ItemVerbatim, first);
    add_all(it, Role::Attr, attrs);
    add(it, Role::Vis, visibility());
    // `default` is consumed as a qualifier only when item_start accepts it with the next token.
    // When `pub` follows, neither the flag nor the position changes.
    if (is_keyword("default") && item_start(context)) {
        std::uint32_t next = pos_ + 1;
        if (!is_keyword("pub", next)) {
            it->flags |= flag::Default;
            ++pos_;
        }
    }
    const std::uint32_t i = pos_;
    auto kw = [&](std::string_view w, std::uint32_t at) { return is_keyword(w, at); };
    if (kw("use", i)) {
        it->kind = Kind::ItemUse;
        ++pos_;
        // A leading `::` is eaten here and flagged on the item, so the top-level use_tree call
        // never sees it.
        if (is_op("::")) {
            eat_op("::");
            it->flags |= flag::LeadingColon;
        }
        add(it, Role::Tree, use_tree());
        expect_op(";");
        return finish(it);
    }
    if (kw("extern", i) && kw("crate", i + 1)) {
        it->kind = Kind::ItemExternCrate;
        pos_ += 2;
        // `extern crate self` is accepted besides a plain name, and `as _` is allowed through
        // expect_ident_or_underscore.
        if (is_keyword("self")) {
            it->name = pos_++;
        } else {
            it->name = expect_ident();
        }
        if (eat_keyword("as")) it->token = expect_ident_or_underscore();
        expect_op(";");
        return finish(it);
    }
    // `[unsafe] extern ["abi"] {`
    {
        // This only peeks ahead from i. A `{` straight after `extern` and its optional ABI literal
        // marks a foreign block. Without the brace the tokens are left for the function branch,
        // for example `extern "C" fn`.
        std::uint32_t k = i;
        if (kw("unsafe", k)) ++k;
        if (kw("extern", k)) {
            ++k;
            if (is_literal(k)) ++k;
            if (is_open(Delimiter::Brace, k)) return foreign_mod(it);
        }
    }
    if (kw("unsafe", i) || kw("auto", i) || kw("const", i)) {
        // Any run of unsafe/auto/const is skipped to find `trait` or `impl`. `mod` qualifies only
        // when the first token is `unsafe`. If nothing matches, control falls through, so `const
        // fn` or `unsafe fn` reach fn_item.
        std::uint32_t k = i;
        while (kw("unsafe", k) || kw("auto", k) || kw("const", k)) ++k;
        if (kw("trait", k)) return trait_item(it);
        if (kw("impl", k)) return impl_item(it);
        if (kw("mod", k) && kw("unsafe", i)) return mod_item(it);
    }
    // `const NAME` and `const _` are constants. Other tokens after `const`, such as `fn` or
    // `unsafe`, lead to the function branch.
    if (kw("const", i) && (is_ident(i + 1) || kw("_", i + 1))) return const_item(it);
    // signature() consumes these qualifiers and then requires `fn`. `gen` followed by a macro call
    // is excluded so that `gen!(...)` reaches macro_item.
    if (kw("fn", i) || kw("const", i) || kw("async", i) || kw("unsafe", i) || kw("extern", i) ||
        (kw("gen", i) && !at_macro_call()) || (kw("safe", i) && kw("fn", i + 1)))
        return fn_item(it, context);
    if (kw("static", i) || ((kw("safe", i) || kw("unsafe", i)) && kw("static", i + 1))) return static_item(it);
    if (kw("struct", i)) return struct_item(it, Kind::ItemStruct);
    if (kw("union", i) && is_ident(i + 1)) return struct_item(it, Kind::ItemUnion);
    if (kw("enum", i)) return enum_item(it);
    if (kw("type", i)) return type_alias(it);
    if (kw("trait", i)) return trait_item(it);
    if (kw("impl", i)) return impl_item(it);
    if (kw("mod", i)) return mod_item(it);
    if (kw("macro", i) && is_ident(i + 1)) {
        // Declarative macros 2.0 stay unstructured tokens.
        pos_ += 2;
        if (is_open(Delimiter::Parenthesis)) skip_group();
        skip_group();
        return finish(it);
    }
    // Anything left is either a macro invocation or an error reported against the current token.
    if (at_macro_call()) return macro_item(it);
    unexpected("item");
}

// Recursive: each path segment nests the rest of the tree. `a::{b as c, *}` becomes UsePath(a)
// holding UseGroup[UseRename(b, c), UseGlob]. A plain name with no `::` or `as` keeps the default
// kind UseName.
Node* Parser::use_tree() {
    DepthGuard guard(*this);
    Node* tree = make(Kind::UseName, pos_);
    if (is_op("::")) {
        eat_op("::");
        tree->flags |= flag::LeadingColon;
    }
    if (eat_op("*")) {
        tree->kind = Kind::UseGlob;
        return finish(tree);
    }
    if (is_open(Delimiter::Brace)) {
        tree->kind = Kind::UseGroup;
        const std::uint32_t saved = enter(Delimiter::Brace);
        // A trailing comma is accepted, because after `,` the loop stops once at_end holds. An
        // empty `{}` yields a UseGroup with no children.
        while (!at_end()) {
            add(tree, Role::Tree, use_tree());
            if (!eat_op(",")) break;
        }
        leave(saved);
        return finish(tree);
    }
    // Keywords arrive as Ident tokens, as item_start's kind check shows, so segments like `self`,
    // `super` and `crate` pass this test.
    if (at_end() || toks_[pos_].kind != TokenKind::Ident) unexpected("identifier");
    tree->name = pos_++;
    if (is_op("::")) {
        eat_op("::");
        tree->kind = Kind::UsePath;
        add(tree, Role::Tree, use_tree());
    } else if (eat_keyword("as")) {
        tree->kind = Kind::UseRename;
        tree->token = expect_ident_or_underscore();
    }
    return finish(tree);
}

Node* Parser::abi() {
    Node* a = make(Kind::Abi, pos_);
    expect_keyword("extern");
    // The ABI string is optional, and token stays unset for a bare `extern`.
    if (is_literal(pos_)) a->token = pos_++;
    return finish(a);
}

Node* Parser::signature() {
    Node* sig = make(Kind::Signature, pos_);
    // Qualifiers may appear in any order and may repeat until a token that is not a qualifier ends
    // the loop. `gen` is consumed but no flag records it.
    for (;;) {
        if (eat_keyword("const")) {
            sig->flags |= flag::Const;
        } else if (is_keyword("async")) {
            ++pos_;
            sig->flags |= flag::Async;
        } else if (is_keyword("gen") && !is_keyword("fn")) {
            ++pos_;
        } else if (eat_keyword("unsafe")) {
            sig->flags |= flag::Unsafe;
        } else if (is_keyword("safe")) {
            ++pos_;
            sig->flags |= flag::Safe;
        } else if (is_keyword("extern")) {
            add(sig, Role::Abi, abi());
        } else {
            break;
        }
    }
    // token marks the position of the `fn` keyword itself, after all qualifiers.
    sig->token = pos_;
    expect_keyword("fn");
    sig->name = expect_ident();
    add(sig, Role::Generics, generics_opt());
    const std::uint32_t saved = enter(Delimiter::Parenthesis);
    // A trailing comma in the parameter list is accepted. An empty list adds no Param children.
    while (!at_end()) {
        add(sig, Role::Param, fn_param());
        if (!eat_op(",")) break;
    }
    leave(saved);
    add(sig, Role::Return, return_type_opt());
    add(sig, Role::Where, where_opt());
    return finish(sig);
}

Node* Parser::fn_param() {
    const std::uint32_t first = pos_;
    std::vector<Node*> attrs = outer_attrs();
    // Receiver forms: self, mut self, &self, &mut self, &'a self, &'a mut self, each with an optional `: Type`.
    {
        // The receiver scan peeks with k and consumes nothing. `self` directly followed by `::` is
        // a path type such as `self::T`, not a receiver.
        std::uint32_t k = pos_;
        bool ref = false;
        if (is_single('&', k)) {
            ref = true;
            ++k;
            if (is_lifetime(k)) ++k;
            if (is_keyword("mut", k)) ++k;
        } else if (is_keyword("mut", k)) {
            ++k;
        }
        if (is_keyword("self", k) && !is_op("::", k + 1)) {
            Node* rec = make(Kind::Receiver, first);
            add_all(rec, Role::Attr, attrs);
            // `&'a mut self` sets Ref, adds a Lifetime child and sets Mut. `mut self` sets only
            // MutBinding.
            if (ref) {
                eat_op("&");
                rec->flags |= flag::Ref;
                if (is_lifetime(pos_)) add(rec, Role::Lifetime, lifetime_node());
                if (eat_keyword("mut")) rec->flags |= flag::Mut;
            } else if (eat_keyword("mut")) {
                rec->flags |= flag::MutBinding;
            }
            rec->name = pos_++;
            if (is_single(':')) {
                eat_op(":");
                add(rec, Role::Type, type());
            }
            return finish(rec);
        }
    }
    // A bare `...` is a C variadic with no pattern.
    if (is_op("...")) {
        Node* v = make(Kind::Variadic, first);
        add_all(v, Role::Attr, attrs);
        eat_op("...");
        return finish(v);
    }
    Node* param = make(Kind::FnParam, first);
    add_all(param, Role::Attr, attrs);
    // Backtracking: a pattern counts only when a `:` follows it, and a ParseFailure also triggers
    // the fallback. In a trait `fn f(u32);`, `u32` parses as a pattern with no colon after it, so
    // pos_ is rewound and the tokens are reread as a type. A rejected pattern is never attached.
    const std::uint32_t saved_pos = pos_;
    Node* pat = nullptr;
    try {
        pat = pattern_no_alt();
        if (!is_single(':')) pat = nullptr;
    } catch (const ParseFailure&) {
        pat = nullptr;
    }
    if (pat == nullptr) {
        // An anonymous parameter (a type alone), as older trait declarations write them.
        pos_ = saved_pos;
        add(param, Role::Type, type());
        return finish(param);
    }
    eat_op(":");
    // `args: ...` keeps its pattern and turns the parameter into a Variadic.
    if (is_op("...")) {
        param->kind = Kind::Variadic;
        add(param, Role::Pat, pat);
        eat_op("...");
        return finish(param);
    }
    add(param, Role::Pat, pat);
    add(param, Role::Type, type());
    return finish(param);
}

// The context is ignored. A `;` in place of a body serves trait methods and foreign functions. The
// item's name is the token stored by signature().
Node* Parser::fn_item(Node* it, ItemContext) {
    it->kind = Kind::ItemFn;
    Node* sig = signature();
    add(it, Role::Sig, sig);
    it->name = sig->name;
    if (eat_op(";")) return finish(it);
    add(it, Role::Body, block());
    return finish(it);
}

void Parser::named_fields(Node* parent) {
    const std::uint32_t saved = enter(Delimiter::Brace);
    while (!at_end()) {
        const std::uint32_t first = pos_;
        Node* field = make(Kind::Field, first);
        add_all(field, Role::Attr, outer_attrs());
        add(field, Role::Vis, visibility());
        // An `unsafe` before a field name is skipped only when an identifier follows it, and no
        // flag records it.
        if (is_keyword("unsafe") && is_ident(pos_ + 1)) ++pos_;
        field->name = expect_ident();
        expect_op(":");
        add(field, Role::Type, type());
        // An optional `= expr` default value is stored under Role::Value.
        if (is_single('=')) {
            eat_op("=");
            add(field, Role::Value, expr());
        }
        add(parent, Role::Field, finish(field));
        if (!eat_op(",")) break;
    }
    leave(saved);
}

void Parser::tuple_fields(Node* parent) {
    const std::uint32_t saved = enter(Delimiter::Parenthesis);
    while (!at_end()) {
        // Tuple fields have no name, only attributes, visibility and a type. A trailing comma is
        // accepted.
        Node* field = make(Kind::Field, pos_);
        add_all(field, Role::Attr, outer_attrs());
        add(field, Role::Vis, visibility());
        add(field, Role::Type, type());
        add(parent, Role::Field, finish(field));
        if (!eat_op(",")) break;
    }
    leave(saved);
}

Node* Parser::struct_item(Node* it, Kind kind) {
    it->kind = kind;
    // This skips the `struct` or `union` keyword.
    ++pos_;
    it->name = expect_ident();
    add(it, Role::Generics, generics_opt());
    // A tuple struct puts its where clause after the fields and must end with `;`. Unions never
    // take this branch or the unit branch, so they always read braced fields.
    if (kind == Kind::ItemStruct && is_open(Delimiter::Parenthesis)) {
        it->flags |= flag::Tuple;
        tuple_fields(it);
        add(it, Role::Where, where_opt());
        expect_op(";");
        return finish(it);
    }
    add(it, Role::Where, where_opt());
    // `struct S;` and `struct S where ...;` both become unit structs.
    if (kind == Kind::ItemStruct && eat_op(";")) {
        it->flags |= flag::Unit;
        return finish(it);
    }
    named_fields(it);
    return finish(it);
}

Node* Parser::enum_item(Node* it) {
    it->kind = Kind::ItemEnum;
    ++pos_;
    it->name = expect_ident();
    add(it, Role::Generics, generics_opt());
    add(it, Role::Where, where_opt());
    const std::uint32_t saved = enter(Delimiter::Brace);
    while (!at_end()) {
        // Each variant gets its own DepthGuard. A discriminant `= expr` is read after any of the
        // three variant shapes.
        DepthGuard guard(*this);
        Node* v = make(Kind::Variant, pos_);
        add_all(v, Role::Attr, outer_attrs());
        add(v, Role::Vis, visibility());
        v->name = expect_ident();
        if (is_open(Delimiter::Parenthesis)) {
            v->flags |= flag::Tuple;
            tuple_fields(v);
        } else if (is_open(Delimiter::Brace)) {
            named_fields(v);
        } else {
            v->flags |= flag::Unit;
        }
        if (is_single('=')) {
            eat_op("=");
            add(v, Role::Discriminant, expr());
        }
        add(it, Role::Variant, finish(v));
        if (!eat_op(",")) break;
    }
    leave(saved);
    return finish(it);
}

Node* Parser::trait_item(Node* it) {
    it->kind = Kind::ItemTrait;
    // The unsafe/auto/const qualifiers may come in any order, each one setting its flag.
    for (;;) {
        if (eat_keyword("unsafe")) {
            it->flags |= flag::Unsafe;
        } else if (eat_keyword("auto")) {
            it->flags |= flag::Auto;
        } else if (eat_keyword("const")) {
            it->flags |= flag::Const;
        } else {
            break;
        }
    }
    expect_keyword("trait");
    it->name = expect_ident();
    add(it, Role::Generics, generics_opt());
    // `trait A = B + C;` turns the item into a trait alias. It keeps only bounds and a where
    // clause, with no body.
    if (is_single('=')) {
        it->kind = Kind::ItemTraitAlias;
        eat_op("=");
        bounds(it);
        add(it, Role::Where, where_opt());
        expect_op(";");
        return finish(it);
    }
    if (is_single(':')) {
        eat_op(":");
        bounds(it);
    }
    add(it, Role::Where, where_opt());
    const std::uint32_t saved = enter(Delimiter::Brace);
    inner_attrs(it);
    // Members are parsed as ordinary items with the Trait context.
    items_until_end(it, ItemContext::Trait);
    leave(saved);
    return finish(it);
}

Node* Parser::impl_item(Node* it) {
    it->kind = Kind::ItemImpl;
    for (;;) {
        if (eat_keyword("unsafe")) {
            it->flags |= flag::Unsafe;
        } else if (eat_keyword("const")) {
            it->flags |= flag::Const;
        } else {
            break;
        }
    }
    expect_keyword("impl");
    // `impl<...>` declares generics unless it starts a qualified type such as `impl <T as A>::B {}`.
    if (is_punct('<') &&
        (is_punct('>', pos_ + 1) || is_punct('#', pos_ + 1) || is_lifetime(pos_ + 1) || is_keyword("const", pos_ + 1) ||
         (is_ident(pos_ + 1) && (is_punct(':', pos_ + 2) || is_punct(',', pos_ + 2) || is_punct('>', pos_ + 2) ||
                                  is_punct('=', pos_ + 2))))) {
        add(it, Role::Generics, generics_opt());
    }
    // A `const` may also follow the generics, as in `impl<T> const Tr for X`.
    if (eat_keyword("const")) it->flags |= flag::Const;
    bool negative = false;
    // `!` marks a negative impl unless `{` follows it, as in `impl ! {}` for the never type.
    if (is_single('!') && !is_open(Delimiter::Brace, pos_ + 1)) {
        eat_op("!");
        negative = true;
        it->flags |= flag::Negative;
    }
    const std::uint32_t type_start = pos_;
    Node* first = type(true);
    if (eat_keyword("for")) {
        // After `for`, the first type must be a plain path with no qualified self. Its Path child
        // becomes the trait, and any other shape fails at the type's first token.
        Node* trait_path = first->kind == Kind::TypePath && pending_child(first, Role::QSelf) == nullptr
                                     ? pending_child(first, Role::Path)
                                     : nullptr;
        if (trait_path == nullptr) fail_at("expected trait path", type_start);
        add(it, Role::Trait, trait_path);
        add(it, Role::SelfType, type(true));
    } else {
        // `impl !Type {}` parses, but is no impl the language accepts: keep it as tokens.
        if (negative) it->kind = Kind::ItemVerbatim;
        add(it, Role::SelfType, first);
    }
    add(it, Role::Where, where_opt());
    const std::uint32_t saved = enter(Delimiter::Brace);
    inner_attrs(it);
    items_until_end(it, ItemContext::Impl);
    leave(saved);
    return finish(it);
}

Node* Parser::type_alias(Node* it) {
    it->kind = Kind::ItemType;
    ++pos_;
    it->name = expect_ident();
    add(it, Role::Generics, generics_opt());
    // Bounds before `=` serve associated types. A where clause is accepted both before and after
    // the aliased type.
    if (is_single(':')) {
        eat_op(":");
        bounds(it);
    }
    add(it, Role::Where, where_opt());
    if (is_single('=')) {
        eat_op("=");
        add(it, Role::Type, type());
        add(it, Role::Where, where_opt());
    }
    expect_op(";");
    return finish(it);
}

Node* Parser::const_item(Node* it) {
    it->kind = Kind::ItemConst;
    ++pos_;
    // The name may be `_`. Generics come straight after the name.
    it->name = expect_ident_or_underscore();
    add(it, Role::Generics, generics_opt());
    expect_op(":");
    add(it, Role::Type, type());
    // The value is optional, as for trait constants with no default. The where clause follows the
    // value.
    if (is_single('=')) {
        eat_op("=");
        add(it, Role::Value, expr());
    }
    add(it, Role::Where, where_opt());
    expect_op(";");
    return finish(it);
}

Node* Parser::static_item(Node* it) {
    it->kind = Kind::ItemStatic;
    // The `unsafe` or `safe` qualifier comes first, then `static`, an optional `mut` and a name
    // that may be `_`.
    if (eat_keyword("unsafe")) it->flags |= flag::Unsafe;
    if (is_keyword("safe")) {
        ++pos_;
        it->flags |= flag::Safe;
    }
    expect_keyword("static");
    if (eat_keyword("mut")) it->flags |= flag::Mut;
    it->name = expect_ident_or_underscore();
    expect_op(":");
    add(it, Role::Type, type());
    if (is_single('=')) {
        eat_op("=");
        add(it, Role::Value, expr());
    }
    expect_op(";");
    return finish(it);
}

Node* Parser::mod_item(Node* it) {
    it->kind = Kind::ItemMod;
    if (eat_keyword("unsafe")) it->flags |= flag::Unsafe;
    expect_keyword("mod");
    it->name = expect_ident();
    // `mod name;` returns without the Content flag, which is set only for inline bodies.
    if (eat_op(";")) return finish(it);
    it->flags |= flag::Content;
    const std::uint32_t saved = enter(Delimiter::Brace);
    inner_attrs(it);
    items_until_end(it, ItemContext::Module);
    leave(saved);
    return finish(it);
}

Node* Parser::foreign_mod(Node* it) {
    it->kind = Kind::ItemForeignMod;
    if (eat_keyword("unsafe")) it->flags |= flag::Unsafe;
    add(it, Role::Abi, abi());
    const std::uint32_t saved = enter(Delimiter::Brace);
    inner_attrs(it);
    // Members are dispatched here directly instead of through item(). `static` is matched at i or
    // i + 1, which lets one qualifier such as `safe` or `unsafe` precede it. Anything that is not
    // a type, static or macro call is read as a function declaration.
    while (!at_end()) {
        const std::uint32_t first = pos_;
        std::vector<Node*> attrs = outer_attrs();
        // Attributes with nothing after them fail, as in next_item.
        if (at_end()) fail("expected item after attributes");
        Node* member = make(Kind::ItemVerbatim, first);
        add_all(member, Role::Attr, attrs);
        add(member, Role::Vis, visibility());
        const std::uint32_t i = pos_;
        if (is_keyword("type", i)) {
            type_alias(member);
        } else if (is_keyword("static", i) || is_keyword("static", i + 1)) {
            static_item(member);
        } else if (at_macro_call()) {
            macro_item(member);
        } else {
            fn_item(member, ItemContext::Foreign);
        }
        add(it, Role::Item, member);
    }
    leave(saved);
    return finish(it);
}

Node* Parser::macro_item(Node* it) {
    it->kind = Kind::ItemMacro;
    add(it, Role::Path, path(0));
    expect_op("!");
    // The optional identifier after `!` captures the name in `macro_rules! name { ... }`.
    if (is_ident()) it->name = pos_++;
    // A brace-delimited invocation may omit the `;`. Parenthesised or bracketed ones must end with
    // it, or an error is raised.
    const bool brace = is_open(Delimiter::Brace);
    it->token = skip_group();
    if (eat_op(";")) {
        it->flags |= flag::Semi;
    } else if (!brace) {
        unexpected("`;`");
    }
    return finish(it);
}

}  // namespace varkle::rust
