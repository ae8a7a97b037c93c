#include "portable/rules/comments.hpp"

#include <string>

#include "json/value.hpp"
#include "patterns/comment_share.hpp"

namespace varkle::portable::rules {

void comments(const Facts& facts, const policy::Policy& policy, std::string_view language, report::Report& report) {
    const std::string rule = std::string(language) + ".comment_share";
    if (!policy.enabled(rule)) return;
    for (const FunctionFact& function : facts.functions) {
        if (function.lines == 0 && function.comments == 0) continue;
        json::Value evidence = json::Value::object();
        // Both counts are distinct rows of one function, so their sum stays below the size of its file.
        evidence.set("denominator", function.lines + function.comments);
        evidence.set("documentation_strings", "excluded");
        patterns::record_comment_share(policy, rule, function.symbol, function.location, function.lines,
                                       function.comments, std::move(evidence), report);
    }
}

}  // namespace varkle::portable::rules
