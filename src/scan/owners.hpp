#pragma once
// Local owner resolution: the struct or enum of the corpus that a type path names, found the way Rust source
// would resolve it from the module tree, the import bindings, the declared types and the type aliases. It
// follows `crate`, `self` and `super`, plain, `as` and glob imports, re-exports and aliases; generic arguments
// are ignored. The answer is a type key, no owner (a primitive, external or non-path type), or an error. A name
// that a module both imports and declares (a struct, enum, union, alias or trait) is the module's own.
//
// Every query is bounded: at most 64 followed imports, aliases or glob candidates deep and 4096 resolution
// calls in all, so cycles end in an error. `Facts::owner` and `Facts::resolve` (scan/facts.hpp) are the entry
// points; they answer the error's message. Code that must tell errors apart uses the kind.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "scan/facts.hpp"
#include "scan/node_ref.hpp"

namespace varkle::scan {

// Query limits.
inline constexpr std::uint64_t OWNER_RESOLUTION_DEPTH = 64;
inline constexpr std::uint64_t OWNER_RESOLUTION_VISITS = 4096;

enum class OwnerErrorKind {
    UnsupportedTarget,  // "unsupported impl target in {module}: {type}"
    Budget,             // "owner resolution cycle/budget in {module}"
    EmptyPath,          // "empty type path"
    SuperEscape,        // "super escapes source root: {module}"
    InvalidParent,      // "invalid module parent"
    EmptyResolvedPath,  // "empty resolved type path"
    Ambiguous,          // "ambiguous glob owner in {module}: {path}"
    Unresolved,         // "unresolved local impl owner in {module}: {path}"
};

struct OwnerError {
    OwnerErrorKind kind;
    std::string message;
};

// The outcome of one query: a type key or none, or an error.
struct OwnerAnswer {
    std::optional<std::string> owner;
    std::optional<OwnerError> error;
};

// The identifier texts of a path type's segments, or nothing for any other type (a qualified-self path too).
std::optional<ImportPath> path_segments(NodeRef type);

// What owner resolution reads of an impl block's self type, taken while the tree is held.
ImplTarget impl_target(NodeRef type);

// The owner of an impl block's self type in the module with key `module`.
OwnerAnswer owner_of(const Facts& facts, const ImplTarget& target, std::string_view module);
OwnerAnswer owner_of(const Facts& facts, NodeRef type, std::string_view module);
// The owner named by a path of segment texts, starting at `depth`, with a fresh visit count.
OwnerAnswer resolve_path(const Facts& facts, const ImportPath& path, std::string_view module, std::uint64_t depth);

}  // namespace varkle::scan
