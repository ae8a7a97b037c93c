#include "collectors/structural/word_occurrences.hpp"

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

void WordOccurrences::add(std::string_view text) {
    texts_.push_back(text);
    // A search that cannot finish leaves the runs found before it.
    (void)word_run().for_each_match(text,
                                    [&](const text::RegexMatch& match) { ++words_[std::string(match.text(text, 0))]; });
}

std::uint64_t WordOccurrences::count(std::string_view name) const {
    if (is_word(name)) {
        auto found = words_.find(std::string(name));
        return found == words_.end() ? 0 : found->second;
    }
    const text::Regex occurrence("\\b" + text::escaped_literal(name) + "\\b", "name occurrence expression");
    std::uint64_t matches = 0;
    for (std::string_view text : texts_)
        (void)occurrence.for_each_match(text, [&](const text::RegexMatch&) { ++matches; });
    return matches;
}

}  // namespace varkle::collectors::structural
