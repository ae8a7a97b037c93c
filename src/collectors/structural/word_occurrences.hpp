#pragma once
// Whole-word occurrence counts over a set of texts, with the word boundary of text::Regex (`\b` around the
// name). The texts are indexed once, so counting a name that is a word costs one look-up however large the
// texts; a name holding other characters is searched for in every text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varkle::collectors::structural {

class WordOccurrences {
public:
    // `text` must outlive this index.
    void add(std::string_view text);
    // The same as adding each text in turn; the texts are read on every core.
    void add_all(const std::vector<std::string_view>& texts);

    // The number of non-overlapping matches of "\b" + the name taken literally + "\b" over all added texts.
    std::uint64_t count(std::string_view name) const;

private:
    using Words = std::unordered_map<std::string_view, std::uint64_t>;  // views into the texts
    // The runs split by hash into shards, so that the runs of many texts are merged on every core.
    static constexpr std::size_t SHARDS = 16;
    using Shards = std::array<Words, SHARDS>;

    static std::size_t shard_of(std::string_view word) { return std::hash<std::string_view>{}(word) % SHARDS; }
    static Shards words_of(std::string_view text);
    static void merge(Words& into, Words& words);  // takes `words` whole when `into` is empty

    Shards words_;  // every maximal run of word characters
    std::vector<std::string_view> texts_;
};

}  // namespace varkle::collectors::structural
