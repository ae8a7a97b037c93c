#include "similarity/fingerprints.hpp"

#include <algorithm>
#include <unordered_map>

#include "similarity/shingle_key.hpp"

namespace varkle::similarity {
namespace {

struct NumberedTokens {
    std::vector<std::string_view> texts;  // ascending; position = token id
    std::vector<std::uint64_t> ids;       // the id of every token of every list, lists concatenated
};

NumberedTokens number_tokens(std::span<const TokenList> lists) {
    // One hash lookup per token gives a first-seen number; one sort of the distinct texts turns it into
    // the byte-order id. Hash order is never observed.
    std::unordered_map<std::string_view, std::uint64_t> first_seen;
    NumberedTokens result;
    for (const auto& list : lists) {
        for (const auto& text : list) {
            auto [entry, added] = first_seen.try_emplace(text, result.texts.size());
            if (added) result.texts.push_back(text);
            result.ids.push_back(entry->second);
        }
    }
    std::vector<std::uint64_t> order(result.texts.size());
    for (std::uint64_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&result](std::uint64_t a, std::uint64_t b) { return result.texts[a] < result.texts[b]; });
    std::vector<std::uint64_t> rank(order.size());
    std::vector<std::string_view> sorted(order.size());
    for (std::uint64_t position = 0; position < order.size(); ++position) {
        rank[order[position]] = position;
        sorted[position] = result.texts[order[position]];
    }
    for (auto& id : result.ids) id = rank[id];
    result.texts = std::move(sorted);
    return result;
}

// Sorted windows to runs of equal shingles.
template <typename Window, typename ToShingle>
void count_runs(std::vector<Window>& windows, ToShingle to_shingle, Fingerprint& print) {
    std::sort(windows.begin(), windows.end());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (i > 0 && windows[i] == windows[i - 1]) {
            ++print.runs.back().count;
        } else {
            print.runs.push_back({to_shingle(windows[i]), 1});
        }
    }
    print.size = windows.size();
}

}  // namespace

std::vector<std::string_view> token_ids(std::span<const TokenList> lists) { return number_tokens(lists).texts; }

std::vector<Fingerprint> fingerprints(std::span<const TokenList> lists) {
    const NumberedTokens numbered = number_tokens(lists);
    const bool packable = numbered.texts.size() <= PACKABLE_TOKEN_IDS;

    std::vector<Fingerprint> result;
    result.reserve(lists.size());
    std::vector<ShingleKey> keys;
    std::vector<Shingle> windows;
    std::size_t offset = 0;
    for (const auto& list : lists) {
        const std::uint64_t* ids = numbered.ids.data() + offset;
        offset += list.size();
        Fingerprint print;
        if (list.size() >= SHINGLE_WIDTH) {
            const std::size_t count = list.size() - (SHINGLE_WIDTH - 1);
            if (packable) {
                keys.clear();
                for (std::size_t p = 0; p < count; ++p) keys.push_back(pack({ids[p], ids[p + 1], ids[p + 2], ids[p + 3]}));
                count_runs(keys, unpack, print);
            } else {
                windows.clear();
                for (std::size_t p = 0; p < count; ++p) windows.push_back({ids[p], ids[p + 1], ids[p + 2], ids[p + 3]});
                count_runs(windows, [](const Shingle& shingle) { return shingle; }, print);
            }
            print.runs.shrink_to_fit();
        }
        result.push_back(std::move(print));
    }
    return result;
}

}  // namespace varkle::similarity
