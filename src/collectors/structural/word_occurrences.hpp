#pragma once
// Whole-word occurrence counts of a set of names over a set of texts, with the word boundary of text::Regex
// (`\b` around the name). The names are known before the texts are read, so a text costs one pass over its
// runs of word characters, each looked up among the names that are words; a name holding other characters is
// searched for in every text. Texts are counted as they are added and never kept.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "text/regex.hpp"

namespace varkle::collectors::structural {

class WordOccurrences {
public:
    // The names to count; they must outlive this index.
    explicit WordOccurrences(const std::vector<std::string_view>& names);

    void add(std::string_view text);
    // The same as adding texts 0 .. count - 1 in turn; each is made by `text` on some core when it is read and
    // dropped once counted, so the texts need not all be held at once.
    void add_all(std::size_t count, const std::function<std::shared_ptr<const std::string>(std::size_t)>& text);

    // The number of non-overlapping matches of "\b" + the name taken literally + "\b" over all added texts.
    // `name` is one of the names given.
    std::uint64_t count(std::string_view name) const;

private:
    // A text's hits: positions in `counts_`, once per occurrence.
    std::vector<std::uint32_t> hits_of(std::string_view text) const;

    std::unordered_map<std::string_view, std::uint32_t> index_;  // name -> its position in `counts_`
    std::vector<std::uint64_t> counts_;
    std::vector<std::pair<std::uint32_t, text::Regex>> searched_;  // names that are no word: position, expression
};

}  // namespace varkle::collectors::structural
