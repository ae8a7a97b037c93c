/*
 * Works out the extraction flags from the rules enabled for one language, and packs them into
 * fixed bytes for cache keys.
 */
#include "portable/rule_needs.hpp"

#include <initializer_list>
#include <string>

namespace varkle::portable {

RuleNeeds RuleNeeds::from_policy(const policy::Policy& policy, std::string_view language) {
    auto any = [&](std::initializer_list<std::string_view> suffixes) {
        for (std::string_view suffix : suffixes) {
            // Rule ids are the language, a point and the suffix: for "python" the parameters flag
            // asks for "python.function_arguments" and "python.data_clumps".
            if (policy.enabled(std::string(language) + "." + std::string(suffix))) return true;
        }
        return false;
    };
    RuleNeeds needs;
    needs.parameters = any({"function_arguments", "data_clumps"});
    needs.lines = any({"function_lines", "comment_share"});
    needs.comments = any({"comment_share"});
    needs.tokens = any({"duplicate_functions"});
    needs.classes = any({"class_fields", "class_methods", "class_method_lines", "data_class", "lazy_class"});
    // `functions` is read from no rule; it is set exactly when one of the four per-function flags
    // is.
    needs.functions = needs.parameters || needs.lines || needs.comments || needs.tokens;
    return needs;
}

std::array<std::uint8_t, 6> RuleNeeds::cache_bytes() const {
    auto byte = [](bool flag) { return static_cast<std::uint8_t>(flag ? 1 : 0); };
    // Fixed length and fixed order, so two needs give equal bytes only when every flag matches.
    return {byte(functions), byte(parameters), byte(lines), byte(comments), byte(tokens), byte(classes)};
}

}  // namespace varkle::portable
