#pragma once
// Exact reads shared by the evaluators.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "evidence_evaluators/evaluation.hpp"
#include "sys/result.hpp"

namespace varkle::evidence_evaluators {

// A few numbers in a given order, held in place: every observation is read and compared, and most are not matched.
class Numbers {
public:
    static constexpr std::size_t CAPACITY = 8;

    void push_back(std::uint64_t value);
    std::uint64_t operator[](std::size_t index) const { return items_[index]; }
    std::size_t size() const { return size_; }

private:
    std::array<std::uint64_t, CAPACITY> items_{};
    std::size_t size_ = 0;
};

// The values of `keys`, in the order given, when the measurements hold exactly those keys; otherwise
// "provider measurement keys mismatch: " + id. At most `Numbers::CAPACITY` keys.
Result<Numbers> values(std::string_view id, const Measurements& measurements,
                       std::initializer_list<std::string_view> keys);

}  // namespace varkle::evidence_evaluators
