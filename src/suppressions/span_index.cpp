/*
 * Keeps indexes into the caller's span vector sorted by start position and answers both lookups by
 * binary search over them. The constructor builds the order once; first_at and nested_in then read
 * the vector through that order, so the vector must stay unchanged while the index is used.
 */
#include "suppressions/span_index.hpp"

#include <algorithm>
#include <utility>

namespace varkle::suppressions {

namespace {

using Position = std::pair<std::uint64_t, std::uint64_t>;

Position start_of(const DeclarationSpan& span) { return {span.start_line, span.start_column}; }

}  // namespace

SpanIndex::SpanIndex(const std::vector<DeclarationSpan>& spans) : spans_(spans), order_(spans.size()) {
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // A stable sort, so spans with equal starts keep their list order and first_at returns the one
    // listed first.
    std::ranges::stable_sort(order_, {}, [&](std::size_t i) { return start_of(spans_[i]); });
}

const DeclarationSpan* SpanIndex::first_at(std::uint64_t line, std::uint64_t column) const {
    auto it = std::ranges::lower_bound(order_, Position{line, column}, {},
                                       [&](std::size_t i) { return start_of(spans_[i]); });
    // lower_bound gives the first start at or after (line, column), and a start on a later line
    // does not count: for (5, 10), a span starting at (6, 1) gives nullptr.
    if (it == order_.end() || spans_[*it].start_line != line) return nullptr;
    return &spans_[*it];
}

std::vector<DeclarationSpan> SpanIndex::nested_in(const DeclarationSpan& declaration) const {
    Position end{declaration.end_line, declaration.end_column};
    auto it = std::ranges::lower_bound(order_, declaration.covered_from(), {},
                                       [&](std::size_t i) { return start_of(spans_[i]); });
    std::vector<std::size_t> inside;
    // Scanning starts at the covered start, decorators included, and stops at the first start not
    // before the end. Any span equal to the declaration, a duplicate of it included, is left out.
    for (; it != order_.end() && start_of(spans_[*it]) < end; ++it) {
        if (spans_[*it] != declaration) inside.push_back(*it);
    }
    // Sorting the collected indexes restores list order.
    std::ranges::sort(inside);
    std::vector<DeclarationSpan> nested;
    nested.reserve(inside.size());
    for (std::size_t i : inside) nested.push_back(spans_[i]);
    return nested;
}

}  // namespace varkle::suppressions
