/*
 * Builds random, crowded sets of directives and findings from fixed seeds. The expected outcome is
 * computed by brute force, asking every directive's `owns` about every finding. `apply` is then
 * run, and each finding's suppression, status and blocking flag is checked, along with each
 * suppression's state and the count of report errors.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "report/report_fixture.hpp"
#include "suppressions/apply.hpp"

namespace varkle::suppressions {
namespace {

// Many directives and findings crowded into a few lines of two files, so that declarations tie, overlap,
// nest, end before they start and share rules; the outcome must be the one every directive would get by
// testing every finding of the report in turn.
struct Crowd {
    // The members initialise in declaration order: the policy reads the registry, and the report
    // reads both. Reordering these fields would hand them unbuilt members.
    policy::Registry registry = report_test::test_registry("python");
    policy::Policy policy = report_test::test_policy(registry, policy::Mode::Required);
    report::Report report = report_test::make_report(registry, policy, {report_test::unowned({"m.py", "n.py"})});
    ParsedSuppressions parsed;
};

Crowd crowd(std::uint32_t seed, int directives, int findings) {
    std::mt19937 random(seed);
    auto pick = [&](std::uint64_t low, std::uint64_t high) {
        return std::uniform_int_distribution<std::uint64_t>(low, high)(random);
    };
    const std::vector<std::string> rules{"t.long", "t.large"};
    const std::vector<std::string> paths{"m.py", "n.py"};
    auto span = [&] {
        std::uint64_t line = pick(3, 30);
        // Ends fall 0 to 8 lines after the start, but one time in ten they drop one line. A start
        // of 5 with no added lines then ends at 4, before it begins.
        DeclarationSpan made{line, pick(1, 6), line + pick(0, 8) - (pick(0, 9) == 0 ? 1 : 0), pick(1, 6)};
        // Some open with decorators on the lines before their start.
        if (pick(0, 3) == 0) {
            // Starts are at least 3, so a decorators line is at least 1 and never the zero that
            // means "none".
            made.decorators_line = line - pick(1, 2);
            made.decorators_column = pick(1, 6);
        }
        return made;
    };

    Crowd c;
    for (int i = 0; i < directives; ++i) {
        ParsedSuppression directive;
        directive.suppression.suppression_id = "S" + std::to_string(i + 1);
        directive.suppression.rule_id = rules[pick(0, 1)];
        directive.suppression.reason = "r";
        directive.declaration = span();
        // The directive is placed on the declaration's start line, in one of the two files, which
        // makes many directives tie on the same line.
        directive.suppression.directive_location = {paths[pick(0, 1)], directive.declaration.start_line, 3};
        directive.suppression.target_location = {directive.suppression.directive_location.path,
                                                  directive.declaration.start_line, 1};
        directive.suppression.target_end_line = directive.declaration.end_line;
        directive.suppression.state = "unused";
        for (std::uint64_t n = pick(0, 4); n > 0; --n) directive.nested.push_back(span());
        c.parsed.directives.push_back(directive);
    }
    for (int i = 0; i < findings; ++i) {
        c.report.maximum(c.policy, rules[pick(0, 1)], "m.f", {paths[pick(0, 1)], pick(1, 40), pick(1, 7)}, 61,
                         "lines");
    }
    return c;
}

TEST(SuppressionsScale, ApplyAgreesWithOwnershipOfEveryFinding) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        Crowd c = crowd(seed, 400, 4000);
        // What each finding and directive should end as, by asking every directive about every finding.
        std::vector<std::string> owner(c.report.findings.size());
        std::vector<std::string> expected_states;
        for (const ParsedSuppression& directive : c.parsed.directives) {
            bool used = false;
            for (std::size_t i = 0; i < c.report.findings.size(); ++i) {
                const report::Finding& finding = c.report.findings[i];
                if (!directive.owns(finding.rule_id, finding.location)) continue;
                used = true;
                // A later directive that also owns the finding overwrites this entry. The expected
                // owner is therefore the last owning directive in list order.
                owner[i] = directive.suppression.suppression_id;
            }
            // The states are kept in directive order. The comparison below requires the report's
            // suppressions to follow that same order.
            expected_states.push_back(used ? "used" : "unused");
        }

        apply(c.report, c.parsed);

        std::size_t owned = 0;
        for (std::size_t i = 0; i < c.report.findings.size(); ++i) {
            const report::Finding& finding = c.report.findings[i];
            if (owner[i].empty()) {
                EXPECT_FALSE(finding.suppression.has_value()) << seed << " finding " << i;
                EXPECT_TRUE(finding.blocking) << seed << " finding " << i;
                continue;
            }
            ++owned;
            ASSERT_TRUE(finding.suppression.has_value()) << seed << " finding " << i;
            EXPECT_EQ(finding.suppression->suppression_id, owner[i]) << seed << " finding " << i;
            EXPECT_EQ(finding.suppression->state, "used");
            EXPECT_EQ(finding.status, "ignored_match");
            EXPECT_FALSE(finding.blocking);
        }
        // The crowd is dense enough that both outcomes occur often.
        EXPECT_GT(owned, 100u) << seed;
        // At least one finding must stay unowned, so the unowned branch above is exercised.
        EXPECT_LT(owned, c.report.findings.size()) << seed;

        std::vector<std::string> states;
        std::size_t unused = 0;
        for (const report::Suppression& s : c.report.suppressions) {
            states.push_back(s.state);
            if (s.state == "unused") ++unused;
        }
        EXPECT_EQ(states, expected_states) << seed;
        // Each unused directive must account for exactly one report error.
        EXPECT_EQ(c.report.errors.size(), unused) << seed;
    }
}

}  // namespace
}  // namespace varkle::suppressions
