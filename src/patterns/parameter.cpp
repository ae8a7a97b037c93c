/*
 * Reads a rule's named threshold by forwarding the lookup to the policy.
 */
#include "patterns/parameter.hpp"

namespace varkle::patterns {

std::uint64_t parameter(const policy::Policy& policy, std::string_view rule_id, std::string_view name) {
    return policy.parameter(rule_id, name);
}

}  // namespace varkle::patterns
