/*
 * Findings are grouped by rule id and path and sorted by position. A directive owns the entries
 * that fall in the gaps its declaration leaves uncovered by nested declarations, and each gap is
 * located by binary search.
 */
#include "suppressions/finding_index.hpp"

#include <algorithm>
#include <tuple>

namespace varkle::suppressions {

namespace {

using Position = std::pair<std::uint64_t, std::uint64_t>;

struct Range {
    Position start;
    Position end;  // not included
};

// The positions inside `declaration` that no nested span covers, in order.
std::vector<Range> uncovered(const DeclarationSpan& declaration, const std::vector<DeclarationSpan>& nested) {
    std::vector<Range> covered;
    for (const DeclarationSpan& span : nested) {
        Range range{span.covered_from(), {span.end_line, span.end_column}};
        // A nested span that ends at or before where it starts covers nothing and is dropped.
        if (range.start < range.end) covered.push_back(range);
    }
    std::ranges::sort(covered, {}, &Range::start);

    std::vector<Range> gaps;
    Position from = declaration.covered_from();
    Position end{declaration.end_line, declaration.end_column};
    for (const Range& range : covered) {
        // Example: a declaration from (1,1) to (10,1) with nested spans (3,1)-(5,1) and
        // (4,1)-(8,1) gives gaps (1,1)-(3,1) and (8,1)-(10,1); taking the max lets overlapping
        // spans merge.
        if (from >= end) break;
        if (from < range.start) gaps.push_back({from, std::min(range.start, end)});
        from = std::max(from, range.end);
    }
    if (from < end) gaps.push_back({from, end});
    return gaps;
}

}  // namespace

FindingIndex::FindingIndex(const report::Findings& findings) {
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const report::Finding& finding = findings[i];
        groups_[{finding.rule_id.str(), finding.location.path}].push_back(
            Entry{finding.location.line, finding.location.column, i});
    }
    for (auto& [key, entries] : groups_) {
        // Ties on position are broken by index, so equal positions stay in recording order.
        std::ranges::sort(entries, {}, [](const Entry& e) { return std::tie(e.line, e.column, e.index); });
    }
}

std::vector<std::size_t> FindingIndex::owned_by(const ParsedSuppression& directive) const {
    std::vector<std::size_t> owned;
    auto group = groups_.find(std::pair{directive.suppression.rule_id, directive.suppression.target_location.path});
    if (group == groups_.end()) return owned;
    const std::vector<Entry>& entries = group->second;
    auto position = [](const Entry& e) { return Position{e.line, e.column}; };
    for (const Range& gap : uncovered(directive.declaration, directive.nested)) {
        auto it = std::ranges::lower_bound(entries, gap.start, {}, position);
        for (; it != entries.end() && position(*it) < gap.end; ++it) owned.push_back(it->index);
    }
    // Gaps come out in position order, not index order, so the result is sorted before it is
    // returned.
    std::ranges::sort(owned);
    return owned;
}

}  // namespace varkle::suppressions
