#pragma once
// Token lists spelled as texts, numbered as the join's callers number them; shared by tests and benchmarks.

#include <span>
#include <string>
#include <vector>

#include "similarity/token_numbering.hpp"

namespace varkle::similarity {

// Lists of texts numbered densely in byte order of the distinct texts.
inline std::vector<TokenIds> numbered_lists(std::span<const std::vector<std::string>> lists) {
    TokenNumbering numbering;
    std::vector<TokenIds> result;
    result.reserve(lists.size());
    for (const auto& list : lists) result.push_back(numbering.ids(list));
    numbering.rank(result);
    return result;
}

}  // namespace varkle::similarity
