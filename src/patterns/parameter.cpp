#include "patterns/parameter.hpp"

namespace varkle::patterns {

namespace {
__extension__ using Wide = unsigned __int128;
}

std::uint64_t parameter(const policy::Policy& policy, std::string_view rule_id, std::string_view name) {
    return policy.parameter(rule_id, name);
}

bool share_at_least(std::uint64_t part, std::uint64_t whole, std::uint64_t percent) {
    return Wide{100} * part >= Wide{percent} * whole;
}

bool share_at_most(std::uint64_t part, std::uint64_t whole, std::uint64_t percent) {
    return Wide{100} * part <= Wide{percent} * whole;
}

}  // namespace varkle::patterns
