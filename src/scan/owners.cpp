/*
 * Resolves a Rust type path, as written in some module, to the key of a locally declared type, to
 * no owner, or to an error, by reading the module, import, type and alias tables of a Facts. Each
 * query builds one Resolver. Its recursive resolve tries four stages in order: a start from crate,
 * self, super or an import of the first segment; an exact lookup of the joined key among types and
 * aliases; imports met along the remaining segments; and glob imports of the module where the last
 * segment would be declared. Every nested call passes depth plus one and counts against the same
 * visit total, so cycles through imports, aliases or globs end in a Budget error. Only when every
 * stage finds nothing does unresolved_owner choose between no owner and an Unresolved error.
 */
#include "scan/owners.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "scan/location.hpp"

namespace varkle::scan {
namespace {

using Key = std::optional<std::string>;

// A step's value or its error. Errors pass up unchanged except where a glob candidate drops them.
template <typename T>
struct OwnerStep {
    // Meaningful only when error is empty; a failed step leaves it default-constructed.
    T value{};
    std::optional<OwnerError> error;
    bool ok() const { return !error.has_value(); }
};

template <typename T>
OwnerStep<T> failure(OwnerErrorKind kind, std::string message) {
    OwnerStep<T> step;
    step.error = OwnerError{kind, std::move(message)};
    return step;
}

// Called only on failed steps, to carry their error into a step of another value type; callers
// test ok() first.
template <typename T, typename U>
OwnerStep<T> forward(const OwnerStep<U>& failed) {
    OwnerStep<T> step;
    step.error = failed.error;
    return step;
}

// Missing: nothing found at this step; found: the path was found, with or without a local owner.
struct Lookup {
    bool found = false;
    // Empty when the path was found but has no local owner, as for an alias without a target path.
    Key key;
};

// Either a module prefix with the segments still to resolve, or the outcome of a followed import.
struct Start {
    // When true, key is the final answer and prefix and remaining are unused.
    bool resolved = false;
    Key key;
    std::string prefix;
    ImportPath remaining;
};

// Joins segments with `::`, so [a, B] gives "a::B"; an empty path gives an empty string.
std::string joined(const ImportPath& path) {
    std::string text;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0) text += "::";
        text += path[i];
    }
    return text;
}

// Appends the segments [from, to) to head, as when an import target receives the rest of a path:
// import [a, b] plus rest [C] gives [a, b, C].
ImportPath concat(const ImportPath& head, ImportPath::const_iterator from, ImportPath::const_iterator to) {
    ImportPath path = head;
    path.insert(path.end(), from, to);
    return path;
}

class Resolver {
public:
    // One Resolver serves one query: visits_ is never reset, so a reused Resolver would carry its
    // count over.
    explicit Resolver(const Facts& facts) : facts_(facts) {}

    // The first stage that finds the path wins, even with an empty owner, and later stages are
    // skipped. Example: `Foo` in module a::b, with struct a::b::Foo declared and no import of Foo,
    // starts with prefix a::b and remaining [Foo], and the exact key a::b::Foo answers.
    OwnerStep<Key> resolve(const ImportPath& path, const std::string& module, std::uint64_t depth) {
        if (auto budget = consume_budget(depth, module); !budget.ok()) return forward<Key>(budget);
        if (path.empty()) return failure<Key>(OwnerErrorKind::EmptyPath, "empty type path");
        OwnerStep<Start> start = resolution_start(path, module, depth);
        if (!start.ok()) return forward<Key>(start);
        if (start.value.resolved) return OwnerStep<Key>{start.value.key, {}};
        OwnerStep<Lookup> owner = resolved_owner(start.value.prefix, start.value.remaining, module, path, depth);
        if (!owner.ok()) return forward<Key>(owner);
        if (owner.value.found) return OwnerStep<Key>{owner.value.key, {}};
        return unresolved_owner(path.front(), path, module);
    }

private:
    // Counts every call, failing or not, so the visit limit bounds total work even when depth
    // stays low; depth 65 is the first refused.
    OwnerStep<bool> consume_budget(std::uint64_t depth, const std::string& module) {
        ++visits_;
        if (depth > OWNER_RESOLUTION_DEPTH || visits_ > OWNER_RESOLUTION_VISITS)
            return failure<bool>(OwnerErrorKind::Budget, "owner resolution cycle/budget in " + module);
        return {};
    }

