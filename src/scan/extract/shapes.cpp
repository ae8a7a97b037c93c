/*
 * Recognises written source shapes by matching syntax alone, with no name resolution, so an alias
 * of Option or of a primitive is never recognised. expression, identifier, self_field and
 * arguments are the building blocks. accessor and forwarding combine them, and each first requires
 * a receiver and a body that reduces to one expression. optional and raw read a type node's path
 * text against fixed spellings.
 */
#include "scan/extract/shapes.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "scan/extract/role_children.hpp"

namespace varkle::scan {

namespace {

using rust::Kind;
using rust::Node;
using rust::Role;

// The whole joined path is compared, so `std::string::String` counts but a partly qualified
// `string::String` does not.
constexpr std::array<std::string_view, 20> PRIMITIVE_SLOT_TYPES = {
    "bool", "char", "str",  "i8",   "i16",   "i32",  "i64",    "i128",                "isize", "u8",
    "u16",  "u32",  "u64",  "u128", "usize", "f32",  "f64",    "String", "std::string::String",
    "alloc::string::String",
};

// The identifiers of the path's segments joined with "::"; a leading `::` is not part of the text.
std::string joined_path_segments(const rust::File& file, const Node& path) {
    std::string joined;
    for (const Node* segment : RoleChildren(path, Role::Segment)) {
        if (!joined.empty()) joined += "::";
        joined += file.name_text(segment->name);
    }
    return joined;
}

// `self.field`, or `&self.field` / `&mut self.field`.
bool self_field_or_reference(const rust::File& file, const Node& expr) {
    if (self_field(file, expr)) return true;
    if (expr.kind != Kind::ExprReference) return false;
    const Node* operand = expr.child(Role::Operand);
    return operand != nullptr && self_field(file, *operand);
}

}  // namespace

const Node* expression(const Node& body) {
    const Node* statement = nullptr;
    for (const rust::Child& child : body.children) {
        if (child.node->role != Role::Stmt) continue;
        // A second statement of any kind means the body is not a single expression.
        if (statement != nullptr) return nullptr;
        statement = child.node;
    }
    // A `let` or item statement gives nothing. `return x` gives x, and a bare `return` gives null
    // because it has no value.
    if (statement == nullptr || statement->kind != Kind::StmtExpr) return nullptr;
    const Node* expr = statement->child(Role::Expr);
    if (expr != nullptr && expr->kind == Kind::ExprReturn) return expr->child(Role::Value);
    return expr;
}

std::optional<std::string> identifier(const rust::File& file, const Node& expr) {
    // Qualified-self and leading-`::` paths are rejected here, and generic arguments such as
    // `x::<T>` are rejected below, so only bare names like `self` or `v` pass.
    if (expr.kind != Kind::ExprPath || expr.child(Role::QSelf) != nullptr) return std::nullopt;
    const Node* path = expr.child(Role::Path);
    if (path == nullptr || path->has(rust::flag::LeadingColon)) return std::nullopt;
    const RoleChildren segments(*path, Role::Segment);
    if (segments.size() != 1 || (*segments.begin())->child(Role::Args) != nullptr) return std::nullopt;
    return std::string(file.name_text((*segments.begin())->name));
}

std::optional<std::string> self_field(const rust::File& file, const Node& expr) {
    if (expr.kind != Kind::ExprField) return std::nullopt;
    const Node* base = expr.child(Role::Operand);
    if (base == nullptr) return std::nullopt;
    const std::optional<std::string> name = identifier(file, *base);
    // Only the identifier `self` is accepted as the operand. For `self.a.b` the operand `self.a`
    // is a field expression rather than a path, so the result is nothing.
    if (!name || *name != "self") return std::nullopt;
    return file.member(expr);
}

std::optional<std::vector<std::string>> arguments(const rust::File& file, const Node& signature) {
    std::vector<std::string> names;
    for (const Node* param : RoleChildren(signature, Role::Param)) {
        // The receiver and any other non-FnParam input are skipped, so the list holds only typed
        // parameters.
        if (param->kind != Kind::FnParam) continue;
        const Node* pattern = param->child(Role::Pat);
        // A parameter bound by destructuring or with a sub-pattern makes the whole list fail, and
        // accessor and forwarding then reject the method.
        if (pattern == nullptr || pattern->kind != Kind::PatIdent || pattern->child(Role::Sub) != nullptr)
            return std::nullopt;
        names.emplace_back(file.name_text(pattern->name));
    }
    return names;
}

bool has_receiver(const Node& signature) {
    const Node* first = signature.child(Role::Param);
    // Only the first input is checked, because a receiver can only appear first.
    return first != nullptr && first->kind == Kind::Receiver;
}

bool accessor(const rust::File& file, const Node& signature, const Node* body) {
    if (!has_receiver(signature) || body == nullptr) return false;
    const Node* expr = expression(*body);
    if (expr == nullptr) return false;
    if (self_field(file, *expr)) return true;
    if (expr->kind == Kind::ExprReference) {
        const Node* operand = expr->child(Role::Operand);
        return operand != nullptr && self_field(file, *operand);
    }
    // Setter shape: for `fn set(&mut self, v: u8) { self.f = v }` names is ["v"] and the assigned
    // identifier is "v", so this returns true. `self.f = 0`, or a second parameter, fails.
    if (expr->kind == Kind::ExprAssign) {
        const Node* left = expr->child(Role::Lhs);
        const Node* right = expr->child(Role::Rhs);
        if (left == nullptr || right == nullptr || !self_field(file, *left)) return false;
        const std::optional<std::vector<std::string>> names = arguments(file, signature);
        if (!names || names->size() != 1) return false;
        const std::optional<std::string> assigned = identifier(file, *right);
        return assigned && *assigned == names->front();
    }
    return false;
}

bool forwarding(const rust::File& file, const Node& signature, const Node* body) {
    if (!has_receiver(signature) || body == nullptr) return false;
    const Node* expr = expression(*body);
    if (expr == nullptr) return false;
    std::vector<const Node*> passed;
    // Method form, as in `self.inner.run(a, b)`: every argument must be a passed parameter.
    if (expr->kind == Kind::ExprMethodCall) {
        const Node* receiver = expr->child(Role::Receiver);
        if (receiver == nullptr || !self_field(file, *receiver)) return false;
        passed = expr->all(Role::Arg);
    } else if (expr->kind == Kind::ExprCall) {
        const Node* callee = expr->child(Role::Callee);
        if (callee == nullptr || callee->kind != Kind::ExprPath) return false;
        const std::vector<const Node*> all = expr->all(Role::Arg);
        if (all.empty() || !self_field_or_reference(file, *all.front())) return false;
        passed.assign(all.begin() + 1, all.end());
    } else {
        return false;
    }
    const std::optional<std::vector<std::string>> names = arguments(file, signature);
    // The counts must match and the names must pair up in order. `self.inner.run(b, a)` for
    // parameters (a, b) fails at index 0, and a literal argument fails because identifier gives
    // nothing. With no parameters, `self.inner.go()` passes.
    if (!names || names->size() != passed.size()) return false;
    for (std::size_t i = 0; i < passed.size(); ++i) {
        const std::optional<std::string> name = identifier(file, *passed[i]);
        if (!name || *name != (*names)[i]) return false;
    }
    return true;
}

bool optional(const rust::File& file, const Node* type) {
    if (type == nullptr || type->kind != Kind::TypePath || type->child(Role::QSelf) != nullptr) return false;
    const Node* path = type->child(Role::Path);
    if (path == nullptr) return false;
    const Node* last = nullptr;
    for (const Node* segment : RoleChildren(*path, Role::Segment)) last = segment;
    if (last == nullptr) return false;
    // Leading `::` is dropped from the joined text, so `::std::option::Option<u8>` counts, while
    // `crate::Option<u8>` does not.
    const std::string joined = joined_path_segments(file, *path);
    if (joined != "Option" && joined != "std::option::Option" && joined != "core::option::Option") return false;
    const Node* args = last->child(Role::Args);
    // The generic arguments sit on the last segment, and there must be exactly one angle argument,
    // so a bare `Option` is rejected.
    return args != nullptr && args->kind == Kind::AngleArgs && RoleChildren(*args, Role::Arg).size() == 1;
}

bool raw(const rust::File& file, const Node* type) {
    const Node* node = type;
    while (node != nullptr && node->kind == Kind::TypeReference) node = node->child(Role::Elem);
    if (node == nullptr || node->kind != Kind::TypePath) return false;
    if (node->child(Role::QSelf) != nullptr) return false;
    const Node* path = node->child(Role::Path);
    if (path == nullptr) return false;
    std::string joined;
    for (const Node* segment : RoleChildren(*path, Role::Segment)) {
        // A segment with generic arguments makes the type not raw, whatever the path text is.
        if (segment->child(Role::Args) != nullptr) return false;
        if (!joined.empty()) joined += "::";
        joined += file.name_text(segment->name);
    }
    return std::find(PRIMITIVE_SLOT_TYPES.begin(), PRIMITIVE_SLOT_TYPES.end(), joined) != PRIMITIVE_SLOT_TYPES.end();
}

}  // namespace varkle::scan
