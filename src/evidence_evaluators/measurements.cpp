#include "evidence_evaluators/measurements.hpp"

#include <algorithm>
#include <string>

#include "sys/internal_error.hpp"

namespace varkle::evidence_evaluators {

void Numbers::push_back(std::uint64_t value) {
    if (size_ == CAPACITY) internal_error("more numbers than an evaluator reads");
    items_[size_++] = value;
}

Result<Numbers> values(std::string_view id, const Measurements& measurements,
                       std::initializer_list<std::string_view> keys) {
    Numbers found;
    // Every given key present and nothing else: the kinds' key lists hold no repeats. The lists are a few keys long,
    // so each is looked for among the measurements in turn, without making a key string to search by.
    if (measurements.size() == keys.size()) {
        for (std::string_view key : keys) {
            auto entry = std::find_if(measurements.begin(), measurements.end(),
                                      [key](const auto& measurement) { return measurement.first == key; });
            if (entry == measurements.end()) break;
            found.push_back(entry->second);
        }
    }
    if (found.size() != keys.size()) return fail("provider measurement keys mismatch: " + std::string(id));
    return found;
}

}  // namespace varkle::evidence_evaluators