    // Null for an unknown module key; the import and glob lookups then find nothing there.
    const Module* module_record(const std::string& key) const {
        auto found = facts_.modules.find(key);
        return found == facts_.modules.end() ? nullptr : &found->second;
    }

    // The path that the module's import of `name` binds in a type path. A module that declares a struct, enum,
    // union, alias or trait of the name cannot also import a type of it, so that import brought in a macro or a
    // value (`use thiserror::Error;` beside `enum Error`), and the name is the module's own.
    const ImportPath* type_import(const std::string& module, const std::string& name) const {
        const Module* record = module_record(module);
        if (record == nullptr) return nullptr;
        auto import = record->imports.find(name);
        if (import == record->imports.end()) return nullptr;
        const std::string key = module + "::" + name;
        if (facts_.types.contains(key) || facts_.aliases.contains(key) || facts_.other_types.contains(key))
            return nullptr;
        return &import->second;
    }

    OwnerStep<Start> resolution_start(const ImportPath& path, const std::string& module, std::uint64_t depth) {
        const Module* record = module_record(module);
        // Callers pass keys of existing modules; a stray key resolves as a module without imports.
        const std::string root = record != nullptr ? record->root : module;
        const std::string& first = path.front();
        // `crate::x::Y` starts at the crate root with [x, Y]; `self::x::Y` starts at the current
        // module.
        if (first == "crate")
            return OwnerStep<Start>{Start{false, {}, root, ImportPath(path.begin() + 1, path.end())}, {}};
        if (first == "self")
            return OwnerStep<Start>{Start{false, {}, module, ImportPath(path.begin() + 1, path.end())}, {}};
        if (first == "super") {
            std::size_t count = 0;
            while (count < path.size() && path[count] == "super") ++count;
            OwnerStep<std::string> prefix = super_prefix(count, module, root);
            if (!prefix.ok()) return forward<Start>(prefix);
            ImportPath rest(path.begin() + static_cast<std::ptrdiff_t>(count), path.end());
            return OwnerStep<Start>{Start{false, {}, prefix.value, std::move(rest)}, {}};
        }
        // An import of the first segment is followed before any local lookup, in the same module,
        // and its answer, an owner or none, is final for the whole path.
        if (const ImportPath* import = type_import(module, first)) {
            OwnerStep<Key> followed = resolve(concat(*import, path.begin() + 1, path.end()), module, depth + 1);
            if (!followed.ok()) return forward<Start>(followed);
            return OwnerStep<Start>{Start{true, followed.value, {}, {}}, {}};
        }
        return OwnerStep<Start>{Start{false, {}, module, path}, {}};
    }

    // Climbs count times; a step from the root itself fails with SuperEscape, so `super` in the
    // root module is refused.
    static OwnerStep<std::string> super_prefix(std::size_t count, const std::string& module, const std::string& root) {
        std::string prefix = module;
        for (std::size_t i = 0; i < count; ++i) {
            OwnerStep<std::string> parent = parent_module(prefix, root, module);
            if (!parent.ok()) return parent;
            prefix = std::move(parent.value);
        }
        return OwnerStep<std::string>{prefix, {}};
    }

    static OwnerStep<std::string> parent_module(const std::string& prefix, const std::string& root,
                                                const std::string& module) {
        if (prefix == root)
            return failure<std::string>(OwnerErrorKind::SuperEscape, "super escapes source root: " + module);
        // Drops the last `::` segment; a non-root prefix without one fails with InvalidParent.
        const std::size_t separator = prefix.rfind("::");
        if (separator == std::string::npos)
            return failure<std::string>(OwnerErrorKind::InvalidParent, "invalid module parent");
        return OwnerStep<std::string>{prefix.substr(0, separator), {}};
    }

    // Each stage's error or find ends the search; when all three find nothing, a not-found Lookup
    // lets resolve fall through to unresolved_owner.
    OwnerStep<Lookup> resolved_owner(const std::string& prefix, const ImportPath& remaining, const std::string& module,
                                     const ImportPath& query, std::uint64_t depth) {
        OwnerStep<Lookup> exact = exact_owner(prefix + "::" + joined(remaining), depth);
        if (!exact.ok() || exact.value.found) return exact;
        std::string parent;
        OwnerStep<Lookup> imported = imported_owner(prefix, remaining, depth, parent);
        if (!imported.ok() || imported.value.found) return imported;
        OwnerStep<Key> glob = glob_owner(parent, remaining, module, query, depth);
        if (!glob.ok()) return forward<Lookup>(glob);
        if (glob.value) return OwnerStep<Lookup>{Lookup{true, glob.value}, {}};
        return {};
    }

