#pragma once
// Data clumps: the same set of named slots (name and written type) declared together in several struct or
// variant field lists or callable parameter lists. Every subset of exactly "minimum_group_size" named slots of
// each declaration is a candidate group; a group shared by at least "minimum_declarations" distinct
// declarations is reported, every qualifying subset on its own. The enumeration is bounded by the policy's
// `maximum_group_combinations`; running out is a global error and the rule then records nothing.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "policy/policy.hpp"
#include "report/report.hpp"
#include "scan/facts.hpp"
#include "sys/result.hpp"

namespace varkle::patterns {

// (name, token text of the written type); ordered by name, then type text.
using NamedPair = std::pair<std::string, std::string>;
// Exactly k named pairs in ascending order.
using SlotGroup = std::vector<NamedPair>;

void clumps(const scan::Facts& facts, const policy::Policy& policy, report::Report& report);

// Appends to `produced` every k-subset of `pairs` that extends `subset` with pairs from position `start` on,
// in lexicographic order of positions. Each produced subset costs one unit of `budget`; when a subset is
// complete and the budget is already 0 this fails with "maximum_group_combinations budget exceeded".
Result<void> combinations(const std::vector<NamedPair>& pairs, std::uint64_t k, std::size_t start,
                          SlotGroup& subset, std::vector<SlotGroup>& produced, std::uint64_t& budget);

}  // namespace varkle::patterns
