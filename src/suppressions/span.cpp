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

}  // namespace varkle::suppressions