    // A declared type answers with its own key. An alias without a target path counts as found
    // with no owner. An alias with one is resolved from the alias's own module, one level deeper.
    // Any other key is not found.
    OwnerStep<Lookup> exact_owner(const std::string& key, std::uint64_t depth) {
        if (facts_.types.count(key) != 0) return OwnerStep<Lookup>{Lookup{true, key}, {}};
        auto alias = facts_.aliases.find(key);
        if (alias == facts_.aliases.end()) return {};
        const Alias& aliased = alias->second;
        if (!aliased.path) return OwnerStep<Lookup>{Lookup{true, std::nullopt}, {}};
        OwnerStep<Key> followed = resolve(*aliased.path, aliased.module, depth + 1);
        if (!followed.ok()) return forward<Lookup>(followed);
        return OwnerStep<Lookup>{Lookup{true, followed.value}, {}};
    }

    // Follows the first segment bound by an import of the module it would be declared in; `parent` ends as
    // the module where the last segment would be declared.
    OwnerStep<Lookup> imported_owner(const std::string& prefix, const ImportPath& remaining, std::uint64_t depth,
                                     std::string& parent) {
        parent = prefix;
        for (std::size_t i = 0; i < remaining.size(); ++i) {
            if (const ImportPath* import = type_import(parent, remaining[i])) {
                const auto rest = remaining.begin() + static_cast<std::ptrdiff_t>(i) + 1;
                // The import path is resolved where the import is declared.
                const std::string declaring = parent;
                OwnerStep<Key> followed = resolve(concat(*import, rest, remaining.end()), declaring, depth + 1);
                if (!followed.ok()) return forward<Lookup>(followed);
                return OwnerStep<Lookup>{Lookup{true, followed.value}, {}};
            }
            // The last segment is never appended: for prefix a and remaining [m, T] with no
            // imports, parent ends as a::m, where T would be declared.
            if (i + 1 < remaining.size()) parent += "::" + remaining[i];
        }
        return {};
    }

    OwnerStep<Key> glob_owner(const std::string& parent, const ImportPath& remaining, const std::string& module,
                              const ImportPath& query, std::uint64_t depth) {
        // Reached when the path is only crate, self or super segments, such as `self` alone.
        if (remaining.empty()) return failure<Key>(OwnerErrorKind::EmptyResolvedPath, "empty resolved type path");
        OwnerStep<std::vector<std::string>> matches = glob_matches(parent, remaining.back(), depth);
        if (!matches.ok()) return forward<Key>(matches);
        std::vector<std::string>& keys = matches.value;
        // Sorted and deduplicated so that two globs reaching the same key count once; two distinct
        // keys make the path ambiguous.
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        if (keys.size() > 1)
            return failure<Key>(OwnerErrorKind::Ambiguous, "ambiguous glob owner in " + module + ": " + joined(query));
        // No glob provides the name. This is not an error, so resolve goes on to unresolved_owner.
        if (keys.empty()) return {};
        return OwnerStep<Key>{keys.front(), {}};
    }

    OwnerStep<std::vector<std::string>> glob_matches(const std::string& parent, const std::string& leaf,
                                                     std::uint64_t depth) {
        OwnerStep<std::vector<std::string>> matches;
        const Module* record = module_record(parent);
        if (record == nullptr) return matches;
        for (const auto& [name, path] : record->imports) {
            // Only import entries whose name starts with `*` are globs; each one's path plus the
            // leaf is resolved as a candidate in the parent module.
            if (name.empty() || name.front() != '*') continue;
            OwnerStep<Key> match = glob_match(path, leaf, parent, depth);
            if (!match.ok()) return forward<std::vector<std::string>>(match);
            // A candidate that resolves with no owner, such as an external path, adds nothing.
            if (match.value) matches.value.push_back(*match.value);
        }
        return matches;
    }

    // A candidate that does not provide the name gives nothing; running out of budget or meeting an ambiguity
    // fails the whole query.
    OwnerStep<Key> glob_match(const ImportPath& path, const std::string& leaf, const std::string& parent,
                              std::uint64_t depth) {
        ImportPath candidate = path;
        candidate.push_back(leaf);
        OwnerStep<Key> result = resolve(candidate, parent, depth + 1);
        if (result.ok()) return result;
        // Other kinds, such as Unresolved or SuperEscape, only mean this glob does not provide the
        // name.
        if (result.error->kind == OwnerErrorKind::Budget || result.error->kind == OwnerErrorKind::Ambiguous)
            return result;
        return {};
    }

