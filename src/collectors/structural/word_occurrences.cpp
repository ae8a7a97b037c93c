#include "collectors/structural/word_occurrences.hpp"

#include <utility>

#include "collectors/common/word_runs.hpp"
#include "parallel/ordered_map.hpp"
#include "text/regex.hpp"

namespace varkle::collectors::structural {
namespace {

// A run of word characters between two boundaries is exactly a maximal run, so such a name's matches are the
// indexed runs equal to it.
bool is_word(std::string_view name) {
    static const text::Regex WHOLE_WORD(R"(^\w+$)", "whole word expression");
    auto found = WHOLE_WORD.search(name);
    return found.ok() && found->has_value();
}

}  // namespace

WordOccurrences::Shards WordOccurrences::words_of(std::string_view text) {
    Shards words;
    // A search that cannot finish leaves the runs found before it.
    (void)common::for_each_word_run(text, [&](std::string_view word) { ++words[shard_of(word)][word]; });
    return words;
}

void WordOccurrences::merge(Words& into, Words& words) {
    if (into.empty()) {
        into = std::move(words);
        return;
    }
    for (const auto& [word, count] : words) into[word] += count;
}

void WordOccurrences::add(std::string_view text) {
    texts_.push_back(text);
    Shards words = words_of(text);
    for (std::size_t shard = 0; shard < SHARDS; ++shard) merge(words_[shard], words[shard]);
}

void WordOccurrences::add_all(const std::vector<std::string_view>& texts) {
    std::vector<Shards> counted = parallel::ordered_map<Shards>(
        texts, [] { return 0; }, [](int, std::string_view text) { return words_of(text); });
    // Each text's runs are released where they were merged, not one by one on the calling thread afterwards.
    parallel::for_each_index(SHARDS, [&](std::size_t shard) {
        for (Shards& words : counted) {
            merge(words_[shard], words[shard]);
            Words().swap(words[shard]);
        }
    });
    texts_.insert(texts_.end(), texts.begin(), texts.end());
}

std::uint64_t WordOccurrences::count(std::string_view name) const {
    if (is_word(name)) {
        const Words& shard = words_[shard_of(name)];
        auto found = shard.find(name);
        return found == shard.end() ? 0 : found->second;
    }
    const text::Regex occurrence("\\b" + text::escaped_literal(name) + "\\b", "name occurrence expression");
    std::uint64_t matches = 0;
    for (std::string_view text : texts_)
        (void)occurrence.for_each_match(text, [&](const text::RegexMatch&) { ++matches; });
    return matches;
}

}  // namespace varkle::collectors::structural
