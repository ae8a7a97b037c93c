#pragma once
// The position of a byte offset of a captured file, as a user counts it: lines by line feeds, columns in
// characters.

#include <cstddef>
#include <string_view>

#include "report/model/location.hpp"

namespace varkle::collectors::common {

// `offset` lies on a character boundary of `text` and is at most its length. A carriage return is an
// ordinary character of the line it ends.
report::Location location_at(std::string_view path, std::string_view text, std::size_t offset);

}  // namespace varkle::collectors::common
