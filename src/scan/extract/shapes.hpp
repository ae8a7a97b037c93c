#pragma once
// The written source shapes that the type-shape and primitive-slot rules read: receivers, accessors,
// forwarding methods, field uses, optional and primitive types, all from the syntax of one callable or type,
// without any type inference.

#include <optional>
#include <string>
#include <vector>

#include "rust/syntax.hpp"

namespace varkle::scan {

// The only expression of a body of exactly one expression statement, with one `return` unwrapped.
const rust::Node* expression(const rust::Node& body);
// The text of a plain single-identifier path expression (`self` included).
std::optional<std::string> identifier(const rust::File& file, const rust::Node& expr);
// The member of a direct `self` projection: "name" for `self.name`, "0" for `self.0`.
std::optional<std::string> self_field(const rust::File& file, const rust::Node& expr);
// The names of the typed parameters in order; none when any of them is bound by another pattern.
std::optional<std::vector<std::string>> arguments(const rust::File& file, const rust::Node& signature);

// The first input of the signature is `self` in any form.
bool has_receiver(const rust::Node& signature);
// A receiver method whose body is `self.f`, `&self.f`, `&mut self.f` or `self.f = parameter`.
bool accessor(const rust::File& file, const rust::Node& signature, const rust::Node* body);
// A receiver method whose body calls a method of a `self` field, or a path with a `self` field first, with its
// parameters in order.
bool forwarding(const rust::File& file, const rust::Node& signature, const rust::Node* body);
// Spelled `Option<T>`, `std::option::Option<T>` or `core::option::Option<T>`.
bool optional(const rust::File& file, const rust::Node* type);
// The written type, behind any references, is a bare primitive or string path (no alias is resolved).
bool raw(const rust::File& file, const rust::Node* type);

}  // namespace varkle::scan
