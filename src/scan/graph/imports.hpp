#pragma once
// Import bindings of a module: what the top-level `use` items of its own items bind, by name.
//
// Plain and `as` imports are keyed by the name they bind and map to the full path; `x as _` binds nothing;
// a glob is keyed "*" followed by the number of entries the map held when it was met, and maps to the path
// in front of the `*`. Visibility, attributes and a leading `::` are ignored.

#include <string>
#include <vector>

#include "rust/syntax.hpp"
#include "scan/facts.hpp"
#include "sys/result.hpp"

namespace varkle::scan {

// The bindings of the `use` items among `items`; the first error fails the whole map.
Result<Imports> bindings(const rust::File& file, const std::vector<const rust::Node*>& items);
// Adds the bindings of the `use` items among `items`, which follow those already in `result` in source order.
Result<void> add_bindings(const rust::File& file, const std::vector<const rust::Node*>& items, Imports& result);

// Adds the bindings of one use tree under `prefix`.
Result<void> imports(const rust::File& file, const rust::Node& tree, ImportPath prefix, Imports& result);
Result<void> import_group(const rust::File& file, const rust::Node& tree, const ImportPath& prefix, Imports& result);
Result<void> import_name(const rust::File& file, const rust::Node& tree, const ImportPath& prefix, Imports& result);
Result<void> import_rename(const rust::File& file, const rust::Node& tree, const ImportPath& prefix,
                           Imports& result);
Result<void> insert_import(const std::string& alias, ImportPath path, Imports& result);

}  // namespace varkle::scan
