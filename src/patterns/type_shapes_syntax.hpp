#pragma once
// The source shapes behind the type-shape rules: accessors, forwarding methods, optional fields and field uses,
// all read from the written syntax of one callable or type, without any type inference.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "scan/facts.hpp"

namespace varkle::patterns {

// The only expression of a body of exactly one expression statement, with one `return` unwrapped.
const rust::Node* expression(const rust::Node& body);
// The text of a plain single-identifier path expression (`self` included).
std::optional<std::string> identifier(const rust::File& file, const rust::Node& expr);
// The member of a direct `self` projection: "name" for `self.name`, "0" for `self.0`.
std::optional<std::string> self_field(const rust::File& file, const rust::Node& expr);
// The names of the typed parameters in order; none when any of them is bound by another pattern.
std::optional<std::vector<std::string>> arguments(const scan::Function& function);

// The first input of the signature is `self` in any form.
bool has_receiver(const scan::Function& function);
bool accessor(const scan::Function& function);
bool forwarding(const scan::Function& function);
// Spelled `Option<T>`, `std::option::Option<T>` or `core::option::Option<T>`.
bool optional(const scan::NodeRef& type);
// The distinct field names of the direct `self` projections in the body, outside nested `fn` items and
// macro arguments.
std::set<std::string> field_uses(const scan::Function& function);

}  // namespace varkle::patterns
