#include "patterns/comment_share.hpp"

#include "patterns/parameter.hpp"
#include "sys/ratio.hpp"

namespace varkle::patterns {

namespace {
constexpr std::string_view rule = "rust.comment_share";
}

bool comment_share_matched(std::uint64_t lines, std::uint64_t comments, std::uint64_t minimum_code_lines,
                           std::uint64_t percent) {
    // 100 × comments >= percent × (lines + comments) is (100 − percent) × comments >= percent × lines, which
    // needs no sum that could wrap.
    return lines >= minimum_code_lines && ratio::at_least(comments, lines, percent, ratio::PERCENT - percent);
}

void record_comment_share(const policy::Policy& policy, std::string_view rule_id, std::string symbol,
                          report::Location location, std::uint64_t lines, std::uint64_t comments,
                          json::Value evidence, report::Report& report) {
    const std::uint64_t minimum = parameter(policy, rule_id, "minimum_code_lines");
    const std::uint64_t percent = parameter(policy, rule_id, "minimum_share_percent");
    json::Value observed = json::Value::object();
    observed.set("code_lines", lines);
    observed.set("comment_lines", comments);
    json::Value threshold = json::Value::object();
    threshold.set("minimum_code_lines", minimum);
    threshold.set("minimum_share_percent", percent);
    report.finding(policy, rule_id, std::move(symbol), std::move(location), "ordinary comment-only body-line share",
                   std::move(observed), "code minimum and share >=", std::move(threshold),
                   comment_share_matched(lines, comments, minimum, percent), std::move(evidence));
}

void comments(const scan::Facts& facts, const policy::Policy& policy, report::Report& report) {
    if (!policy.enabled(rule)) return;
    for (const scan::Function& function : facts.functions) {
        if (!function.body) continue;
        // Both counts are bounded by the lines of one file, so their sum cannot wrap.
        const std::uint64_t total = function.lines + function.comments;
        if (total == 0) continue;
        json::Value evidence = json::Value::object();
        evidence.set("denominator", total);
        evidence.set("doc_comments", "excluded");
        record_comment_share(policy, rule, function.symbol, function.location, function.lines, function.comments,
                             std::move(evidence), report);
    }
}

}  // namespace varkle::patterns
