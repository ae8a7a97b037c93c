#pragma once
// The language a collector rule is for: the part of its id before the first "." (empty without one).

#include <string_view>

#include "policy/registry.hpp"

namespace varkle::collectors::common {

inline std::string_view rule_language(const policy::Rule& rule) {
    const std::string_view id = rule.id;
    auto point = id.find('.');
    return point == std::string_view::npos ? std::string_view() : id.substr(0, point);
}

}  // namespace varkle::collectors::common
