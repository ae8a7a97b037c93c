#pragma once
// Which facts the enabled Python or TypeScript rules need. Worked out once per scan; it steers the extraction
// and is part of a facts-cache key.

#include <array>
#include <cstdint>
#include <string_view>

#include "policy/policy.hpp"

namespace varkle::portable {

struct RuleNeeds {
    bool functions = false;   // any of the next four
    bool parameters = false;  // function_arguments, data_clumps
    bool lines = false;       // function_lines, comment_share
    bool comments = false;    // comment_share
    bool tokens = false;      // duplicate_functions
    bool classes = false;     // class_fields, class_methods, class_method_lines, data_class, lazy_class

    static RuleNeeds from_policy(const policy::Policy& policy, std::string_view language);

    // One byte per flag in the order above, 1 when set.
    std::array<std::uint8_t, 6> cache_bytes() const;

    friend bool operator==(const RuleNeeds&, const RuleNeeds&) = default;
};

}  // namespace varkle::portable
