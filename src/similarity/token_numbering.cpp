/*
 * Numbers token texts and renumbers ids to follow the byte order of their texts. TokenNumbering
 * hands out ids in first-seen order and keeps pointers to its map keys. rank and ranked_texts both
 * sort those texts to map old ids to positions. ranked_ids does the same for code tables: it marks
 * the codes used across runs of lists in parallel and gives equal texts one dense id.
 */
#include "similarity/token_numbering.hpp"

#include <algorithm>

#include "parallel/ordered_map.hpp"

namespace varkle::similarity {
namespace {

// First-seen ids in the byte order of their texts.
std::vector<std::uint32_t> byte_order(const std::vector<const std::string*>& texts) {
    std::vector<std::uint32_t> order(texts.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // Texts in the map are distinct, so no two ids tie.
    std::sort(order.begin(), order.end(), [&texts](std::uint32_t a, std::uint32_t b) { return *texts[a] < *texts[b]; });
    return order;
}

}  // namespace

std::uint32_t TokenNumbering::id(std::string_view text) {
    if (auto found = ids_.find(text); found != ids_.end()) return found->second;
    const auto next = static_cast<std::uint32_t>(texts_.size());
    // Keys of an unordered_map keep their address through rehashing, so the pointer stored next
    // stays valid.
    auto entry = ids_.emplace(std::string(text), next).first;
    texts_.push_back(&entry->first);
    return next;
}

TokenIds TokenNumbering::ids(std::span<const std::string> texts) {
    TokenIds result;
    result.reserve(texts.size());
    for (const std::string& text : texts) result.push_back(id(text));
    return result;
}

void TokenNumbering::rank(std::span<TokenIds> lists) const {
    const std::vector<std::uint32_t> order = byte_order(texts_);
    std::vector<std::uint32_t> rank(order.size());
    // For first-seen texts "b" and "a", the order is [1, 0], so rank[1] = 0 and rank[0] = 1. Lists
    // must still hold first-seen ids, because each call maps them through the ranks again.
    for (std::uint32_t position = 0; position < order.size(); ++position) rank[order[position]] = position;
    for (TokenIds& list : lists)
        for (std::uint32_t& id : list) id = rank[id];
}

std::vector<std::string_view> TokenNumbering::ranked_texts() const {
    std::vector<std::string_view> texts;
    texts.reserve(texts_.size());
    for (std::uint32_t id : byte_order(texts_)) texts.push_back(*texts_[id]);
    return texts;
}

std::vector<std::uint32_t> ranked_ids(std::span<const std::span<const std::uint32_t>> lists,
                                      std::span<const std::string_view> texts) {
    // Which codes occur, per run of lists and then in all.
    constexpr std::size_t RUN = 256;
    // Each run of up to 256 lists marks its codes in its own vector, and the vectors are then
    // combined in the loop below.
    const std::vector<std::vector<bool>> seen = parallel::ordered_map<std::vector<bool>>(
        parallel::Positions{(lists.size() + RUN - 1) / RUN}, [] { return 0; }, [&](int, std::size_t run) {
            std::vector<bool> codes(texts.size(), false);
            for (std::size_t list = run * RUN; list < std::min(lists.size(), (run + 1) * RUN); ++list)
                for (std::uint32_t code : lists[list]) codes[code] = true;
            return codes;
        });
    std::vector<std::uint32_t> used;
    for (std::uint32_t code = 0; code < texts.size(); ++code) {
        if (std::any_of(seen.begin(), seen.end(), [code](const std::vector<bool>& run) { return run[code]; }))
            used.push_back(code);
    }
    // Codes of one text share its id.
    std::stable_sort(used.begin(), used.end(),
                     [&texts](std::uint32_t a, std::uint32_t b) { return texts[a] < texts[b]; });
    std::vector<std::uint32_t> ids(texts.size(), 0);
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < used.size(); ++i) {
        // For texts b, a, b all in use, the sorted codes are 1, 0, 2, which get ids 0, 1 and 1.
        // Codes no list uses keep id 0.
        if (i > 0 && texts[used[i]] != texts[used[i - 1]]) ++next;
        ids[used[i]] = next;
    }
    return ids;
}

}  // namespace varkle::similarity
