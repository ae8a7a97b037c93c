#include "collectors/structural/word_occurrences.hpp"

#include <utility>

#include "parallel/ordered_map.hpp"
#include "text/regex.hpp"

namespace varkle::collectors::structural {
namespace {

const text::Regex& word_run() {
    static const text::Regex WORD(R"(\w+)", "word run expression");
    return WORD;
}

// A run of word characters between two boundaries is exactly a maximal run, so such a name's matches are the
// indexed runs equal to it.
bool is_word(std::string_view name) {
    static const text::Regex WHOLE_WORD(R"(^\w+$)", "whole word expression");
    auto found = WHOLE_WORD.search(name);
    return found.ok() && found->has_value();
}

}  // namespace

WordOccurrences::Words WordOccurrences::words_of(std::string_view text) {
    Words words;
    // A search that cannot finish leaves the runs found before it.
    (void)word_run().for_each_match(text, [&](const text::RegexMatch& match) { ++words[match.text(text, 0)]; });
    return words;
}

void WordOccurrences::merge(Words words) {
    if (words_.empty()) {
        words_ = std::move(words);
        return;
    }
    for (const auto& [word, count] : words) words_[word] += count;
}

void WordOccurrences::add(std::string_view text) {
    texts_.push_back(text);
    merge(words_of(text));
}

void WordOccurrences::add_all(const std::vector<std::string_view>& texts) {
    std::vector<Words> counted = parallel::ordered_map<Words>(
        texts, [] { return 0; }, [](int, std::string_view text) { return words_of(text); });
    for (Words& words : counted) merge(std::move(words));
    texts_.insert(texts_.end(), texts.begin(), texts.end());
}

std::uint64_t WordOccurrences::count(std::string_view name) const {
    if (is_word(name)) {
        auto found = words_.find(name);
        return found == words_.end() ? 0 : found->second;
    }
    const text::Regex occurrence("\\b" + text::escaped_literal(name) + "\\b", "name occurrence expression");
    std::uint64_t matches = 0;
    for (std::string_view text : texts_)
        (void)occurrence.for_each_match(text, [&](const text::RegexMatch&) { ++matches; });
    return matches;
}

}  // namespace varkle::collectors::structural
