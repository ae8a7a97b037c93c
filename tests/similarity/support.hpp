#pragma once
// Small builders shared by the similarity tests.

#include <sstream>
#include <string>
#include <vector>

#include "similarity/fingerprints.hpp"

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

}  // namespace varkle::similarity::testing
