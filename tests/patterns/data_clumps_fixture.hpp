#pragma once
// Scans small Rust corpora for the pattern-rule tests and prints their measurements one per line.
// The repeated dispatch tests use it too.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "json/writer.hpp"
#include "scan/scan_fixture.hpp"

namespace varkle::pattern_test {

using scan_test::Files;

// "symbol path:line:column observed matched|unmatched" for the measurements of one rule, in recording order.
inline std::vector<std::string> rule_lines(const report::Report& report, const std::string& rule) {
    std::vector<std::string> lines;
    for (const auto& m : report.measurements) {
        if (m.rule_id != rule) continue;
        lines.push_back(std::string(m.symbol) + " " + scan_test::where(m.location.location()) + " " +
                        std::string(m.observed) + " " + (m.matched ? "matched" : "unmatched"));
    }
    return lines;
}

// The measurements of one rule.
inline std::vector<report::Measurement> rule_measurements(const report::Report& report, const std::string& rule) {
    std::vector<report::Measurement> found;
    for (const auto& m : report.measurements)
        if (m.rule_id == rule) found.push_back(m);
    return found;
}

// Scans `files` with the reference policy, adjusted by `adjust` first.
inline report::Report scan(const Files& files, const std::function<void(policy::Policy&)>& adjust = {}) {
    scan_test::Corpus corpus(files);
    if (adjust) adjust(corpus.captured().input.policy);
    return corpus.scan();
}

// Leaves the rule out of the policy's active rules.
inline void disable(policy::Policy& policy, const std::string& rule) {
    auto& active = policy.resolved.active_rule_ids;
    active.erase(std::remove(active.begin(), active.end(), rule), active.end());
}

}  // namespace varkle::pattern_test
