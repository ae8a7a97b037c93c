#pragma once
// The identifier-shaped words of a text: maximal runs of an ASCII letter or underscore followed by ASCII
// letters, digits and underscores. Any other character separates them ("naïve" gives "na" and "ve").

#include <string>
#include <string_view>
#include <vector>

namespace varkle::collectors::common {

std::vector<std::string> simple_names(std::string_view text);

}  // namespace varkle::collectors::common
