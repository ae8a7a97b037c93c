#pragma once
// Small builders shared by the similarity tests.

#include <sstream>
#include <string>
#include <vector>

#include "similarity/fingerprints.hpp"
#include "similarity/join.hpp"
#include "similarity/token_numbering.hpp"

namespace varkle::similarity::testing {

// "a b a b" -> {"a", "b", "a", "b"}
inline TokenList tokens(const std::string& spaced) {
    TokenList list;
    std::istringstream in(spaced);
    for (std::string text; in >> text;) list.push_back(text);
    return list;
}

inline std::vector<TokenList> lists(const std::vector<std::string>& spaced) {
    std::vector<TokenList> result;
    for (const auto& text : spaced) result.push_back(tokens(text));
    return result;
}

// The distinct texts of the lists in id order.
inline std::vector<std::string> ranked_texts(const std::vector<TokenList>& input) {
    TokenNumbering numbering;
    for (const auto& list : input) numbering.ids(list);
    const auto views = numbering.ranked_texts();
    return {views.begin(), views.end()};
}

// The join over texts numbered as its callers number them.
inline Result<std::vector<SimilarPair>> text_join(const std::vector<TokenList>& input, std::uint64_t minimum_tokens,
                                                  std::uint64_t similarity, std::uint64_t maximum_pairs,
                                                  const OverlapTest& overlaps,
                                                  IdWidth width = IdWidth::Narrowest) {
    return exact_jaccard_pairs(numbered_lists(input), minimum_tokens, similarity, maximum_pairs, overlaps, width);
}

}  // namespace varkle::similarity::testing
