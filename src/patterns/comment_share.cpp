#include "patterns/comment_share.hpp"

#include "patterns/parameter.hpp"
#include "sys/ratio.hpp"

namespace varkle::patterns {

namespace {
constexpr std::string_view rule = "rust.comment_share";
}

void comments(const scan::Facts& facts, const policy::Policy& policy, report::Report& report) {
    if (!policy.enabled(rule)) return;
    for (const scan::Function& function : facts.functions) {
        if (!function.body) continue;
        // Both counts are bounded by the lines of one file, so their sum cannot wrap.
        const std::uint64_t total = function.lines + function.comments;
        if (total == 0) continue;
        const std::uint64_t minimum = parameter(policy, rule, "minimum_code_lines");
        const std::uint64_t percent = parameter(policy, rule, "minimum_share_percent");
        const bool matched =
            function.lines >= minimum && ratio::at_least(function.comments, total, percent, ratio::PERCENT);

        json::Value observed = json::Value::object();
        observed.set("code_lines", function.lines);
        observed.set("comment_lines", function.comments);
        json::Value threshold = json::Value::object();
        threshold.set("minimum_code_lines", minimum);
        threshold.set("minimum_share_percent", percent);
        json::Value evidence = json::Value::object();
        evidence.set("denominator", total);
        evidence.set("doc_comments", "excluded");
        report.finding(policy, rule, function.symbol, function.location, "ordinary comment-only body-line share",
                       std::move(observed), "code minimum and share >=", std::move(threshold), matched,
                       std::move(evidence));
    }
}

}  // namespace varkle::patterns
