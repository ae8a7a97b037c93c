/*
 * Recognises fixed syntactic shapes in the parse tree of one function or type, with no name
 * resolution. `expression` reduces a body to its single expression. `identifier`, `self_field` and
 * `arguments` read plain names, direct `self` projections and parameter names. `accessor` and
 * `forwarding` combine these pieces to classify a method. `optional` tests a field's spelled type,
 * and `field_uses` walks a body to collect the `self` fields it names. Each test answers false,
 * empty or `nullopt` as soon as a child it expects is absent.
 */
#include "patterns/type_shapes_syntax.hpp"

#include <string_view>

#include "rust/walk.hpp"

namespace varkle::patterns {

namespace {

using rust::Kind;
using rust::Node;
using rust::Role;

// The identifiers of the path's segments joined with "::"; a leading `::` is not part of the text.
std::string joined_segments(const rust::File& file, const Node& path) {
    // Generic arguments are not part of the text, so `std::option::Option<u8>` yields
    // "std::option::Option".
    std::string joined;
    for (const Node* segment : path.all(Role::Segment)) {
        if (!joined.empty()) joined += "::";
        joined += file.name_text(segment->name);
    }
    return joined;
}

// `self.field`, or `&self.field` / `&mut self.field`.
bool self_field_or_reference(const rust::File& file, const Node& expr) {
    // Widens `self_field` so that `&self.x` and `&mut self.x` also count as the field.
    if (self_field(file, expr)) return true;
    if (expr.kind != Kind::ExprReference) return false;
    const Node* operand = expr.child(Role::Operand);
    return operand != nullptr && self_field(file, *operand);
}

}  // namespace

const Node* expression(const Node& body) {
    // A body of two statements, or of one `let` or item statement, has no single expression; a
    // value-less `return` gives null through the unwrapped child.
    const std::vector<const Node*> statements = body.all(Role::Stmt);
    if (statements.size() != 1 || statements.front()->kind != Kind::StmtExpr) return nullptr;
    const Node* expr = statements.front()->child(Role::Expr);
    if (expr != nullptr && expr->kind == Kind::ExprReturn) return expr->child(Role::Value);
    return expr;
}

std::optional<std::string> identifier(const rust::File& file, const Node& expr) {
    // Qualified paths such as `<T as Trait>::x` are refused.
    if (expr.kind != Kind::ExprPath || expr.child(Role::QSelf) != nullptr) return std::nullopt;
    const Node* path = expr.child(Role::Path);
    if (path == nullptr || path->has(rust::flag::LeadingColon)) return std::nullopt;
    const std::vector<const Node*> segments = path->all(Role::Segment);
    // Multi-segment paths like `a::b` and turbofish forms like `x::<T>` are refused, leaving only
    // bare names.
    if (segments.size() != 1 || segments.front()->child(Role::Args) != nullptr) return std::nullopt;
    return std::string(file.name_text(segments.front()->name));
}

std::optional<std::string> self_field(const rust::File& file, const Node& expr) {
    if (expr.kind != Kind::ExprField) return std::nullopt;
    const Node* base = expr.child(Role::Operand);
    if (base == nullptr) return std::nullopt;
    const std::optional<std::string> name = identifier(file, *base);
    // The base must be the plain path `self`, so `self.a.b`, whose base is itself a field
    // expression, is not a direct projection.
    if (!name || *name != "self") return std::nullopt;
    return file.member(expr);
}

std::optional<std::vector<std::string>> arguments(const scan::Function& function) {
    std::vector<std::string> names;
    // A function without a signature yields an empty list, not `nullopt`.
    if (!function.signature) return names;
    for (const Node* param : function.signature.node->all(Role::Param)) {
        // The receiver is not a `FnParam` and is skipped, so `self` never appears among the names.
        if (param->kind != Kind::FnParam) continue;
        const Node* pattern = param->child(Role::Pat);
        // Any parameter bound by a pattern other than a plain identifier without a sub-pattern,
        // such as `(a, b): (u8, u8)`, makes the whole list unavailable.
        if (pattern == nullptr || pattern->kind != Kind::PatIdent || pattern->child(Role::Sub) != nullptr)
            return std::nullopt;
        names.emplace_back(function.signature.file->name_text(pattern->name));
    }
    return names;
}

bool has_receiver(const scan::Function& function) {
    if (!function.signature) return false;
    const Node* first = function.signature.node->child(Role::Param);
    return first != nullptr && first->kind == Kind::Receiver;
}

// Three shapes count: `self.x`, `&self.x` or `&mut self.x`, and `self.x = v` where `v` is the sole
// typed parameter. For example, `fn set(&mut self, x: i32) { self.x = x }` gives names ["x"] and
// assigned "x", so it is an accessor, while `self.x = x + 1` is not.
bool accessor(const scan::Function& function) {
    if (!has_receiver(function) || !function.body) return false;
    const rust::File& file = *function.body.file;
    const Node* expr = expression(*function.body.node);
    if (expr == nullptr) return false;
    if (self_field(file, *expr)) return true;
    if (expr->kind == Kind::ExprReference) {
        const Node* operand = expr->child(Role::Operand);
        return operand != nullptr && self_field(file, *operand);
    }
    if (expr->kind == Kind::ExprAssign) {
        const Node* left = expr->child(Role::Lhs);
        const Node* right = expr->child(Role::Rhs);
        if (left == nullptr || right == nullptr || !self_field(file, *left)) return false;
        const std::optional<std::vector<std::string>> names = arguments(function);
        if (!names || names->size() != 1) return false;
        const std::optional<std::string> assigned = identifier(file, *right);
        return assigned && *assigned == names->front();
    }
    return false;
}

// Forwarding means a method call on `self.field`, or a path call whose first argument is
// `self.field` or a reference to it, with the remaining arguments being exactly the typed
// parameters in declaration order. `self.inner.f(a, b)` in `fn f(&self, a: u8, b: u8)` matches,
// while `self.inner.f(b, a)` or `f(a, 1)` does not.
bool forwarding(const scan::Function& function) {
    if (!has_receiver(function) || !function.body) return false;
    const rust::File& file = *function.body.file;
    const Node* expr = expression(*function.body.node);
    if (expr == nullptr) return false;
    std::vector<const Node*> passed;
    if (expr->kind == Kind::ExprMethodCall) {
        const Node* receiver = expr->child(Role::Receiver);
        if (receiver == nullptr || !self_field(file, *receiver)) return false;
        passed = expr->all(Role::Arg);
    } else if (expr->kind == Kind::ExprCall) {
        const Node* callee = expr->child(Role::Callee);
        if (callee == nullptr || callee->kind != Kind::ExprPath) return false;
        const std::vector<const Node*> all = expr->all(Role::Arg);
        if (all.empty() || !self_field_or_reference(file, *all.front())) return false;
        // The first argument is the forwarded field itself, so only the rest are compared with the
        // parameters.
        passed.assign(all.begin() + 1, all.end());
    } else {
        return false;
    }
    const std::optional<std::vector<std::string>> names = arguments(function);
    // With no typed parameters, a call passing nothing else also matches.
    if (!names || names->size() != passed.size()) return false;
    for (std::size_t i = 0; i < passed.size(); ++i) {
        const std::optional<std::string> name = identifier(file, *passed[i]);
        if (!name || *name != (*names)[i]) return false;
    }
    return true;
}

bool optional(const scan::NodeRef& type) {
    // Qualified-self type paths are refused, as are bare `Option` and any other prefix such as
    // `crate::Option`.
    if (!type || type.node->kind != Kind::TypePath || type.node->child(Role::QSelf) != nullptr) return false;
    const Node* path = type.node->child(Role::Path);
    if (path == nullptr) return false;
    const std::vector<const Node*> segments = path->all(Role::Segment);
    if (segments.empty()) return false;
    const std::string joined = joined_segments(*type.file, *path);
    if (joined != "Option" && joined != "std::option::Option" && joined != "core::option::Option") return false;
    const Node* args = segments.back()->child(Role::Args);
    // Exactly one angle-bracket argument is required on the last segment.
    return args != nullptr && args->kind == Kind::AngleArgs && args->all(Role::Arg).size() == 1;
}

std::set<std::string> field_uses(const scan::Function& function) {
    std::set<std::string> fields;
    if (!function.body) return fields;
    const rust::File& file = *function.body.file;
    // Each `self.x` found anywhere in the walked tree is added once, because the set drops
    // repeats.
    rust::walk(*function.body.node, [&](const Node& node, const Node* parent, Role) {
        // Functions of nested impl and trait blocks are entered; a nested free-standing `fn` is another scope.
        if (parent != nullptr && rust::free_standing_function(node, parent)) return rust::Visit::Skip;
        if (node.kind == Kind::ExprField) {
            if (std::optional<std::string> name = self_field(file, node)) fields.insert(std::move(*name));
        }
        return rust::Visit::Enter;
    });
    return fields;
}

}  // namespace varkle::patterns
