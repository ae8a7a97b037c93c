/*
 * Tests how BuiltInCollectors dispatches a policy rule to its built-in collector. Each collector
 * is built from the scan input and a model builder, and collect_with either streams observations
 * to a callback or returns an error message. The fixture's builder counts its calls and can be
 * made to fail, so the tests see when the source model is built and when that build is reused.
 * They cover unknown ids, history rules that never touch the model, a model built once and shared
 * or whose failure repeats, the agreement of reads_model with the dispatch, and supplied evidence
 * that takes the place of a collector.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "collectors/built_in_collectors.hpp"
#include "evidence/apply.hpp"
#include "evidence/collectors.hpp"
#include "evidence/evidence_fixture.hpp"
#include "evidence/parse.hpp"
#include "evidence/validate.hpp"
#include "sys/internal_error.hpp"

namespace varkle::collectors {
namespace {

// A rule with only its id set, which is all that dispatch looks at in these tests.
policy::Rule rule(std::string id) {
    policy::Rule made;
    made.id = std::move(id);
    return made;
}

class BuiltInDispatch : public ::testing::Test {
protected:
    evidence_test::Scan scan = evidence_test::python_scan();
    // Counts every call of the builder, failed calls included.
    int builds = 0;
    // When set, the builder fails with this message after counting the call.
    std::optional<std::string> model_failure;

    ModelBuilder counting_builder() {
        // The builder captures this, so the counter and the failure are read at call time, not
        // when the builder is made.
        return [this](const policy::Rule&, const input::Input& input) -> Result<model::SourceModel> {
            ++builds;
            if (model_failure) return fail(*model_failure);
            // Every captured file, with no code in it: the lexical collectors find nothing, as in an empty model.
            model::SourceModel empty;
            for (const auto& [path, text] : input.files) {
                // Every byte except line feeds becomes a space, so "ab\ncd" becomes "  \n  ":
                // lengths and line breaks stay, but no code is left to match.
                std::string blank = text;
                for (char& c : blank)
                    if (c != '\n') c = ' ';
                empty.code_by_path.emplace(path, std::make_shared<const std::string>(std::move(blank)));
            }
            return empty;
        };
    }

    // The outcome of collect_with for one rule: "ok" and the symbols emitted, or the message.
    std::string outcome(BuiltInCollectors& collectors, const std::string& id) {
        std::string symbols;
        // Each emitted symbol is appended after a space, in the order the collector streams them.
        auto collected = collectors.collect_with(rule(id), [&](evidence::Observation o) { symbols += " " + o.symbol; });
        // "ok" alone when nothing was emitted, for example "ok a.py::git-change-profile" when one
        // symbol was.
        return collected.ok() ? "ok" + symbols : collected.error();
    }
};

TEST_F(BuiltInDispatch, UnknownKindsAreRuleErrors) {
    BuiltInCollectors collectors(scan.input, counting_builder());
    EXPECT_EQ(outcome(collectors, "python.no_such_rule"), "no built-in rule runtime for python.no_such_rule");
    EXPECT_EQ(outcome(collectors, "divergent_change.x"), "no built-in rule runtime for divergent_change.x");
    // An id without a point is looked up whole.
    EXPECT_EQ(outcome(collectors, "shotgun"), "no built-in rule runtime for shotgun");
    // No unknown id ever reaches the model builder.
    EXPECT_EQ(builds, 0);
}

TEST_F(BuiltInDispatch, HistoryRulesNeedHistoryButNeverTheModel) {
    BuiltInCollectors collectors(scan.input, counting_builder());
    EXPECT_EQ(outcome(collectors, "python.divergent_change"),
              "Git history is unavailable for built-in collector: python.divergent_change");
    EXPECT_EQ(outcome(collectors, "rust.shotgun_surgery"),
              "Git history is unavailable for built-in collector: rust.shotgun_surgery");

    // With history available but no commits, both rules succeed and emit nothing.
    scan.input.history.available = true;  // a repository without commits
    EXPECT_EQ(outcome(collectors, "python.divergent_change"), "ok");
    // One commit touching two files: divergent change emits a profile per file, shotgun surgery
    // one symbol for the commit.
    scan.input.history.commits = {{"c1", {"a.py", "pkg/b.py"}}};
    EXPECT_EQ(outcome(collectors, "python.divergent_change"),
              "ok a.py::git-change-profile pkg/b.py::git-change-profile");
    EXPECT_EQ(outcome(collectors, "python.shotgun_surgery"), "ok git:c1");
    // History rules never call the model builder, whether they succeed or fail.
    EXPECT_EQ(builds, 0);
}

TEST_F(BuiltInDispatch, ModelIsBuiltOnceAndItsFailureRepeatedForEveryRuleThatNeedsIt) {
    model_failure = "collector parse error in a.py";
    scan.input.history.available = true;
    scan.input.history.commits = {{"c1", {"a.py"}}};
    BuiltInCollectors collectors(scan.input, counting_builder());
    std::vector<std::string> outcomes;
    for (const policy::Rule& r : scan.registry.rules)
        if (evidence::collector_rule(r)) outcomes.push_back(r.id + ": " + outcome(collectors, r.id));
    const std::string failed = ": collector parse error in a.py";
    EXPECT_EQ(outcomes, (std::vector<std::string>{
                            "python.primitive_slots" + failed,
                            "python.alternative_interfaces" + failed,
                            "python.repeated_dispatch" + failed,
                            "python.temporary_fields" + failed,
                            "python.forwarding_share" + failed,
                            "python.function_crap" + failed,
                            "python.unused_code" + failed,
                            "python.unused_type_parameters" + failed,
                            "python.nominal_slot_contract" + failed,
                            "python.port_conformance" + failed,
                            "python.refused_bequest" + failed,
                            "python.divergent_change: ok a.py::git-change-profile",
                            "python.parallel_inheritance" + failed,
                            "python.shotgun_surgery: ok git:c1",
                            "python.foreign_accesses" + failed,
                            "python.dependency_contract" + failed,
                            "python.library_capabilities" + failed,
                            "python.navigation_chains" + failed,
                        }));
    // The failed build is made once, and its message is repeated for each later rule that needs
    // the model.
    EXPECT_EQ(builds, 1);
}

// A check makes the model from its scan's parses for the first rule that reads it, so the answer must be the
// dispatch's own, with history and without.
TEST_F(BuiltInDispatch, ReadsModelExactlyWhereTheDispatchBuildsIt) {
    // Failing right after counting ends each rule at the point where it would first read the
    // model.
    model_failure = "stop after the build";
    std::vector<policy::Rule> rules = {rule("python.no_such_rule")};
    for (const policy::Rule& r : scan.registry.rules)
        if (evidence::collector_rule(r)) rules.push_back(r);
    // Without history the history rules fail before any build, and with it they still never build,
    // so reads_model must hold in both cases.
    for (bool history : {false, true}) {
        scan.input.history.available = history;
        for (const policy::Rule& r : rules) {
            builds = 0;
            // A fresh counter and collectors object for each rule, so builds is 0 or 1 for that
            // rule alone.
            BuiltInCollectors collectors(scan.input, counting_builder());
            (void)collectors.collect_with(r, [](evidence::Observation) {});
            // The static reads_model must be true exactly when the dispatch built the model; the
            // unknown id gives false and no build.
            EXPECT_EQ(BuiltInCollectors::reads_model(r), builds == 1) << r.id << " history " << history;
        }
    }
}

TEST_F(BuiltInDispatch, ModelIsSharedByEveryLaterRule) {
    BuiltInCollectors collectors(scan.input, counting_builder());
    for (const char* id : {"python.function_crap", "python.navigation_chains", "python.primitive_slots"})
        EXPECT_EQ(outcome(collectors, id), "ok") << id;
    EXPECT_EQ(builds, 1);
    // Navigation chains are only ever streamed.
    EXPECT_THROW((void)collectors.collect(rule("python.navigation_chains")), InternalError);
}

// Supplied evidence replaces the built-in collector of its rule only: here the supplied history rule
// records nothing and raises nothing, while the other one still needs the missing history.
TEST_F(BuiltInDispatch, SuppliedEvidenceNeverRunsTheBuiltInCollector) {
    // A bundle supplying evidence for divergent change with an empty entry.
    auto parsed = evidence::parse(evidence_test::bundle(scan, evidence_test::entry("python.divergent_change", "")));
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    ASSERT_TRUE(evidence::validate(*parsed, scan.input, scan.registry).ok());
    report::Report report = report::Report::create(scan.registry, scan.input.policy, scan.input.mode,
                                                   scan.input.implementations, scan.input.history);
    BuiltInCollectors collectors(scan.input, counting_builder());
    // The supplied rule is not collected; shotgun surgery still runs and fails on the missing
    // history, while the model rules build the blank model once.
    evidence::apply(std::move(*parsed), scan.input, scan.registry, report, collectors);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0].message,
              "rule python.shotgun_surgery: Git history is unavailable for built-in collector: python.shotgun_surgery");
    // Only the failing history rule is incomplete.
    EXPECT_EQ(report.incomplete_rule_ids, (std::set<std::string, std::less<>>{"python.shotgun_surgery"}));
    // The blank model yields no measurements, and neither does the empty supplied entry.
    EXPECT_TRUE(report.measurements.empty());
    EXPECT_EQ(builds, 1);
}

}  // namespace
}  // namespace varkle::collectors
