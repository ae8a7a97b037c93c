/*
 * Builds a counter of whole-word occurrences of a fixed set of names, filled by add and add_all
 * and read by count. The constructor gives each distinct name a slot in counts_, and any name that
 * is not purely word characters also gets its own bounded regex. hits_of turns one text into a
 * list of slots, once per occurrence, without touching counts_. add and add_all then increment the
 * slots, so counting is separate from searching.
 */
#include "collectors/structural/word_occurrences.hpp"

#include "collectors/common/word_runs.hpp"
#include "parallel/ordered_map.hpp"
#include "sys/internal_error.hpp"

namespace varkle::collectors::structural {
namespace {

// A run of word characters between two boundaries is exactly a maximal run, so such a name's matches are the
// runs equal to it.
bool is_word(std::string_view name) {
    // An empty name fails this, so it is searched with its own expression instead of being looked
    // up among the runs.
    static const text::Regex WHOLE_WORD(R"(^\w+$)", "whole word expression");
    auto found = WHOLE_WORD.search(name);
    return found.ok() && found->has_value();
}

}  // namespace

WordOccurrences::WordOccurrences(const std::vector<std::string_view>& names) {
    for (std::string_view name : names) {
        // A repeated name keeps its first slot, so its count is not split between two positions.
        if (index_.contains(name)) continue;
        const auto position = static_cast<std::uint32_t>(counts_.size());
        index_.emplace(name, position);
        counts_.push_back(0);
        if (!is_word(name))
            searched_.emplace_back(
                position, text::Regex("\\b" + text::escaped_literal(name) + "\\b", "name occurrence expression"));
    }
}

std::vector<std::uint32_t> WordOccurrences::hits_of(std::string_view text) const {
    std::vector<std::uint32_t> hits;
    // The word-run pass is needed only when some name is a word. With names foo and a.b there are
    // two slots and one searched name, so the pass runs; with a.b alone it is skipped.
    if (counts_.size() > searched_.size()) {
        // A search that cannot finish leaves the runs found before it.
        (void)common::for_each_word_run(text, [&](std::string_view run) {
            auto found = index_.find(run);
            if (found != index_.end()) hits.push_back(found->second);
        });
    }
    for (const auto& [position, occurrence] : searched_)
        (void)occurrence.for_each_match(text, [&, at = position](const text::RegexMatch&) { hits.push_back(at); });
    return hits;
}

void WordOccurrences::add(std::string_view text) {
    for (std::uint32_t hit : hits_of(text)) ++counts_[hit];
}

void WordOccurrences::add_all(std::size_t count,
                              const std::function<std::shared_ptr<const std::string>(std::size_t)>& text) {
    std::vector<std::size_t> indexes(count);
    for (std::size_t i = 0; i < count; ++i) indexes[i] = i;
    // Texts are searched in parallel by hits_of, which only reads; the slots are incremented
    // afterwards on this thread in index order, so counts_ is never written concurrently.
    const std::vector<std::vector<std::uint32_t>> hits = parallel::ordered_map<std::vector<std::uint32_t>>(
        indexes, [] { return 0; }, [&](int, std::size_t i) { return hits_of(*text(i)); });
    for (const std::vector<std::uint32_t>& text_hits : hits)
        for (std::uint32_t hit : text_hits) ++counts_[hit];
}

std::uint64_t WordOccurrences::count(std::string_view name) const {
    auto found = index_.find(name);
    // Asking for a name that was never given is an internal error, not a count of zero.
    if (found == index_.end())
        internal_error("word occurrences asked for a name it was not given: " + std::string(name));
    return counts_[found->second];
}

}  // namespace varkle::collectors::structural
