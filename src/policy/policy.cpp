/*
 * Answers queries on a parsed Policy. selected and enabled binary-search the sorted id lists of
 * the resolved selection, while required, selection and parameter look up the rule and parameter
 * maps through per-thread key buffers, so repeated lookups need not allocate.
 */
#include "policy/policy.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "sys/internal_error.hpp"
#include "sys/thread_owned.hpp"

namespace varkle::policy {
namespace {

// binary_search needs the ids in ascending order; the string_view comparator lets std::string
// elements compare against the view without building a string.
bool sorted_contains(const std::vector<std::string>& ids, std::string_view id) {
    return std::binary_search(ids.begin(), ids.end(), id,
                              [](std::string_view left, std::string_view right) { return left < right; });
}

}  // namespace

std::string_view mode_text(Mode mode) {
    switch (mode) {
        case Mode::Required: return "required";
        case Mode::Report: return "report";
        case Mode::Off: return "off";
    }
    // Reached only for a value outside the three enumerators.
    internal_error("mode out of range");
}

std::vector<std::string> all_default_groups() { return {"all"}; }

bool Policy::selected(std::string_view rule_id) const { return sorted_contains(resolved.selected_rule_ids, rule_id); }

bool Policy::enabled(std::string_view rule_id) const { return sorted_contains(resolved.active_rule_ids, rule_id); }

bool Policy::required(std::string_view rule_id) const { return selection(rule_id).mode == Mode::Required; }

namespace {

// The maps are keyed by std::string: a key is looked up through a buffer each thread keeps, so the lookups that
// every recorded measurement makes allocate nothing.
const std::string& policy_lookup_key(std::string_view text, std::size_t slot) {
    // Two slots per thread: parameter fills slot 0 through selection and then slot 1 with the
    // parameter name, so the two keys of one call never share a buffer.
    static sys::ThreadOwned<std::array<std::string, 2>> owned;
    std::string& key = owned.get()[slot];
    // assign reuses the buffer's capacity, so only a key longer than any seen before on this
    // thread allocates.
    key.assign(text);
    return key;
}

}  // namespace

const Selection& Policy::selection(std::string_view rule_id) const {
    auto entry = rules.find(policy_lookup_key(rule_id, 0));
    if (entry == rules.end()) internal_error("validated policy has no entry for rule " + std::string(rule_id));
    return entry->second;
}

std::uint64_t Policy::parameter(std::string_view rule_id, std::string_view name) const {
    const Selection& entry = selection(rule_id);
    auto value = entry.parameters.find(policy_lookup_key(name, 1));
    if (value == entry.parameters.end()) {
        internal_error("validated policy has no parameter " + std::string(rule_id) + "." + std::string(name));
    }
    return value->second;
}

}  // namespace varkle::policy
