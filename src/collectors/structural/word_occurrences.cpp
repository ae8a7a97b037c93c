#include "collectors/structural/word_occurrences.hpp"

#include <string>

#include "collectors/common/word_runs.hpp"
#include "parallel/ordered_map.hpp"
#include "sys/internal_error.hpp"
#include "text/regex.hpp"

namespace varkle::collectors::structural {
namespace {

// A run of word characters between two boundaries is exactly a maximal run, so such a name's matches are the
// runs equal to it.
bool is_word(std::string_view name) {
    static const text::Regex WHOLE_WORD(R"(^\w+$)", "whole word expression");
    auto found = WHOLE_WORD.search(name);
    return found.ok() && found->has_value();
}

}  // namespace

WordOccurrences::WordOccurrences(const std::vector<std::string_view>& names) {
    for (std::string_view name : names)
        if (!word_index_.contains(name) && is_word(name)) {
            word_index_.emplace(name, static_cast<std::uint32_t>(counts_.size()));
            counts_.push_back(0);
        }
}

std::vector<std::uint32_t> WordOccurrences::hits_of(std::string_view text) const {
    std::vector<std::uint32_t> hits;
    if (word_index_.empty()) return hits;
    // A search that cannot finish leaves the runs found before it.
    (void)common::for_each_word_run(text, [&](std::string_view run) {
        auto found = word_index_.find(run);
        if (found != word_index_.end()) hits.push_back(found->second);
    });
    return hits;
}

void WordOccurrences::add(std::string_view text) {
    texts_.push_back(text);
    for (std::uint32_t hit : hits_of(text)) ++counts_[hit];
}

void WordOccurrences::add_all(const std::vector<std::string_view>& texts) {
    const std::vector<std::vector<std::uint32_t>> hits = parallel::ordered_map<std::vector<std::uint32_t>>(
        texts, [] { return 0; }, [this](int, std::string_view text) { return hits_of(text); });
    for (const std::vector<std::uint32_t>& text_hits : hits)
        for (std::uint32_t hit : text_hits) ++counts_[hit];
    texts_.insert(texts_.end(), texts.begin(), texts.end());
}

std::uint64_t WordOccurrences::count(std::string_view name) const {
    if (auto found = word_index_.find(name); found != word_index_.end()) return counts_[found->second];
    if (is_word(name)) internal_error("word occurrences asked for a name it was not given: " + std::string(name));
    const text::Regex occurrence("\\b" + text::escaped_literal(name) + "\\b", "name occurrence expression");
    std::uint64_t matches = 0;
    for (std::string_view text : texts_)
        (void)occurrence.for_each_match(text, [&](const text::RegexMatch&) { ++matches; });
    return matches;
}

}  // namespace varkle::collectors::structural
