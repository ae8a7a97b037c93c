#pragma once
// The lexical picture of a class's behaviour: the multiset of its method bodies' tokens, with every name that
// is not a keyword read as "identifier" and every number as "number", so that renamings do not hide likeness.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varkle::collectors::structural {

// Normalised token text -> count, in ascending byte order of the text.
using TokenMap = std::map<std::string, std::uint64_t, std::less<>>;

struct TokenSimilarity {
    std::uint64_t intersection = 0;
    std::uint64_t union_size = 0;

    bool operator==(const TokenSimilarity&) const = default;
};

// Calls `visit` with each token as written, left to right: the successive non-overlapping matches of
//     [A-Za-z_][A-Za-z0-9_]*|\d+(?:\.\d+)?|==|!=|<=|>=|=>|&&|\|\||[^\s]
// with leftmost-first alternation, Unicode decimal digits for \d and Unicode white space for \s. Malformed
// UTF-8 is matched by nothing.
void for_each_token(std::string_view text, const std::function<void(std::string_view)>& visit);

// Adds the normalised tokens of `text`, or of every one of `texts`, to `tokens`.
void add_normalized_tokens(std::string_view text, TokenMap& tokens);
void add_normalized_tokens(const std::vector<std::string_view>& texts, TokenMap& tokens);
TokenMap normalized_tokens(std::string_view text);

// Multiset intersection and union: per token the smaller and the larger of the two counts, summed.
TokenSimilarity token_similarity(const TokenMap& left, const TokenMap& right);

// A token map with every token replaced by its number in one table that numbers tokens in ascending byte order,
// so the entries stay in the order of the map: two such lists are compared without comparing text.
using NumberedTokens = std::vector<std::pair<std::uint32_t, std::uint64_t>>;

// The maps numbered with one table.
std::vector<NumberedTokens> numbered_tokens(const std::vector<TokenMap>& maps);

// The same as `token_similarity` of the maps the lists were numbered from.
TokenSimilarity token_similarity(const NumberedTokens& left, const NumberedTokens& right);

}  // namespace varkle::collectors::structural
