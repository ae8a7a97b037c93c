#pragma once
// Which authored class of the whole corpus a declared base names: how the inheritance collectors follow a base
// across files. A base resolves only when exactly one class fits; library types and names declared twice stay
// unresolved rather than guessed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "collectors/model/source_model.hpp"

namespace varkle::collectors::contracts {

// The last non-empty piece of a base split at every ":" and "." (the whole base when there is none):
// "crate::store::Store" and "models.Store" give "Store".
std::string_view base_leaf(std::string_view base);

// The class's path in the code as a reader names it: the source path's directories and file stem (without a
// leading "src" and a trailing "lib", "main" or "mod") followed by the owner, joined with "::".
// "src/net/mod.rs::client::Client" gives "net::client::Client".
std::string logical_symbol(const model::ClassFact& type);

// The logical symbol a qualified base names from the derived class, following "crate", "self" and "super";
// nothing for a bare name, which is resolved by name alone.
std::optional<std::string> qualified_base_target(const model::ClassFact& derived, std::string_view base);

// The model's classes by name, so that resolving a base looks only at the classes that bear its leaf.
class BaseIndex {
public:
    explicit BaseIndex(const model::SourceModel& model);

    // The one class that `base`, declared by `derived`, names; nothing when no class or more than one fits,
    // or when the one that fits is `derived` itself.
    const model::ClassFact* resolve_declared_base(const model::ClassFact& derived, std::string_view base,
                                                  bool interfaces_only) const;

    // How many classes of the model bear this name.
    std::size_t classes_named(std::string_view name) const;

private:
    const model::SourceModel& model_;
    std::unordered_map<std::string_view, std::vector<std::size_t>> by_name_;  // indices in model order
};

}  // namespace varkle::collectors::contracts
