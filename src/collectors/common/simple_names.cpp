#include "collectors/common/simple_names.hpp"

#include "text/unicode_regex.hpp"

namespace varkle::collectors::common {
namespace {

const text::UnicodeRegex& name_pattern() {
    static const text::UnicodeRegex NAME("[A-Za-z_][A-Za-z0-9_]*", "valid simple name expression");
    return NAME;
}

}  // namespace

std::vector<std::string> simple_names(std::string_view text) {
    std::vector<std::string> names;
    name_pattern().for_each_match(text, [&](const text::RegexMatch& match) { names.emplace_back(match.text(text, 0)); });
    return names;
}

}  // namespace varkle::collectors::common
