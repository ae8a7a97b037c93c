#pragma once
// Duplicate functions: pairs of function bodies whose normalised token lists are similar, found by the exact
// similarity join under the policy's `maximum_pairs` budget. A body is never paired with one that overlaps it
// in the same file (a function and the functions nested in it).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "policy/policy.hpp"
#include "portable/facts.hpp"
#include "report/report.hpp"

namespace varkle::portable::rules {

struct DuplicateRule {
    std::string id;
    const policy::Policy& policy;
    std::uint64_t minimum = 0;     // "minimum_tokens"
    std::uint64_t similarity = 0;  // "minimum_similarity_basis_points"
};

void duplicates(const Facts& facts, const policy::Policy& policy, std::string_view language, report::Report& report);

// Same file and intersecting body byte ranges; ranges that only touch do not overlap.
bool overlapping_functions(const FunctionFact& first, const FunctionFact& second);

// The pair ordered by (symbol, path, line); equal keys keep the given order.
std::pair<const FunctionFact*, const FunctionFact*> ordered_functions(const FunctionFact& first,
                                                                      const FunctionFact& second);

// One measurement at the first function of the ordered pair, with the second as related item.
void report_duplicate_pair(const FunctionFact& left, const FunctionFact& right, std::uint64_t intersection,
                           std::uint64_t union_size, const DuplicateRule& rule, report::Report& report);

}  // namespace varkle::portable::rules
