/*
 * Measures how much of each function body is ordinary comment-only lines and records it for
 * "rust.comment_share", or for another rule id a caller passes. `comments` reads the rule's two
 * thresholds once, skips functions without a body or with no lines at all, and records one
 * measurement per remaining function through the pending findings of `record_each`.
 * `record_comment_share` takes the same path straight into the report. Both go through
 * `record_share`, which builds the observed counts and, only for a match, the threshold object.
 */
#include "patterns/comment_share.hpp"

#include <utility>

#include "json/writer.hpp"
#include "patterns/parameter.hpp"
#include "patterns/pending.hpp"
#include "sys/ratio.hpp"

namespace varkle::patterns {

namespace {
constexpr std::string_view comment_share_rule = "rust.comment_share";
}

// Worked: 30 code lines and 10 comment lines at 25 percent give 75 × 10 = 750 against 25 × 30 =
// 750, a match, the share being exactly 10 / 40; the code-line minimum is checked first.
bool comment_share_matched(std::uint64_t lines, std::uint64_t comments, std::uint64_t minimum_code_lines,
                           std::uint64_t percent) {
    // 100 × comments >= percent × (lines + comments) is (100 − percent) × comments >= percent × lines, which
    // needs no sum that could wrap.
    return lines >= minimum_code_lines && ratio::at_least(comments, lines, percent, ratio::PERCENT - percent);
}

namespace {

struct ShareThresholds {
    std::uint64_t minimum = 0;  // code lines
    std::uint64_t percent = 0;
};

ShareThresholds share_thresholds(const policy::Policy& policy, std::string_view rule_id) {
    return {parameter(policy, rule_id, "minimum_code_lines"), parameter(policy, rule_id, "minimum_share_percent")};
}

// `record` takes one finding, rule id first: into the report, or held for it.
// The report reads the threshold of a matched finding only, so an unmatched one goes without.
template <typename Evidence, typename Record>
void record_share(ShareThresholds thresholds, std::string_view rule_id, std::string symbol,
                  const report::Location& location, std::uint64_t lines, std::uint64_t comments, Evidence evidence,
                  Record&& record) {
    const auto [minimum, percent] = thresholds;
    json::Value observed = json::Value::object();
    observed.set("code_lines", lines);
    observed.set("comment_lines", comments);
    const bool matched = comment_share_matched(lines, comments, minimum, percent);
    json::Value threshold;
    if (matched) {
        threshold = json::Value::object();
        threshold.set("minimum_code_lines", minimum);
        threshold.set("minimum_share_percent", percent);
    }
    record(rule_id, std::move(symbol), location, "ordinary comment-only body-line share", std::move(observed),
           "code minimum and share >=", std::move(threshold), matched, std::move(evidence));
}

}  // namespace

void record_comment_share(const policy::Policy& policy, std::string_view rule_id, std::string symbol,
                          const report::Location& location, std::uint64_t lines, std::uint64_t comments,
                          json::Value evidence, report::Report& report) {
    // The lambda passes the policy first and then every finding argument unchanged, in the order
    // `record_share` hands them over.
    record_share(share_thresholds(policy, rule_id), rule_id, std::move(symbol), location, lines, comments,
                 std::move(evidence),
                 [&](auto&&... finding) { report.finding(policy, std::forward<decltype(finding)>(finding)...); });
}

void comments(const scan::Facts& facts, const policy::Policy& policy, report::Report& report) {
    if (!policy.enabled(comment_share_rule)) return;
    const ShareThresholds limits = share_thresholds(policy, comment_share_rule);
    record_each(facts.functions, policy, report, [limits](const scan::Function& function, PendingFindings& pending) {
        if (!function.has_body()) return;
        // Both counts are bounded by the lines of one file, so their sum cannot wrap.
        const std::uint64_t total = function.lines + function.comments;
        // A body with neither code nor comment lines has no share to measure, and the denominator
        // written below would be 0.
        if (total == 0) return;
        std::string evidence;
        // The evidence is JSON text written directly, naming the denominator and stating that doc
        // comments are not among the comment lines.
        json::Writer(evidence)
            .begin_object()
            .key("denominator")
            .u64(total)
            .key("doc_comments")
            .string("excluded")
            .end_object();
        record_share(limits, comment_share_rule, function.symbol, function.location, function.lines, function.comments,
                     std::move(evidence), [&](auto&&... finding) {
                         pending.finding_with_evidence_text(std::forward<decltype(finding)>(finding)...);
                     });
    });
}

}  // namespace varkle::patterns