    // Decides when every stage found nothing. A primitive first segment, a std, core or alloc
    // path, or a multi-segment path whose first segment is not a child module of the current one
    // has no owner. Anything else, such as a single unknown name or a crate path that matched
    // nothing, is Unresolved. Example: `serde::Value` in module m with no module m::serde is
    // external.
    OwnerStep<Key> unresolved_owner(const std::string& first, const ImportPath& path, const std::string& module) const {
        static constexpr std::array<std::string_view, 17> primitives = {
            "bool", "char", "str", "i8", "i16", "i32", "i64", "i128", "isize",
            "u8", "u16", "u32", "u64", "u128", "usize", "f32", "f64"};
        const bool primitive = std::find(primitives.begin(), primitives.end(), first) != primitives.end();
        const bool external = first == "std" || first == "core" || first == "alloc" ||
                              (path.size() > 1 && facts_.modules.count(module + "::" + first) == 0 &&
                               first != "crate" && first != "self" && first != "super");
        if (primitive || external) return {};
        return failure<Key>(OwnerErrorKind::Unresolved,
                            "unresolved local impl owner in " + module + ": " + joined(path));
    }

    // Borrowed, so the Facts must outlive the Resolver.
    const Facts& facts_;
    std::uint64_t visits_ = 0;
};

OwnerAnswer answer(OwnerStep<Key> step) { return OwnerAnswer{std::move(step.value), std::move(step.error)}; }

// Keeps only the message; callers that must tell kinds apart use owner_of or resolve_path.
Result<std::optional<std::string>> as_result(OwnerAnswer answer) {
    if (answer.error) return fail(std::move(answer.error->message));
    return std::move(answer.owner);
}

}  // namespace

// A path type with no Path child yields an empty list, which resolve rejects as EmptyPath.
std::optional<ImportPath> path_segments(NodeRef type) {
    if (!type || type.node->kind != rust::Kind::TypePath || type.node->child(rust::Role::QSelf) != nullptr)
        return std::nullopt;
    ImportPath segments;
    if (const rust::Node* path = type.node->child(rust::Role::Path))
        for (const rust::Node* segment : path->all(rust::Role::Segment))
            segments.emplace_back(type.file->name_text(segment->name));
    return segments;
}

// A fresh Resolver per call, so the visit count restarts while depth continues from the caller's
// value.
OwnerAnswer resolve_path(const Facts& facts, const ImportPath& path, std::string_view module, std::uint64_t depth) {
    Resolver resolver(facts);
    return answer(resolver.resolve(path, std::string(module), depth));
}

// Path types get segments; arrays, slices, tuples, references and pointers are marked unowned. Any
// other kind, a qualified-self path too, gets neither and is reported as unsupported with its
// text.
ImplTarget impl_target(NodeRef type) {
    ImplTarget target;
    target.segments = path_segments(type);
    if (type) {
        switch (type.node->kind) {
            case rust::Kind::TypeArray:
            case rust::Kind::TypeSlice:
            case rust::Kind::TypeTuple:
            case rust::Kind::TypeReference:
            case rust::Kind::TypePtr:
                target.unowned = true;
                break;
            default:
                break;
        }
    }
    target.text = syntax(type);
    return target;
}

OwnerAnswer owner_of(const Facts& facts, const ImplTarget& target, std::string_view module) {
    // Segments take precedence and start at depth 0; unowned types answer no owner and no error.
    if (target.segments) return resolve_path(facts, *target.segments, module, 0);
    if (target.unowned) return {};
    return OwnerAnswer{std::nullopt, OwnerError{OwnerErrorKind::UnsupportedTarget,
                                                "unsupported impl target in " + std::string(module) + ": " +
                                                    target.text}};
}

// Reads the tree through impl_target, so it must be called while the tree is held.
OwnerAnswer owner_of(const Facts& facts, NodeRef type, std::string_view module) {
    return owner_of(facts, impl_target(type), module);
}

Result<std::optional<std::string>> Facts::owner(const ImplTarget& target, std::string_view module) const {
    return as_result(owner_of(*this, target, module));
}

Result<std::optional<std::string>> Facts::resolve(const ImportPath& path, std::string_view module,
                                                  std::uint64_t depth) const {
    return as_result(resolve_path(*this, path, module, depth));
}

}  // namespace varkle::scan
