#pragma once
// The facts of one Rust scan: modules, declared types, aliases, callables and typed slot populations. The scan
// driver owns the one `Facts` value from the module tree to its return; the stages fill it in order (modules,
// then declarations, then callables) and the pattern rules only read it.
//
// The facts hold no syntax node: what the pattern rules read of a tree (token codes, interface text, shape
// flags, dispatch sites) is taken on the worker that parsed the file, before its tree goes
// (scan/extract/file_facts.hpp).

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/model/location.hpp"
#include "sys/result.hpp"

namespace varkle::scan {

// A `use` path: segment texts in source order.
using ImportPath = std::vector<std::string>;
// Binding name -> path; glob bindings are keyed "*0", "*1", ... (see graph/imports.hpp).
using Imports = std::map<std::string, ImportPath>;

struct Module {
    std::string key;   // the root path, then "::" and a module name per level
    std::string root;  // the root file whose tree holds the module
    std::string path;  // the file whose text holds the items (an inline module names its enclosing file)
    Imports imports;
};

struct Field {
    std::string name;       // or "0", "1", ... for tuple fields
    bool optional = false;  // the type is spelled `Option<T>`, `std::option::Option<T>` or `core::option::Option<T>`
};

struct TypeFacts {
    report::Location location;  // of the type's name
    std::vector<Field> fields;  // a struct's fields in declaration order
    // A struct's number of fields; an enum's largest number of fields in one variant.
    std::uint64_t field_count = 0;
    bool is_enum = false;
    std::set<std::string> variants;        // enums only
    std::vector<std::uint64_t> functions;  // indices into Facts.functions of owned impl functions, ascending
};

// A `match` in a callable body whose qualified variant patterns all name declared variants of one local enum.
struct DispatchSite {
    std::uint64_t arms = 0;
    std::string enumeration;  // the enum's type key
};

struct Function {
    std::string symbol;
    std::string module;  // key of the declaring module (a nested function: its enclosing callable's module)
    report::Location location;  // of the name
    // Present exactly when the callable has a body: the byte just after the opening brace and the byte of the
    // closing brace.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> body_bytes;
    std::optional<std::string> owner;  // type key of the owning local type of an impl function
    std::uint64_t lines = 0;           // body code lines
    std::uint64_t comments = 0;        // comment-only body lines

    // What the pattern rules read of the signature and body (scan/extract/).
    bool receiver = false;    // the first input is `self` in any form
    bool accessor = false;    // a receiver method whose body only reads, borrows or sets one `self` field
    bool forwarding = false;  // a receiver method whose body only passes its parameters on to a `self` field
    // The distinct fields of the direct `self` projections in the body, ascending; kept for owned receivers.
    std::vector<std::string> field_uses;
    std::string interface;  // the signature as one text; kept for owned functions
    // The normalised body as token codes: below FIRST_LITERAL_TAG a closed table (scan/extract/body_tokens.hpp),
    // from it the texts of `Facts.literal_tags`.
    std::vector<std::uint32_t> tokens;
    std::vector<DispatchSite> dispatch;

    bool has_body() const { return body_bytes.has_value(); }
};

struct Slots {
    std::string symbol;
    report::Location location;  // of the declaration's name
    std::uint64_t types = 0;    // slots with a type
    std::uint64_t raw = 0;      // of those, spelled as a bare primitive or string path behind any references
    // (name, token text of the type) for every slot with a plain name, in declaration order.
    std::vector<std::pair<std::string, std::string>> named;
};

// What owner resolution reads of an impl block's self type (scan/owners.hpp).
struct ImplTarget {
    std::optional<ImportPath> segments;  // a plain path type's segment texts
    bool unowned = false;                // an array, slice, tuple, reference or pointer type: no local owner
    std::string text;                    // the type's token text
};

struct Alias {
    std::string module;              // key of the declaring module
    std::optional<ImportPath> path;  // the aliased type's path segments when it is a plain path type
};

struct Facts {
    std::map<std::string, Module> modules;
    std::map<std::string, TypeFacts> types;  // module-level structs and enums
    std::vector<Function> functions;         // in extraction order
    std::vector<Slots> slots;                // declaration slots first, then one per callable
    std::map<std::string, Alias> aliases;    // type key of a module-level alias
    // Type keys of module-level traits and unions: no owners, but like the types and aliases above they take
    // their name from an import of the same name in a type path.
    std::set<std::string> other_types;
    std::vector<std::string> literal_tags;   // texts of the token codes from FIRST_LITERAL_TAG, in code order

    // Owner resolution of impl targets and type paths (defined with the owner resolution code).
    Result<std::optional<std::string>> owner(const ImplTarget& target, std::string_view module) const;
    Result<std::optional<std::string>> resolve(const ImportPath& path, std::string_view module,
                                               std::uint64_t depth) const;
};

}  // namespace varkle::scan
