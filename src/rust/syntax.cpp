/*
 * Implements the syntax tree's out-of-line parts: child lookup by role, token text and spans, doc
 * comment and member text, operator text and kind names. A compact child list gets real nodes only
 * when it is read as an array. ChildList::materialize hands off to CompactRun::children, which
 * builds every element once with element_at and keeps the nodes and child arrays for the run's
 * lifetime. Lookups by any role other than Elem stay on the run's leading children and never
 * trigger that build.
 */
#include "rust/syntax.hpp"

#include <algorithm>
#include <span>

namespace varkle::rust {

namespace {

// The children `role` can be among without making a compact list's elements: all of them, or, when the
// elements do not have the role, only the leading ones.
std::span<const Child> children_with(const ChildList& children, Role role) {
    // Every compact element has role Elem, so any other role can only match a leading child. For
    // example, child(Role::Attr) on a table of a million numbers scans only its attributes. A
    // lookup for Elem goes through begin(), which materializes the run.
    const CompactRun* run = children.compact_run();
    if (run != nullptr && role != Role::Elem) return {run->leading, run->leading_count};
    return {children.begin(), children.size()};
}

}  // namespace

const Node* Node::child(Role wanted) const {
    for (const Child& c : children_with(children, wanted))
        if (c.node->role == wanted) return c.node;
    return nullptr;
}

std::vector<const Node*> Node::all(Role wanted) const {
    std::vector<const Node*> out;
    for (const Child& c : children_with(children, wanted))
        if (c.node->role == wanted) out.push_back(c.node);
    return out;
}

std::uint32_t TokenVector::far(std::size_t index) const {
    // far_ is sorted by token index. A pair with second 0 sorts no later than any entry for the
    // same index, so lower_bound lands on that entry when it exists. When it is absent, the result
    // is 0xFFFFFFFF.
    const auto at = std::lower_bound(far_.begin(), far_.end(), std::pair{static_cast<std::uint32_t>(index), 0u});
    return at != far_.end() && at->first == index ? at->second : 0xFFFFFFFFu;
}

const Child* ChildList::materialize() const { return run_->children(); }

namespace {

Node literal_node(std::uint32_t token, Role role) {
    Node node;
    node.kind = Kind::ExprLit;
    node.role = role;
    node.first = token;
    node.last = token + 1;
    node.token = token;
    return node;
}

}  // namespace

void CompactRun::element_at(std::uint32_t at, Element& out) const {
    const Token& t = (*tokens)[at];
    // A first token that is not punctuation is a plain literal: one token and then a comma, so the
    // next element is two tokens on. For `1 , - 2` starting at token 0, this gives an ExprLit at 0
    // with next 2, then an ExprUnary over tokens 2 and 3 with next 5.
    if (t.kind != TokenKind::Punct) {
        out.node = literal_node(at, Role::Elem);
        out.next = at + 2;
        return;
    }
    out.node = Node{};
    out.node.kind = Kind::ExprUnary;
    out.node.role = Role::Elem;
    out.node.first = at;
    out.node.last = at + 2;
    out.node.token = at;
    out.node.op_length = 1;
    // The unary node's single child is out.child, which points at out.operand in the same Element.
    // Element cannot be copied because a copy's pointers would still point into the original.
    out.node.children.data_ = &out.child;
    out.node.children.size_ = 1;
    out.operand = literal_node(at + 1, Role::Operand);
    out.next = at + 3;
}

const Child* CompactRun::children() const {
    // call_once builds the arrays once, even with concurrent readers; later calls only return the
    // pointer.
    std::call_once(made_, [this] {
        // The elements' nodes first, then each negated element's operand; the child array holds the leading
        // children, the elements, and then the operands' one-child lists.
        nodes_ = sys::LargeArray<Node>(count + std::size_t{negated});
        // Example: with 1 leading child, 3 elements and 1 negated, nodes_ holds 4 nodes (the
        // operand at index 3) and children_ holds 5 entries (the operand's list at index 4).
        // Neither array grows afterwards, so pointers into them stay valid.
        children_ = sys::LargeArray<Child>(leading_count + std::size_t{count} + negated);
        std::copy(leading, leading + leading_count, children_.get());
        Element element;
        std::size_t operands = 0;
        std::uint32_t at = first_token;
        for (std::uint32_t i = 0; i < count; ++i, at = element.next) {
            element_at(at, element);
            Node& node = nodes_[i];
            // The copied node's child pointer still refers to the Element that the next element_at
            // call overwrites. For a unary node it is repointed below to its own entry in
            // children_.
            node = element.node;
            children_[leading_count + i] = Child{&node};
            if (node.kind != Kind::ExprUnary) continue;
            Node& operand = nodes_[count + operands];
            operand = element.operand;
            Child& list = children_[leading_count + std::size_t{count} + operands];
            list = Child{&operand};
            node.children.data_ = &list;
            ++operands;
        }
    });
    return children_.get();
}

std::string_view File::token_text(std::uint32_t index) const {
    const Token& t = tokens_[index];
    return text_.substr(t.begin, tokens_.stop(index) - t.begin);
}

Span File::token_span(std::uint32_t index) const {
    const Token& t = tokens_[index];
    const std::uint32_t stop = tokens_.stop(index);
    return Span{lines_.position(t.begin), lines_.position(stop), t.begin, stop};
}

Span File::span(const Node& node) const {
    Span out;
    if (node.first >= node.last) {
        // An empty node sits at the token at `first`, clamped to the token count. Past the end, it
        // sits at the end of the last token; a file with no tokens gives a default Span.
        const std::uint32_t at = node.first < tokens_.size() ? node.first : static_cast<std::uint32_t>(tokens_.size());
        if (at < tokens_.size()) {
            out.begin = out.stop = tokens_[at].begin;
        } else if (!tokens_.empty()) {
            out.begin = out.stop = tokens_.stop(tokens_.size() - 1);
        } else {
            return out;
        }
        out.start = out.end = lines_.position(out.begin);
        return out;
    }
    out.begin = tokens_[node.first].begin;
    // `last` is one past the node's final token, so the end comes from last - 1.
    out.stop = tokens_.stop(node.last - 1);
    out.start = lines_.position(out.begin);
    out.end = lines_.position(out.stop);
    return out;
}

std::string File::doc_text(const Node& attribute) const {
    if (!attribute.has(flag::Doc) || attribute.token == npos) return {};
    return doc_comment_text(attribute.token);
}

std::string File::doc_comment_text(std::uint32_t token) const {
    std::string_view t = token_text(token);
    // A line doc comment loses its three-character `///` or `//!` and a trailing carriage return.
    // `/// hi` gives " hi", keeping the leading space.
    if (t.substr(0, 2) == "//") {
        t.remove_prefix(3);
        if (!t.empty() && t.back() == '\r') t.remove_suffix(1);
        return std::string(t);
    }
    // Block doc comment: drop `/**` or `/*!` and the closing `*/`.
    if (t.size() >= 5) return std::string(t.substr(3, t.size() - 5));
    return {};
}

std::string File::member(const Node& node) const {
    if (node.name == npos) return {};
    std::string_view t = token_text(node.name);
    // A member that is half of a split float token is cut at its dot. For the token `0.1`,
    // IndexLow gives "0" and IndexHigh gives "1".
    if (node.has(flag::IndexLow) || node.has(flag::IndexHigh)) {
        const std::size_t dot = t.find('.');
        return std::string(node.has(flag::IndexLow) ? t.substr(0, dot) : t.substr(dot + 1));
    }
    return std::string(t);
}

std::string File::operator_text(const Node& node) const {
    std::string out;
    if (node.token == npos) return out;
    // Each punctuation character is its own token, so the operator is op_length consecutive
    // characters starting at `token`. For example, `..=` has op_length 3.
    for (std::uint32_t i = 0; i < node.op_length; ++i) out += tokens_[node.token + i].punct();
    return out;
}

const char* kind_name(Kind kind) {
    static const char* const names[] = {
        "File", "Attribute", "Visibility",
        "ItemConst", "ItemEnum", "ItemExternCrate", "ItemFn", "ItemForeignMod", "ItemImpl", "ItemMacro", "ItemMod",
        "ItemStatic", "ItemStruct", "ItemTrait", "ItemTraitAlias", "ItemType", "ItemUnion", "ItemUse",
        "ItemVerbatim",
        "UsePath", "UseName", "UseRename", "UseGlob", "UseGroup",
        "Field", "Variant",
        "Signature", "Receiver", "FnParam", "Variadic", "ReturnType", "Abi",
        "Generics", "LifetimeParam", "TypeParam", "ConstParam", "WhereClause", "PredicateType", "PredicateLifetime",
        "BoundLifetimes", "TraitBound", "Lifetime", "PreciseCapture",
        "TypeArray", "TypeBareFn", "BareFnArg", "TypeImplTrait", "TypeInfer", "TypeMacro", "TypeNever", "TypeParen",
        "TypePath", "TypePtr", "TypeReference", "TypeSlice", "TypeTraitObject", "TypeTuple",
        "Path", "PathSegment", "AngleArgs", "ParenArgs", "AssocType", "AssocConst", "Constraint", "QSelf",
        "Block", "Local", "StmtExpr", "StmtMacro",
        "ExprArray", "ExprAssign", "ExprAsync", "ExprAwait", "ExprBinary", "ExprBlock", "ExprBreak", "ExprCall",
        "ExprCast", "ExprClosure", "ExprConst", "ExprContinue", "ExprField", "ExprForLoop", "ExprIf", "ExprIndex",
        "ExprInfer", "ExprLet", "ExprLit", "ExprLoop", "ExprMacro", "ExprMatch", "ExprMethodCall", "ExprParen",
        "ExprPath", "ExprRange", "ExprRawAddr", "ExprReference", "ExprRepeat", "ExprReturn", "ExprStruct",
        "ExprTry", "ExprTryBlock", "ExprTuple", "ExprUnary", "ExprUnsafe", "ExprWhile", "ExprYield", "ExprBecome",
        "ExprVerbatim",
        "Arm", "FieldValue",
        "PatIdent", "PatLit", "PatMacro", "PatOr", "PatParen", "PatPath", "PatRange", "PatReference", "PatRest",
        "PatSlice", "PatStruct", "PatTuple", "PatTupleStruct", "PatType", "PatWild", "PatBox", "FieldPat",
    };
    // This checks only the count against the last enumerator. A new Kind must also have its name
    // at the same position in the array, which nothing checks.
    static_assert(sizeof(names) / sizeof(names[0]) == static_cast<std::size_t>(Kind::FieldPat) + 1);
    return names[static_cast<std::size_t>(kind)];
}

}  // namespace varkle::rust
