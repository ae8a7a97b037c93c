#pragma once
// Token texts numbered once, so that token lists are lists of small ids rather than of strings.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varkle::similarity {

// One token list as ids of a numbering.
using TokenIds = std::vector<std::uint32_t>;

// Ids are handed out in first-seen order while lists are built; `rank` then renumbers the lists so that ids
// ascend with the byte order of their texts, which is the order every later step relies on. Texts that were
// numbered but never used keep their place, which leaves the order of the used ones unchanged.
class TokenNumbering {
public:
    std::uint32_t id(std::string_view text);
    TokenIds ids(std::span<const std::string> texts);
    void rank(std::span<TokenIds> lists) const;

    // Every numbered text, indexed by its id after `rank`.
    std::vector<std::string_view> ranked_texts() const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> ids_;
    std::vector<const std::string*> texts_;  // by first-seen id; the map's keys never move
};

// For lists of codes of a table of texts (`texts[code]`), the id of each code that numbering the texts the
// lists use and ranking them gives: dense, ascending with the byte order of those distinct texts (0 for a code
// no list uses). Read on every core.
std::vector<std::uint32_t> ranked_ids(std::span<const std::span<const std::uint32_t>> lists,
                                      std::span<const std::string_view> texts);

}  // namespace varkle::similarity
