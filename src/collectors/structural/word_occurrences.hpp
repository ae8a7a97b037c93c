#pragma once
// Whole-word occurrence counts of a set of names over a set of texts, with the word boundary of text::Regex
// (`\b` around the name). The names are known before the texts are read, so a text costs one pass over its
// runs of word characters, each looked up among the names that are words; a name holding other characters is
// searched for in every text.

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varkle::collectors::structural {

class WordOccurrences {
public:
    // The names to count; they and every text added must outlive this index.
    explicit WordOccurrences(const std::vector<std::string_view>& names);

    void add(std::string_view text);
    // The same as adding each text in turn; the texts are read on every core.
    void add_all(const std::vector<std::string_view>& texts);

    // The number of non-overlapping matches of "\b" + the name taken literally + "\b" over all added texts.
    // `name` is one of the names given.
    std::uint64_t count(std::string_view name) const;

private:
    // Positions of the word names in `counts_` that a text's runs hit, once per occurrence.
    std::vector<std::uint32_t> hits_of(std::string_view text) const;

    std::unordered_map<std::string_view, std::uint32_t> word_index_;  // word name -> its position in `counts_`
    std::vector<std::uint64_t> counts_;
    std::vector<std::string_view> texts_;
};

}  // namespace varkle::collectors::structural
