#pragma once
// The facts of one Rust scan: modules, declared types, aliases, callables and typed slot populations. The scan
// driver owns the one `Facts` value from the module tree to its return; the stages fill it in order (modules,
// then declarations, then callables) and the pattern rules only read it.
//
// Syntax nodes are shared with the parsed files rather than copied: every `NodeRef` points into a file that a
// `Module.file` keeps alive, so the nodes stay valid as long as the `Facts` value does.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/model/location.hpp"
#include "rust/syntax.hpp"
#include "sys/result.hpp"

namespace varkle::scan {

// A syntax node together with the file that owns it (token text needs the file).
struct NodeRef {
    const rust::File* file = nullptr;
    const rust::Node* node = nullptr;
    explicit operator bool() const { return node != nullptr; }
};

// A `use` path: segment texts in source order.
using ImportPath = std::vector<std::string>;
// Binding name -> path; glob bindings are keyed "*0", "*1", ... (see graph/imports.hpp).
using Imports = std::map<std::string, ImportPath>;

struct Module {
    std::string key;   // the root path, then "::" and a module name per level
    std::string root;  // the root file whose tree holds the module
    std::string path;  // the file whose text holds the items (an inline module names its enclosing file)
    rust::FilePtr file;                    // the parsed file at `path`
    std::vector<const rust::Node*> items;  // in source order, nodes of `file`
    Imports imports;
};

struct TypeFacts {
    report::Location location;  // of the type's name
    // A struct's fields in declaration order: name (or "0", "1", ... for tuple fields) and type.
    std::vector<std::pair<std::string, NodeRef>> fields;
    // A struct's number of fields; an enum's largest number of fields in one variant.
    std::uint64_t field_count = 0;
    bool is_enum = false;
    std::set<std::string> variants;        // enums only
    std::vector<std::uint64_t> functions;  // indices into Facts.functions of owned impl functions, ascending
};

struct Function {
    std::string symbol;
    std::string module;  // key of the declaring module (a nested function: its enclosing callable's module)
    report::Location location;  // of the name
    NodeRef signature;
    NodeRef body;  // absent for a trait function without a default body
    // Present exactly when `body` is: the byte just after the opening brace and the byte of the closing brace.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> body_bytes;
    std::optional<std::string> owner;  // type key of the owning local type of an impl function
    std::uint64_t lines = 0;           // body code lines
    std::uint64_t comments = 0;        // comment-only body lines
};

struct Slots {
    std::string symbol;
    report::Location location;  // of the declaration's name
    std::vector<NodeRef> types;  // every slot's type in declaration order
    // (name, token text of the type) for every slot with a plain name, same order.
    std::vector<std::pair<std::string, std::string>> named;
};

struct Facts {
    std::map<std::string, Module> modules;
    std::map<std::string, TypeFacts> types;  // module-level structs and enums
    std::vector<Function> functions;         // in extraction order
    std::vector<Slots> slots;                // declaration slots first, then one per callable
    // Type key of a module-level alias -> (declaring module key, aliased type).
    std::map<std::string, std::pair<std::string, NodeRef>> aliases;

    // Owner resolution of impl targets and type paths (defined with the owner resolution code).
    Result<std::optional<std::string>> owner(NodeRef type, std::string_view module) const;
    Result<std::optional<std::string>> resolve(const ImportPath& path, std::string_view module,
                                               std::uint64_t depth) const;
};

}  // namespace varkle::scan
