#pragma once
// Whole-word occurrence counts over a set of texts, with the word boundary of text::Regex (`\b` around the
// name). The texts are indexed once, so counting a name that is a word costs one look-up however large the
// texts; a name holding other characters is searched for in every text.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varkle::collectors::structural {

class WordOccurrences {
public:
    // `text` must outlive this index.
    void add(std::string_view text);

    // The number of non-overlapping matches of "\b" + the name taken literally + "\b" over all added texts.
    std::uint64_t count(std::string_view name) const;

private:
    std::unordered_map<std::string, std::uint64_t> words_;  // every maximal run of word characters
    std::vector<std::string_view> texts_;
};

}  // namespace varkle::collectors::structural
