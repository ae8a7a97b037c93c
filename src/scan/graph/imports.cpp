/*
 * Collects what a module's `use` items bind. add_bindings picks out the `use` items, and imports
 * follows one use tree's path segments into a prefix. It then hands the rest to the group, name,
 * rename or glob handler, and groups call back into imports with their prefix. Brace nesting
 * therefore recurses, while path chains loop. Every handler writes into the one Imports map passed
 * by reference. The first failure returns at once, leaving in the map what was added before it.
 */
#include "scan/graph/imports.hpp"

namespace varkle::scan {

Result<Imports> bindings(const rust::File& file, const std::vector<const rust::Node*>& items) {
    Imports result;
    if (auto done = add_bindings(file, items, result); !done.ok()) return fail(done.error());
    return result;
}

Result<void> add_bindings(const rust::File& file, const std::vector<const rust::Node*>& items, Imports& result) {
    for (const rust::Node* item : items) {
        if (item->kind != rust::Kind::ItemUse) continue;
        const rust::Node* tree = item->child(rust::Role::Tree);
        if (tree == nullptr) continue;
        if (auto done = imports(file, *tree, {}, result); !done.ok()) return done;
    }
    return {};
}

Result<void> imports(const rust::File& file, const rust::Node& tree, ImportPath prefix, Imports& result) {
    // Path segments are followed in a loop: a long `a::b::c::...` chain must not deepen the stack.
    const rust::Node* current = &tree;
    while (current != nullptr && current->kind == rust::Kind::UsePath) {
        // Segments go onto the by-value prefix, so each member of a group starts again from the
        // group's own prefix.
        prefix.emplace_back(file.name_text(current->name));
        current = current->child(rust::Role::Tree);
    }
    if (current == nullptr) return {};
    switch (current->kind) {
        case rust::Kind::UseGroup:
            return import_group(file, *current, prefix, result);
        case rust::Kind::UseName:
            return import_name(file, *current, prefix, result);
        case rust::Kind::UseRename:
            return import_rename(file, *current, prefix, result);
        case rust::Kind::UseGlob:
            // A glob skips insert_import and so never fails as ambiguous. With three entries
            // already in the map it is stored as "*3", and since the map grows, a later glob gets
            // a higher number.
            result["*" + std::to_string(result.size())] = prefix;
            return {};
        default:
            return {};
    }
}

Result<void> import_group(const rust::File& file, const rust::Node& tree, const ImportPath& prefix, Imports& result) {
    for (const rust::Node* member : tree.all(rust::Role::Tree)) {
        auto done = imports(file, *member, prefix, result);
        if (!done.ok()) return done;
    }
    return {};
}

Result<void> import_name(const rust::File& file, const rust::Node& tree, const ImportPath& prefix, Imports& result) {
    const std::string name(file.name_text(tree.name));
    // `self` binds the last prefix segment to the prefix itself: `a::b::{self}` binds "b" to [a,
    // b], while a `self` with nothing before it fails.
    if (name == "self") {
        if (prefix.empty()) return fail("invalid self import");
        return insert_import(prefix.back(), prefix, result);
    }
    ImportPath path = prefix;
    path.push_back(name);
    return insert_import(name, std::move(path), result);
}

Result<void> import_rename(const rust::File& file, const rust::Node& tree, const ImportPath& prefix,
                           Imports& result) {
    const std::string name(file.name_text(tree.name));
    const std::string alias(file.name_text(tree.token));
    ImportPath path = prefix;
    if (name != "self") path.push_back(name);
    // The path is built before the `_` check, and `_` then adds nothing; `a::{self as d}` binds
    // "d" to [a].
    if (alias == "_") return {};
    return insert_import(alias, std::move(path), result);
}

Result<void> insert_import(const std::string& alias, ImportPath path, Imports& result) {
    // On a repeated name the first binding stays and the call fails with that name.
    if (!result.emplace(alias, std::move(path)).second) return fail("ambiguous import binding: " + alias);
    return {};
}

}  // namespace varkle::scan
