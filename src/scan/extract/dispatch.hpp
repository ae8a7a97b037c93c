#pragma once
// The enum dispatch sites of one callable body: every `match` whose qualified variant patterns all name
// declared variants of one local enum, the
// matches found by the walk of the body (scan/extract/body_walk.hpp). No scrutinee types are inferred.

#include <optional>
#include <string>
#include <vector>

#include "rust/syntax.hpp"
#include "scan/facts.hpp"

namespace varkle::scan {

// A qualified path in a pattern: the identifiers of all segments but the last, and the last one.
struct VariantPath {
    std::vector<std::string> prefix;
    std::string variant;
    friend bool operator==(const VariantPath&, const VariantPath&) = default;
};

// Appends the variant paths of one arm pattern: or-pattern alternatives (at any depth of or-nesting), and the
// paths of path, struct and tuple-struct patterns with at least two segments. Sub-patterns are not examined.
void variant_paths(const rust::File& file, const rust::Node& pattern, std::vector<VariantPath>& paths);

// A `match` of a body with at least one variant path among its arms' patterns: its number of arms and those
// paths in source order.
struct MatchPaths {
    std::uint64_t arms = 0;
    std::vector<VariantPath> paths;
};

// The arms and variant paths of one `match` expression; nothing when it has no variant path.
std::optional<MatchPaths> match_paths(const rust::File& file, const rust::Node& match);

// The sites among a body's matches. `module` is the callable's module key, `owner` its local owner type (what
// `Self::` names). Needs the declarations and aliases of `facts`.
std::vector<DispatchSite> dispatch_sites(const Facts& facts, const std::string& module,
                                         const std::optional<std::string>& owner,
                                         const std::vector<MatchPaths>& matches);

}  // namespace varkle::scan
