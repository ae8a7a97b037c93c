#pragma once
// Exact reads and exact arithmetic shared by the evaluators.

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

// a x b compared with c x d without overflow: products of two 64-bit values fit in 128 bits.
bool product_at_least(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d);
bool product_above(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d);

}  // namespace varkle::evidence_evaluators
