#pragma once
// Small builders shared by the similarity tests.

#include <sstream>
#include <string>
#include <vector>

#include "similarity/coded_lists.hpp"
#include "similarity/features.hpp"
#include "similarity/fingerprints.hpp"
#include "similarity/join.hpp"
#include "similarity/token_numbering.hpp"
#include "support/numbered_lists.hpp"

namespace varkle::similarity {

// A join takes 32-bit feature ids wherever they fit; `Wide` takes 64-bit ones on any input, so that tests can
// check both widths give the same pairs.
enum class IdWidth { Narrowest, Wide };

}  // namespace varkle::similarity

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
    const std::vector<TokenIds> ids = numbered_lists(input);
    if (width == IdWidth::Narrowest)
        return exact_jaccard_pairs(ids, minimum_tokens, similarity, maximum_pairs, overlaps);
    return join_prepared(prepare_lists<std::uint64_t>(CodedLists(ids), {minimum_tokens, similarity, false}), similarity,
                         maximum_pairs, overlaps);
}

}  // namespace varkle::similarity::testing
