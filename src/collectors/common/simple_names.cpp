#include "collectors/common/simple_names.hpp"

#include "sys/internal_error.hpp"
#include "text/regex.hpp"

namespace varkle::collectors::common {
namespace {

const text::Regex& name_pattern() {
    static const text::Regex NAME("[A-Za-z_][A-Za-z0-9_]*", "valid simple name expression");
    return NAME;
}

}  // namespace

std::vector<std::string> simple_names(std::string_view text) {
    std::vector<std::string> names;
    auto searched = name_pattern().for_each_match(
        text, [&](const text::RegexMatch& match) { names.emplace_back(match.text(text, 0)); });
    // One character class repeated: the search does constant work per byte and never reaches a limit.
    if (!searched.ok()) internal_error("simple name search cannot fail: " + searched.error());
    return names;
}

}  // namespace varkle::collectors::common
