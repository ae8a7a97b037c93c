#pragma once
// "rust.comment_share": function bodies in which ordinary comment-only lines take a high share.

#include "policy/policy.hpp"
#include "report/report.hpp"
#include "scan/facts.hpp"

namespace varkle::patterns {

void comments(const scan::Facts& facts, const policy::Policy& policy, report::Report& report);

}  // namespace varkle::patterns
