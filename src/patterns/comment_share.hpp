#pragma once
// "rust.comment_share": function bodies in which ordinary comment-only lines take a high share; the measurement
// itself is the same in every pack.

#include <cstdint>
#include <string>
#include <string_view>

#include "json/value.hpp"
#include "policy/policy.hpp"
#include "report/report.hpp"
#include "scan/facts.hpp"

namespace varkle::patterns {

void comments(const scan::Facts& facts, const policy::Policy& policy, report::Report& report);

// lines >= minimum_code_lines and comments / (lines + comments) >= percent / 100, exact for any counts;
// `percent` is at most 100.
bool comment_share_matched(std::uint64_t lines, std::uint64_t comments, std::uint64_t minimum_code_lines,
                           std::uint64_t percent);

// One comment-share measurement of a function with `lines` code and `comments` comment-only rows, read against
// the rule's thresholds; the packs differ only in the evidence.
void record_comment_share(const policy::Policy& policy, std::string_view rule_id, std::string symbol,
                          const report::Location& location, std::uint64_t lines, std::uint64_t comments,
                          json::Value evidence, report::Report& report);

}  // namespace varkle::patterns
