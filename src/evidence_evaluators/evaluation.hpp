#pragma once
// What an evaluator makes of one observation's measurements under the policy: the verdict is always ours,
// never the producer's.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "json/value.hpp"

namespace varkle::evidence_evaluators {

// Measurement key to value, keys in ascending byte order.
using Measurements = std::map<std::string, std::uint64_t>;

// The metric and comparison texts are the evaluators' own constants.
struct Evaluation {
    std::string_view metric;
    json::Value observed;
    std::string_view comparison;
    json::Value threshold;
    bool matched = false;
};

}  // namespace varkle::evidence_evaluators
