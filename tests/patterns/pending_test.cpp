// Findings made ready on every core are recorded exactly as recording each one directly would record it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patterns/pending.hpp"
#include "report/report_fixture.hpp"

namespace varkle::patterns {
namespace {

using report_test::make_report;
using report_test::test_policy;
using report_test::test_registry;

// Builds the provider object that evidence carries, always named "p". Items at indices 1 and 5
// both give version "1" and index 4 gives "2", so both recorders should end with a catalog of two
// providers.
json::Value identity(std::string version) {
    json::Value provider = json::Value::object();
    provider.set("name", "p");
    provider.set("version", std::move(version));
    return provider;
}

// One finding per item: plain evidence matched and not, evidence naming providers (the second provider first
// met after the first), related symbols, and a rule the policy does not enable.
struct Item {
    std::string rule;
    bool matched;
    std::optional<std::string> provider;
    bool related;
};

// Records one item through any recorder that has a finding_with_relations member, so the same
// arguments reach both the report wrapper and PendingFindings. The index supplies the symbol
// "f<index>", the line index + 1 and the observed value. The matched flag comes from the item, not
// from comparing the observed value with 1.
void add(const Item& item, std::size_t index, auto& to) {
    json::Value evidence = json::Value::object();
    evidence.set("scope", "source_authored");
    evidence.set("complete", true);
    if (item.provider) evidence.set("provider", identity(*item.provider));
    std::vector<std::string> symbols;
    std::vector<report::Location> locations;
    // Unrelated items pass empty symbol and location lists, so both shapes of relations are
    // exercised.
    if (item.related) {
        symbols = {"other"};
        locations = {{"b.rs", 4, 2}};
    }
    to.finding_with_relations(item.rule, "f" + std::to_string(index), report::Location{"a.rs", index + 1, 1}, "lines",
                              json::Value(index), ">", json::Value(1), item.matched,
                              report::FindingRelations{std::move(evidence), std::move(symbols), std::move(locations)});
}

// The report's own calls, with the policy given once.
struct DirectRecording {
    report::Report& report;
    const policy::Policy& policy;
    // Inserts the policy before the rule so this wrapper takes the same argument list as
    // PendingFindings.
    void finding_with_relations(std::string_view rule, auto&&... rest) {
        report.finding_with_relations(policy, rule, std::forward<decltype(rest)>(rest)...);
    }
};

TEST(PendingFindings, RecordsAsDirectRecordingDoes) {
    // There are eight items, and the policy turns t.pending off, so seven measurements are
    // expected. Matched items sit at indices 0, 4, 6 and 7; dropping the disabled index 6 leaves
    // the three findings checked below.
    const std::vector<Item> items = {
        {"t.long", true, std::nullopt, false}, {"t.data", false, "1", false}, {"t.large", false, std::nullopt, true},
        {"t.long", false, std::nullopt, false}, {"t.data", true, "2", true}, {"t.data", false, "1", false},
        {"t.pending", true, std::nullopt, false}, {"t.large", true, std::nullopt, true},
    };
    policy::Registry registry = test_registry();
    policy::Policy policy = test_policy(registry, policy::Mode::Required, {{"t.pending", policy::Mode::Off}}, {});

    report::Report direct = make_report(registry, policy);
    DirectRecording to_report{direct, policy};
    for (std::size_t i = 0; i < items.size(); ++i) add(items[i], i, to_report);

    report::Report pending = make_report(registry, policy);
    // The index is recovered by pointer difference. That gives the item's position only if
    // record_each hands out references to the elements of items rather than copies.
    record_each(items, policy, pending, [&items](const Item& item, PendingFindings& found) {
        add(item, static_cast<std::size_t>(&item - items.data()), found);
    });

    EXPECT_EQ(pending.evidence_provider_catalog, direct.evidence_provider_catalog);
    ASSERT_EQ(direct.evidence_provider_catalog.size(), 2u);
    ASSERT_EQ(pending.measurements.size(), direct.measurements.size());
    ASSERT_EQ(direct.measurements.size(), 7u);
    // Entries are compared position by position, so the pending path must also keep the item
    // order.
    for (std::size_t i = 0; i < direct.measurements.size(); ++i) {
        const report::Measurement& a = pending.measurements[i];
        const report::Measurement& b = direct.measurements[i];
        EXPECT_EQ(a.rule_id, b.rule_id);
        EXPECT_EQ(a.symbol, b.symbol);
        EXPECT_EQ(a.location.location(), b.location.location());
        EXPECT_EQ(a.observed, b.observed);
        EXPECT_EQ(a.evidence, b.evidence) << i;
        EXPECT_EQ(a.matched, b.matched);
        EXPECT_EQ(a.related_symbols(), b.related_symbols());
        EXPECT_EQ(a.related_locations(), b.related_locations());
    }
    ASSERT_EQ(pending.findings.size(), direct.findings.size());
    ASSERT_EQ(direct.findings.size(), 3u);
    for (std::size_t i = 0; i < direct.findings.size(); ++i) {
        const report::Finding& a = pending.findings[i];
        const report::Finding& b = direct.findings[i];
        EXPECT_EQ(a.symbol, b.symbol);
        // Equal measurement indices show that each finding points at the same measurement in both
        // reports.
        EXPECT_EQ(a.measurement_index, b.measurement_index);
        EXPECT_EQ(a.evidence, b.evidence);
        EXPECT_EQ(a.explanation(), b.explanation());
        EXPECT_EQ(a.related_locations, b.related_locations);
    }
}

}  // namespace
}  // namespace varkle::patterns
