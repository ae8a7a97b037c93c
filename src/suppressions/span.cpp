#include "suppressions/span.hpp"

#include <utility>

namespace varkle::suppressions {

namespace {

using Position = std::pair<std::uint64_t, std::uint64_t>;

}  // namespace

bool DeclarationSpan::contains(std::uint64_t line, std::uint64_t column) const {
    Position at{line, column};
    return at >= Position{start_line, start_column} && at < Position{end_line, end_column};
}

std::vector<DeclarationSpan> nested_spans(const std::vector<DeclarationSpan>& spans,
                                          const DeclarationSpan& declaration) {
    std::vector<DeclarationSpan> nested;
    for (const DeclarationSpan& span : spans) {
        if (span != declaration && declaration.contains(span.start_line, span.start_column)) nested.push_back(span);
    }
    return nested;
}

}  // namespace varkle::suppressions
