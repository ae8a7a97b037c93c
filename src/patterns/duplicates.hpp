#pragma once
// The duplicate pass: `rust.duplicate_functions` reports pairs of callable bodies whose normalised token lists
// are nearly the same, `rust.alternative_interfaces` such pairs of methods of two different local types whose
// signatures differ. One token list per distinct body and one similarity join serve both rules.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "patterns/pending.hpp"
#include "policy/policy.hpp"
#include "report/report.hpp"
#include "scan/facts.hpp"

namespace varkle::patterns {

void duplicates(const scan::Facts& facts, const policy::Policy& policy, report::Report& report);

struct DuplicateEvidence {
    std::array<std::uint64_t, 2> token_counts{};  // in endpoint order
    std::uint64_t intersection = 0;
    std::uint64_t union_size = 0;
};

// The looser "minimum_tokens" and, independently, the looser "minimum_similarity_basis_points" of the enabled
// duplicate rules; nothing when neither is enabled.
std::optional<std::pair<std::uint64_t, std::uint64_t>> duplicate_thresholds(const policy::Policy& policy);

// The callables with a body, each body once (the first callable at its location represents it).
std::vector<const scan::Function*> duplicate_functions(const scan::Facts& facts);

void compare_duplicates(const scan::Function& left, const scan::Function& right, std::uint64_t left_count,
                        std::uint64_t right_count, std::uint64_t intersection, std::uint64_t union_size,
                        const policy::Policy& policy, PendingFindings& report);

// The pair with the smaller symbol first (equal symbols keep the given order), and its counts in that order.
std::tuple<const scan::Function*, const scan::Function*, std::array<std::uint64_t, 2>> ordered_pair(
    const scan::Function& first, const scan::Function& second, std::uint64_t first_count,
    std::uint64_t second_count);

bool duplicate_rule_applies(std::string_view rule_id, std::string_view alternative_rule_id,
                            const scan::Function& first, const scan::Function& second);

void report_duplicate(const policy::Policy& policy, std::string_view rule_id, const scan::Function& first,
                      const scan::Function& second, const DuplicateEvidence& evidence, PendingFindings& report);

}  // namespace varkle::patterns
