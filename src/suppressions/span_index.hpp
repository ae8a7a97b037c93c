#pragma once
// The declarations of one file ordered by start, so that finding the declaration a directive reaches and the
// declarations nested in it does not walk every declaration of the file for every directive.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "suppressions/span.hpp"

namespace varkle::suppressions {

class SpanIndex {
public:
    // `spans` must outlive the index and stay unchanged.
    explicit SpanIndex(const std::vector<DeclarationSpan>& spans);

    // The span starting on `line` at or after `column`, leftmost first; on a tie the one listed first.
    // Nothing when no span starts there.
    const DeclarationSpan* first_at(std::uint64_t line, std::uint64_t column) const;

    // Every span, in list order, that differs from `declaration` and starts inside it (its decorators included).
    std::vector<DeclarationSpan> nested_in(const DeclarationSpan& declaration) const;

private:
    const std::vector<DeclarationSpan>& spans_;
    std::vector<std::size_t> order_;  // indexes into `spans_` by start, then by list order
};

}  // namespace varkle::suppressions
