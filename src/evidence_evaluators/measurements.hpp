#pragma once
// Exact reads shared by the evaluators.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "evidence_evaluators/evaluation.hpp"
#include "sys/result.hpp"

namespace varkle::evidence_evaluators {

// The values of `keys`, in the order given, when the measurements hold exactly those keys; otherwise
// "provider measurement keys mismatch: " + id.
Result<std::vector<std::uint64_t>> values(std::string_view id, const Measurements& measurements,
                                          std::initializer_list<std::string_view> keys);

}  // namespace varkle::evidence_evaluators
