/*
 * Tests resolve_selection, which turns a policy's default groups and the --group, --only-group,
 * --no-group, --all-groups and --no-default-groups selectors into selected, active and excluded
 * rule ids over a registry. Groups are "all", one group per smell category, and "source" or
 * "evidence" according to each rule's collectors. The tests also pin down which error message wins
 * when several inputs are bad. They check the compact text from selection_json and the group sizes
 * of the built-in packs via group_definitions. Result lists are sorted by byte order, so the order
 * in which selectors are given does not change the outcome.
 */
#include "policy/groups.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "policy/selection_json.hpp"

namespace varkle::policy {
namespace {

// Three rules: two bloaters (one reads source, one needs evidence) and one coupler; the "dispensables"
// category has no rule and still forms a group.
Registry small_registry() {
    Registry registry;
    registry.rule_pack = "x-v1";
    registry.smells = {
        {"long-method", "Long Method", "bloaters", "applicable", {"x.lines", "x.crap"}},
        {"feature-envy", "Feature Envy", "couplers", "applicable", {"x.envy"}},
        {"comments", "Comments", "dispensables", "applicable", {}},
    };
    // Collectors decide the source and evidence groups. x.lines reads authored_source and lands in
    // source, while the two built_in_collector rules land in evidence. x.lines and x.crap both
    // join bloaters through long-method's category.
    registry.rules = {
        {"x.lines", 1, "long-method", "metric", "implemented", {"authored_source", "parser"}, {{"maximum", 5}}, "a"},
        {"x.envy", 1, "feature-envy", "indicator", "implemented", {"built_in_collector"}, {}, "b"},
        {"x.crap", 1, "long-method", "metric", "implemented", {"built_in_collector"}, {{"maximum", 5}}, "c"},
    };
    return registry;
}

// x.lines is Required and x.envy is Report. Only x.crap's mode varies, so passing Mode::Off shows
// a rule that is selected but not active.
Policy small_policy(std::vector<std::string> defaults, Mode crap_mode = Mode::Report) {
    Policy policy;
    policy.default_groups = std::move(defaults);
    policy.rules = {{"x.lines", {1, Mode::Required, {{"maximum", 5}}}},
                    {"x.envy", {1, Mode::Report, {}}},
                    {"x.crap", {1, crap_mode, {{"maximum", 5}}}}};
    return policy;
}

using Ids = std::vector<std::string>;

// The options are, in order, the --group, --only-group and --no-group lists, then the --all-groups
// and --no-default-groups flags.
struct SelectionCase {
    const char* name;
    std::vector<std::string> defaults;
    policy::SelectionOptions options;
    Ids selected;  // ignored when `message` is set
    std::optional<std::string> message;
};

// Source plus --group evidence joins {x.lines} and {x.crap, x.envy} into all three rules.
// --only-group bloaters minus --no-group evidence leaves x.lines, and a name given to both --group
// and --no-group ends up excluded. Errors come in a fixed order: the --only-group conflict before
// any name check, then duplicates, then empty defaults even when they would be ignored, then
// unknown names. Unknown defaults are reported first and, within a list, the first name in byte
// order ("Zz" before "yy"). Names are case-sensitive, and smell or rule ids are not groups.
TEST(GroupsResolve, SelectorsChooseRulesOrFailInOrder) {
    const std::string conflict = "--only-group conflicts with --group, --all-groups, and --no-default-groups";
    const Ids all = {"x.crap", "x.envy", "x.lines"};
    const std::vector<SelectionCase> cases = {
        {"defaults all", {"all"}, {}, all, {}},
        {"defaults source", {"source"}, {}, {"x.lines"}, {}},
        {"source plus --group evidence", {"source"}, {{"evidence"}, {}, {}, false, false}, all, {}},
        {"--all-groups over narrow defaults", {"couplers"}, {{}, {}, {}, true, false}, all, {}},
        {"--no-default-groups alone", {"all"}, {{}, {}, {}, false, true}, {}, {}},
        {"--no-default-groups with --group", {"all"}, {{"couplers"}, {}, {}, false, true}, {"x.envy"}, {}},
        {"--only-group ignores defaults",
         {"couplers"},
         {{}, {"bloaters"}, {}, false, false},
         {"x.crap", "x.lines"},
         {}},
        {"--only-group with --no-group", {"all"}, {{}, {"bloaters"}, {"evidence"}, false, false}, {"x.lines"}, {}},
        {"--group and --no-group of one name", {"source"}, {{"bloaters"}, {}, {"bloaters"}, false, false}, {}, {}},
        {"--no-group all", {"all"}, {{}, {}, {"all"}, false, false}, {}, {}},
        {"empty category group", {"dispensables"}, {}, {}, {}},
        {"conflict with --group, names unchecked", {"nope"}, {{"nope"}, {"nope"}, {}, false, false}, {}, conflict},
        {"conflict with --all-groups", {"all"}, {{}, {"all"}, {}, true, false}, {}, conflict},
        {"conflict with --no-default-groups", {"all"}, {{}, {"all"}, {}, false, true}, {}, conflict},
        {"repeated default group", {"all", "all"}, {}, {}, "duplicate default group selector"},
        {"repeated --group",
         {"all"},
         {{"bloaters", "bloaters"}, {}, {}, false, false},
         {},
         "duplicate --group selector"},
        {"repeated --only-group", {"all"}, {{}, {"a", "a"}, {}, false, false}, {}, "duplicate --only-group selector"},
        {"repeated --no-group", {"all"}, {{}, {}, {"a", "a"}, false, false}, {}, "duplicate --no-group selector"},
        {"repetition before unknown default",
         {"nope"},
         {{"a", "a"}, {}, {}, false, false},
         {},
         "duplicate --group selector"},
        {"empty defaults", {}, {}, {}, "default_groups must select at least one policy group"},
        {"empty defaults with --only-group",
         {},
         {{}, {"all"}, {}, false, false},
         {},
         "default_groups must select at least one policy group"},
        {"empty defaults with --no-default-groups",
         {},
         {{}, {}, {}, false, true},
         {},
         "default_groups must select at least one policy group"},
        {"letter case counts", {"All"}, {}, {}, "unknown policy group: All"},
        {"smell id is no group", {"long-method"}, {}, {}, "unknown policy group: long-method"},
        {"rule id is no group", {"all"}, {{"x.lines"}, {}, {}, false, false}, {}, "unknown policy group: x.lines"},
        {"unknown default before unknown --group",
         {"all", "zz"},
         {{"aa"}, {}, {}, false, false},
         {},
         "unknown policy group: zz"},
        {"first in byte order within a list",
         {"all"},
         {{"zz", "Zz", "yy"}, {}, {}, false, false},
         {},
         "unknown policy group: Zz"},
        {"unknown --only-group", {"all"}, {{}, {"missing"}, {}, false, false}, {}, "unknown policy group: missing"},
        {"unknown --no-group without effect",
         {"all"},
         {{}, {}, {"missing"}, false, false},
         {},
         "unknown policy group: missing"},
        {"unknown default under --only-group",
         {"nope"},
         {{}, {"all"}, {}, false, false},
         {},
         "unknown policy group: nope"},
    };
    const Registry registry = small_registry();
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto resolved = resolve_selection(small_policy(c.defaults), registry, c.options);
        if (c.message) {
            ASSERT_FALSE(resolved.ok());
            EXPECT_EQ(resolved.error(), *c.message);
            continue;
        }
        ASSERT_TRUE(resolved.ok()) << resolved.error();
        EXPECT_EQ(resolved->selected_rule_ids, c.selected);
        // No rule is Off here, so active ids equal selected ids. Every id of all that is not
        // selected must be reported as excluded, in sorted order.
        EXPECT_EQ(resolved->active_rule_ids, c.selected);
        Ids excluded;
        for (const std::string& id : all) {
            if (std::find(c.selected.begin(), c.selected.end(), id) == c.selected.end()) excluded.push_back(id);
        }
        EXPECT_EQ(resolved->excluded_rule_ids, excluded);
    }
}

TEST(GroupsResolve, RecordsSelectorsGroupsAndMemberships) {
    policy::SelectionOptions options{{"couplers"}, {}, {"evidence", "dispensables"}, false, true};
    auto resolved = resolve_selection(small_policy({"source", "bloaters"}), small_registry(), options);
    ASSERT_TRUE(resolved.ok()) << resolved.error();
    // Recorded default and excluded groups come back sorted even though they were passed in
    // another order.
    EXPECT_EQ(resolved->default_groups, (Ids{"bloaters", "source"}));
    EXPECT_EQ(resolved->included_groups, (Ids{"couplers"}));
    EXPECT_EQ(resolved->excluded_groups, (Ids{"dispensables", "evidence"}));
    EXPECT_TRUE(resolved->no_default_groups);
    EXPECT_FALSE(resolved->all_groups);
    // Every group is listed with its rules, including the empty dispensables group. rule_groups
    // below is the inverse map from each rule to its groups.
    const std::map<std::string, Ids> available = {
        {"all", {"x.crap", "x.envy", "x.lines"}},
        {"bloaters", {"x.crap", "x.lines"}},
        {"couplers", {"x.envy"}},
        {"dispensables", {}},
        {"evidence", {"x.crap", "x.envy"}},
        {"source", {"x.lines"}},
    };
    EXPECT_EQ(resolved->available_groups, available);
    const std::map<std::string, Ids> memberships = {
        {"x.crap", {"all", "bloaters", "evidence"}},
        {"x.envy", {"all", "couplers", "evidence"}},
        {"x.lines", {"all", "bloaters", "source"}},
    };
    EXPECT_EQ(resolved->rule_groups, memberships);
    // --group couplers is then removed again by --no-group evidence.
    EXPECT_TRUE(resolved->selected_rule_ids.empty());
}

TEST(GroupsResolve, OffRuleIsSelectedButNotActive) {
    // With x.crap Off, it stays selected and is not excluded, but it is left out of the active
    // ids.
    auto resolved = resolve_selection(small_policy({"all"}, Mode::Off), small_registry(), {});
    ASSERT_TRUE(resolved.ok());
    EXPECT_EQ(resolved->selected_rule_ids, (Ids{"x.crap", "x.envy", "x.lines"}));
    EXPECT_EQ(resolved->active_rule_ids, (Ids{"x.envy", "x.lines"}));
    EXPECT_TRUE(resolved->excluded_rule_ids.empty());

    Policy policy = small_policy({"all"}, Mode::Off);
    // selected() and enabled() read policy.resolved, so it is assigned first. An id the registry
    // lacks is not selected.
    policy.resolved = *resolved;
    EXPECT_TRUE(policy.selected("x.crap"));
    EXPECT_FALSE(policy.enabled("x.crap"));
    EXPECT_TRUE(policy.enabled("x.lines"));
    EXPECT_FALSE(policy.selected("x.unknown"));
}

TEST(GroupsResolve, SelectorOrderDoesNotMatter) {
    // The same defaults and selectors in another order must give equal results and identical JSON.
    const Registry registry = small_registry();
    auto one = resolve_selection(small_policy({"source", "couplers"}), registry,
                                 {{"couplers", "evidence"}, {}, {"bloaters", "all"}, false, false});
    auto two = resolve_selection(small_policy({"couplers", "source"}), registry,
                                 {{"evidence", "couplers"}, {}, {"all", "bloaters"}, false, false});
    ASSERT_TRUE(one.ok() && two.ok());
    EXPECT_EQ(*one, *two);
    EXPECT_EQ(selection_json(*one), selection_json(*two));
}

TEST(GroupsJson, CompactFormKeepsDeclaredOrder) {
    // --all-groups selects all three rules, and --no-group couplers drops x.envy, leaving x.crap
    // and x.lines selected. x.crap is Off, so only x.lines is active. Top-level keys keep their
    // declared order with no whitespace, while the lists and map keys inside are sorted.
    auto resolved = resolve_selection(small_policy({"source"}, Mode::Off), small_registry(),
                                      {{"evidence"}, {}, {"couplers"}, true, false});
    ASSERT_TRUE(resolved.ok());
    EXPECT_EQ(selection_json(*resolved),
              "{\"default_groups\":[\"source\"],\"included_groups\":[\"evidence\"],\"only_groups\":[],"
              "\"excluded_groups\":[\"couplers\"],\"all_groups\":true,\"no_default_groups\":false,"
              "\"available_groups\":{\"all\":[\"x.crap\",\"x.envy\",\"x.lines\"],\"bloaters\":[\"x.crap\",\"x.lines\"],"
              "\"couplers\":[\"x.envy\"],\"dispensables\":[],\"evidence\":[\"x.crap\",\"x.envy\"],"
              "\"source\":[\"x.lines\"]},\"selected_rule_ids\":[\"x.crap\",\"x.lines\"],"
              "\"active_rule_ids\":[\"x.lines\"],\"excluded_rule_ids\":[\"x.envy\"],"
              "\"rule_groups\":{\"x.crap\":[\"all\",\"bloaters\",\"evidence\"],\"x.envy\":[\"all\",\"couplers\","
              "\"evidence\"],"
              "\"x.lines\":[\"all\",\"bloaters\",\"source\"]}}");
}

TEST(GroupsJson, CompactFormEscapesOnlyWhatJsonRequires) {
    ResolvedSelection selection;
    selection.default_groups = {"a\"b\\c\n\x01\x7f\xc3\xa9/"};
    const std::string json = selection_json(selection);
    const std::string prefix = "{\"default_groups\":[\"a\\\"b\\\\c\\n\\u0001\x7f\xc3\xa9/\"],\"included_groups\"";
    EXPECT_EQ(json.substr(0, prefix.size()), prefix);
}

TEST(GroupsBuiltIn, EveryPackHasTheEightGroupsOfTheCatalog) {
    struct Sizes {
        const char* pack;
        std::map<std::string, std::size_t> sizes;
    };
    // Each built-in pack must produce exactly these eight groups and sizes. In every pack, source
    // plus evidence and the five category sizes both sum to the 28 rules of all; for rust-v1 that
    // is 17 + 11 and 11 + 4 + 2 + 6 + 5.
    const std::vector<Sizes> packs = {
        {"rust-v1",
         {{"all", 28},
          {"source", 17},
          {"evidence", 11},
          {"bloaters", 11},
          {"object-orientation-abusers", 4},
          {"change-preventers", 2},
          {"dispensables", 6},
          {"couplers", 5}}},
        {"python-v1",
         {{"all", 28},
          {"source", 10},
          {"evidence", 18},
          {"bloaters", 9},
          {"object-orientation-abusers", 5},
          {"change-preventers", 3},
          {"dispensables", 6},
          {"couplers", 5}}},
        {"typescript-v1",
         {{"all", 28},
          {"source", 10},
          {"evidence", 18},
          {"bloaters", 9},
          {"object-orientation-abusers", 5},
          {"change-preventers", 3},
          {"dispensables", 6},
          {"couplers", 5}}},
    };
    for (const Sizes& expected : packs) {
        SCOPED_TRACE(expected.pack);
        auto registry = policy::registry(expected.pack);
        ASSERT_TRUE(registry.ok()) << registry.error();
        std::map<std::string, std::size_t> sizes;
        // Whole maps are compared, so a missing or extra group fails just as a wrong size does.
        for (const auto& [name, rules] : group_definitions(*registry)) sizes[name] = rules.size();
        EXPECT_EQ(sizes, expected.sizes);
    }
}

}  // namespace
}  // namespace varkle::policy
