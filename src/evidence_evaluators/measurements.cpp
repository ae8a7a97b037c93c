#include "evidence_evaluators/measurements.hpp"

#include <string>

namespace varkle::evidence_evaluators {
Result<std::vector<std::uint64_t>> values(std::string_view id, const Measurements& measurements,
                                          std::initializer_list<std::string_view> keys) {
    std::vector<std::uint64_t> found;
    found.reserve(keys.size());
    for (std::string_view key : keys) {
        auto entry = measurements.find(std::string(key));
        if (entry == measurements.end()) break;
        found.push_back(entry->second);
    }
    // Every given key present and nothing else: the kinds' key lists hold no repeats.
    if (found.size() != keys.size() || measurements.size() != keys.size())
        return fail("provider measurement keys mismatch: " + std::string(id));
    return found;
}

}  // namespace varkle::evidence_evaluators
