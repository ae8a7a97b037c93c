/*
 * Tests the policy reader end to end: the registry for a text's rule pack is found first, then the
 * text is strictly read and validated against that registry. Each test asserts the exact result or
 * error message. Policies are built with PolicyText, which renders a valid rust-v1 policy and lets
 * a case swap any member's raw JSON, so each case differs from that valid baseline in one or two
 * members. Cases that break two members pin which check runs first by expecting the earlier
 * check's message. Parameter bounds are tested directly through invalid_parameter, apart from any
 * policy text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "policy/parse.hpp"
#include "policy/policy_read.hpp"
#include "policy/selection_json.hpp"
#include "policy_texts.hpp"
#include "support/cli.hpp"

namespace varkle::policy {
namespace {

using testing::PolicyText;

// Looks up the registry from the text's own rule_pack before parsing against it with the given
// selection options. A missing, non-string or unknown pack therefore fails here, and its message
// is returned in place of any strict-reader error.
Result<Policy> parse_text(const std::string& text, const policy::SelectionOptions& options = {}) {
    auto registry = registry_for_policy(text);
    if (!registry) return fail(registry.error());
    return parse_with_selection(text, *registry, options);
}

// Yields "(parsed)" on success, so a case expecting an error shows a readable difference when the
// text was accepted instead.
std::string error_of(const std::string& text) {
    auto parsed = parse_text(text);
    return parsed.ok() ? "(parsed)" : parsed.error();
}

// Each shipped policy file must resolve to its own pack and parse with 28 active rules. Its modes
// must match the required set, and its parameters must equal the registry's reference values.
TEST(PolicyParse, ShippedPoliciesAreValidForTheirPacks) {
    for (const char* pack : {"rust-v1", "python-v1", "typescript-v1"}) {
        SCOPED_TRACE(pack);
        const std::string text = testing::read_text(testing::source_path(std::string("policies/") + pack + ".json"));
        auto registry = registry_for_policy(text);
        ASSERT_TRUE(registry.ok()) << registry.error();
        EXPECT_EQ(registry->rule_pack, pack);
        auto policy = parse(text, *registry);
        ASSERT_TRUE(policy.ok()) << policy.error();
        // All three packs register 28 rules, so every rule of a shipped policy is active.
        EXPECT_EQ(policy->resolved.active_rule_ids.size(), 28u);
        // The Rust policy gates on the two exact function limits; everything else is a review signal.
        const std::set<std::string> required =
            std::string(pack) == "rust-v1" ? std::set<std::string>{"rust.function_arguments", "rust.function_lines"}
                                           : std::set<std::string>{};
        for (const Rule& rule : registry->rules) {
            // Only the two rust rules in `required` may be Mode::Required. Every other rule of
            // every pack, including all python and typescript rules, must be Report, so a shipped
            // file that turns any rule off fails here.
            EXPECT_EQ(policy->selection(rule.id).mode, required.contains(rule.id) ? Mode::Required : Mode::Report)
                << rule.id;
            // Every registry parameter must come back through policy->parameter with the same
            // value, so the shipped files keep the reference values unchanged.
            for (const auto& [name, value] : rule.parameters) EXPECT_EQ(policy->parameter(rule.id, name), value);
        }
    }
}

// Overrides two modes and narrows the default groups to one. It then checks every member and how
// required, selected and enabled answer for a rule inside or outside that group.
TEST(PolicyParse, MinimalPolicyReadsEveryMember) {
    PolicyText text;
    text.exclude_directories = "[\"target\", \".git\"]";
    // The remaining 26 rules get the mode "report" that rules_text writes when a rule has no
    // override.
    text.modes = {{"rust.function_lines", "required"}, {"rust.data_class", "off"}};
    text.default_groups = "[\"couplers\"]";
    auto policy = parse_text(text.text());
    ASSERT_TRUE(policy.ok()) << policy.error();
    // These header values are PolicyText's defaults; the scope comes from the rust language row.
    EXPECT_EQ(policy->schema_version, 2u);
    EXPECT_EQ(policy->rule_pack, "rust-v1");
    EXPECT_EQ(policy->scanner_version, "0.5.0");
    EXPECT_EQ(policy->scope, "authored_all_cfg");
    EXPECT_EQ(policy->default_groups, std::vector<std::string>{"couplers"});
    EXPECT_EQ(policy->exclude_directories, (std::vector<std::string>{"target", ".git"}));
    // The limits are PolicyText's default limits text: 100 files, 1000 pairs and 1000 group
    // combinations.
    EXPECT_EQ(policy->limits.maximum_files, 100u);
    EXPECT_EQ(policy->limits.maximum_pairs, 1000u);
    EXPECT_EQ(policy->limits.maximum_group_combinations, 1000u);
    EXPECT_EQ(policy->rules.size(), 28u);
    EXPECT_TRUE(policy->exceptions.empty());
    // Required looks at the mode alone; enabled needs the groups too.
    EXPECT_TRUE(policy->required("rust.function_lines"));
    // function_lines belongs to long-method, a bloaters smell, so under the couplers group it is
    // not selected and not enabled although required. foreign_accesses (feature-envy, a couplers
    // smell) is enabled though only reported.
    EXPECT_FALSE(policy->selected("rust.function_lines"));
    EXPECT_FALSE(policy->enabled("rust.function_lines"));
    EXPECT_FALSE(policy->required("rust.foreign_accesses"));
    EXPECT_TRUE(policy->enabled("rust.foreign_accesses"));
    EXPECT_EQ(policy->parameter("rust.primitive_slots", "minimum_share_percent"), 80u);
    EXPECT_EQ(mode_text(policy->selection("rust.data_class").mode), "off");
    // A parameter the rule lacks, or a rule id the pack lacks, throws logic_error instead of
    // yielding a default.
    EXPECT_THROW((void)policy->parameter("rust.primitive_slots", "maximum"), std::logic_error);
    EXPECT_THROW((void)policy->required("rust.unknown"), std::logic_error);
}

// With no default_groups member the policy falls back to ["all"]. Resolution then selects all 28
// rules and excludes none.
TEST(PolicyParse, MissingDefaultGroupsMeansAll) {
    auto policy = parse_text(PolicyText{}.text());
    ASSERT_TRUE(policy.ok()) << policy.error();
    EXPECT_EQ(policy->default_groups, std::vector<std::string>{"all"});
    EXPECT_EQ(policy->resolved.default_groups, std::vector<std::string>{"all"});
    EXPECT_EQ(policy->resolved.selected_rule_ids.size(), 28u);
    EXPECT_TRUE(policy->resolved.excluded_rule_ids.empty());
}

// The pack is found from a lenient read of rule_pack alone. Non-objects, a missing, null or
// non-string rule_pack, and unknown pack ids all fail with a pack message. Only once a known pack
// is found does the strict reader report syntax such as a trailing comma, with the "invalid
// policy: " prefix.
TEST(PolicyParse, PackIsFoundBeforeStrictReading) {
    struct Case {
        std::string text;
        std::string message;
    };
    PolicyText unsupported;
    // This text has a wrong schema version and an unknown member, but only the unknown pack is
    // reported, because the pack is looked up first.
    unsupported.rule_pack = "\"rust-v2\"";
    unsupported.schema_version = "3";
    unsupported.extra = ", \"surprise\": 1";
    const std::vector<Case> cases = {
        {"[1, 2]", "policy rule_pack must be a string"},
        {"{\"rule_pack\": 1}", "policy rule_pack must be a string"},
        {"{\"schema_version\": 2}", "policy rule_pack must be a string"},
        {"{\"rule_pack\": null}", "policy rule_pack must be a string"},
        {"{\"rule_pack\": \"Rust-v1\"}", "unsupported rule pack: Rust-v1"},
        {unsupported.text(), "unsupported rule pack: rust-v2"},
        {"{\"rule_pack\": \"rust-v1\",}", "invalid policy: trailing comma at line 1 column 25"},
        {"{\"rule_pack\": \"rust-v1\"} x", "invalid policy: trailing characters at line 1 column 26"},
    };
    // The expected message for "Rust-v1" shows that the pack id is matched case-sensitively.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(error_of(c.text), c.message);
    }
}

// Each case breaks the valid baseline once, or twice so that the earlier check's message wins. The
// two-member cases fix this order: header, pin, scope, budgets, exceptions, exclusions, rule set,
// rule versions and parameter keys, then default groups. Key mismatches also come before invalid
// parameter values.
TEST(PolicyParse, ValidationMessagesInTheirOrder) {
    struct Case {
        const char* name;
        std::function<void(PolicyText&)> change;
        std::string message;
    };
    const std::string header = "policy schema/rule-pack version mismatch";
    const std::string pin = "scanner version does not match policy pin";
    const std::string budgets = "analysis budgets must be positive";
    const std::string exceptions = "exact exceptions are not implemented; cannot silently apply exceptions";
    const std::string exclusions = "exclude_directories must be unique directory names and include .git";
    const std::string rule_set = "policy must explicitly select every registered rule, with no unknown rules";
    const std::string limits_zero_pairs =
        "{\"maximum_files\": 1, \"maximum_pairs\": 0, \"maximum_group_combinations\": 1}";
    const std::vector<Case> cases = {
        {"schema version 3", [](PolicyText& t) { t.schema_version = "3"; }, header},
        {"schema version before pin",
         [](PolicyText& t) {
             // Both the schema version and the pin are wrong; the header message wins.
             t.schema_version = "1";
             t.scanner_version = "\"0.4\"";
         },
         header},
        {"short pin", [](PolicyText& t) { t.scanner_version = "\"0.5\""; }, pin},
        {"pin with a blank", [](PolicyText& t) { t.scanner_version = "\"0.5.0 \""; }, pin},
        {"pin before scope",
         [](PolicyText& t) {
             t.scanner_version = "\"0.6.0\"";
             t.scope = "\"x\"";
         },
         pin},
        {"rust scope", [](PolicyText& t) { t.scope = "\"authored_source\""; },
         "only authored_all_cfg scope is implemented for rust"},
        {"python scope",
         [](PolicyText& t) {
             // Scope is checked against the pack's language, so the rust scope is refused for
             // python.
             t.pack = "python-v1";
             t.scope = "\"authored_all_cfg\"";
         },
         "only authored_source scope is implemented for python"},
        {"typescript scope",
         [](PolicyText& t) {
             t.pack = "typescript-v1";
             // An empty scope string is refused like any other wrong scope.
             t.scope = "\"\"";
         },
         "only authored_source scope is implemented for typescript"},
        {"scope before budgets",
         [](PolicyText& t) {
             // A bad scope and a zero file budget together yield the scope message, so scope is
             // checked before budgets.
             t.scope = "\"x\"";
             t.limits = "{\"maximum_files\": 0, \"maximum_pairs\": 1, \"maximum_group_combinations\": 1}";
         },
         "only authored_all_cfg scope is implemented for rust"},
        {"zero files",
         [](PolicyText& t) {
             t.limits = "{\"maximum_files\": 0, \"maximum_pairs\": 1, \"maximum_group_combinations\": 1}";
         },
         budgets},
        {"zero combinations",
         [](PolicyText& t) {
             t.limits = "{\"maximum_files\": 1, \"maximum_pairs\": 1, \"maximum_group_combinations\": 0}";
         },
         budgets},
        {"zero pairs before exceptions",
         [&](PolicyText& t) {
             // Zero pairs with an exception present yields the budgets message, so budgets come
             // before exceptions. The lambda captures limits_zero_pairs by reference, and that
             // string outlives the loop that calls it.
             t.limits = limits_zero_pairs;
             t.exceptions = "[{}]";
         },
         budgets},
        {"any exception", [](PolicyText& t) { t.exceptions = "[null]"; }, exceptions},
        {"exceptions before exclusions",
         [](PolicyText& t) {
             // Even an element that is not an object, like 1 or null, counts as an exception; the
             // list must be empty.
             t.exceptions = "[1]";
             t.exclude_directories = "[]";
         },
         exceptions},
        {"no .git", [](PolicyText& t) { t.exclude_directories = "[\"target\"]"; }, exclusions},
        {"empty exclusions", [](PolicyText& t) { t.exclude_directories = "[]"; }, exclusions},
        {".git twice", [](PolicyText& t) { t.exclude_directories = "[\".git\", \".git\"]"; }, exclusions},
        {".GIT only", [](PolicyText& t) { t.exclude_directories = "[\".GIT\"]"; }, exclusions},
        {"empty name", [](PolicyText& t) { t.exclude_directories = "[\".git\", \"\"]"; }, exclusions},
        {"slash", [](PolicyText& t) { t.exclude_directories = "[\".git\", \"a/b\"]"; }, exclusions},
        {"backslash", [](PolicyText& t) { t.exclude_directories = "[\".git\", \"a\\\\b\"]"; }, exclusions},
        {"dot", [](PolicyText& t) { t.exclude_directories = "[\".git\", \".\"]"; }, exclusions},
        {"dot dot", [](PolicyText& t) { t.exclude_directories = "[\"..\", \".git\"]"; }, exclusions},
        {"exclusions before rule set",
         [](PolicyText& t) {
             // The exclusion cases above show the names must be unique, must include ".git"
             // spelled exactly, and must hold no empty name, slash, backslash, "." or "..". Here
             // an empty list beats an empty rule set, so exclusions are checked before the rule
             // set.
             t.exclude_directories = "[]";
             t.rules = "{}";
         },
         exclusions},
        {"no rules", [](PolicyText& t) { t.rules = "{}"; }, rule_set},
        {"one rule too many",
         [](PolicyText& t) {
             // Inserts the unknown entry right after the rules object's opening brace, giving 29
             // ids of which one is unknown.
             auto registry = policy::registry("rust-v1");
             std::string rules = t.rules_text(*registry);
             rules.insert(1, "\"rust.extra\": {\"version\": 1, \"mode\": \"off\", \"parameters\": {}},");
             t.rules = rules;
         },
         rule_set},
        {"one rule missing",
         [](PolicyText& t) {
             // Drops the last rule from this local registry copy before rendering, so the text
             // lacks that one rule's entry.
             auto registry = policy::registry("rust-v1");
             registry->rules.pop_back();
             t.rules = t.rules_text(*registry);
         },
         rule_set},
        {"version 2",
         [](PolicyText& t) {
             // The parameter key matches, but version 2 differs from the registry's version 1,
             // which counts as a mismatch.
             t.entries["rust.navigation_chains"] =
                 "{\"version\": 2, \"mode\": \"off\", \"parameters\": {\"minimum_transitions\": 3}}";
         },
         "rule version/parameter keys mismatch: rust.navigation_chains"},
        {"parameter too many, first in pack order named",
         [](PolicyText& t) {
             // Two entries mismatch, but the message names only function_arguments, which comes
             // before navigation_chains in the pack's rule list.
             t.entries["rust.navigation_chains"] = "{\"version\": 2, \"mode\": \"off\", \"parameters\": {}}";
             // An extra key ("minimum") mismatches as much as a missing one.
             t.entries["rust.function_arguments"] =
                 "{\"version\": 1, \"mode\": \"off\", \"parameters\": {\"maximum\": 7, \"minimum\": 1}}";
         },
         "rule version/parameter keys mismatch: rust.function_arguments"},
        {"parameter missing",
         [](PolicyText& t) {
             // The entry lacks minimum_declarations, which the registry's data_clumps rule has.
             t.entries["rust.data_clumps"] =
                 "{\"version\": 1, \"mode\": \"report\", \"parameters\": {\"minimum_group_size\": 3}}";
         },
         "rule version/parameter keys mismatch: rust.data_clumps"},
        {"mismatch before an earlier invalid value",
         [](PolicyText& t) {
             // function_arguments has no parameters while data_clumps has group size 1, which
             // ParameterBoundaries shows is invalid. The key mismatch is reported, not the bad
             // value.
             t.entries["rust.function_arguments"] = "{\"version\": 1, \"mode\": \"off\", \"parameters\": {}}";
             t.entries["rust.data_clumps"] =
                 "{\"version\": 1, \"mode\": \"report\", \"parameters\": {\"minimum_group_size\": 1, "
                 "\"minimum_declarations\": 3}}";
         },
         "rule version/parameter keys mismatch: rust.function_arguments"},
        {"several invalid values, first name",
         [](PolicyText& t) {
             // Both values are invalid (tokens below 4, basis points at 0). The message names
             // minimum_similarity_basis_points, the first of the two by name.
             t.entries["rust.alternative_interfaces"] =
                 "{\"version\": 1, \"mode\": \"off\", \"parameters\": {\"minimum_tokens\": 3, "
                 "\"minimum_similarity_basis_points\": 0}}";
         },
         "invalid parameter rust.alternative_interfaces.minimum_similarity_basis_points"},
        {"off rule still validated",
         [](PolicyText& t) {
             // A rule set to off still has its parameters validated; 101 is past the 100 allowed
             // for a percent.
             t.entries["rust.comment_share"] =
                 "{\"version\": 1, \"mode\": \"off\", \"parameters\": {\"minimum_code_lines\": 20, "
                 "\"minimum_share_percent\": 101}}";
         },
         "invalid parameter rust.comment_share.minimum_share_percent"},
        {"empty default groups", [](PolicyText& t) { t.default_groups = "[]"; },
         "default_groups must select at least one policy group"},
        {"unknown default group", [](PolicyText& t) { t.default_groups = "[\"all\", \"long-method\"]"; },
         "unknown policy group: long-method"},
        {"parameters before groups",
         [](PolicyText& t) {
             // The empty default groups would fail too, but the parameter mismatch is reported
             // first.
             t.default_groups = "[]";
             t.entries["rust.function_lines"] = "{\"version\": 1, \"mode\": \"off\", \"parameters\": {}}";
         },
         "rule version/parameter keys mismatch: rust.function_lines"},
    };
    // Each case starts from a fresh baseline, so no change leaks into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolicyText text;
        c.change(text);
        EXPECT_EQ(error_of(text.text()), c.message);
    }
}

// parse uses the registry it is given rather than finding one from the text. A rust-v1 text read
// with the python registry therefore fails the header check.
TEST(PolicyParse, HeaderMustNameTheGivenRegistry) {
    auto python = registry("python-v1");
    ASSERT_TRUE(python.ok());
    auto parsed = parse(PolicyText{}.text(), *python);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error(), "policy schema/rule-pack version mismatch");
}

// invalid_parameter judges a value by parameter name alone. Percents allow up to 100, and
// minimum_share_percent must be at least 1. Basis points allow up to 10000, and a minimum_ one
// needs at least 1. minimum_tokens needs 4, minimum_group_size 2 and minimum_sites 1. maximum and
// maximum_findings accept 0, and the last two names accept the u64 maximum.
TEST(PolicyParse, ParameterBoundaries) {
    struct Case {
        const char* name;
        std::uint64_t value;
        bool invalid;
    };
    const std::vector<Case> cases = {
        {"maximum", 0, false},
        {"maximum_use_percent", 100, false},
        {"maximum_use_percent", 101, true},
        {"maximum_use_percent", 0, false},
        {"minimum_share_percent", 0, true},
        {"minimum_share_percent", 1, false},
        {"minimum_share_percent_exclusive", 101, true},
        {"minimum_similarity_basis_points", 10000, false},
        {"minimum_similarity_basis_points", 10001, true},
        {"minimum_similarity_basis_points", 0, true},
        {"similarity_basis_points", 0, false},
        {"minimum_tokens", 4, false},
        {"minimum_tokens", 3, true},
        {"minimum_group_size", 2, false},
        {"minimum_group_size", 1, true},
        {"minimum_sites", 0, true},
        {"minimum_sites", 18446744073709551615u, false},
        {"maximum_findings", 18446744073709551615u, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(invalid_parameter(c.name, c.value), c.invalid) << c.name << " " << c.value;
    }
}

// The reader's own messages come after "invalid policy: " and end with the position where it stopped.
TEST(PolicyParse, ReaderFaultsComeBeforeValidation) {
    struct Case {
        const char* name;
        std::function<void(PolicyText&)> change;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"unknown top-level member before a wrong schema version",
         [](PolicyText& t) {
             // The schema version 3 alone would fail the header check, but the reader's
             // unknown-field error wins. Column 30 is the closing quote of "surprise": `
             // "exceptions": [], ` takes 20 characters and the quoted key 10 more.
             t.schema_version = "3";
             t.extra = ", \"surprise\": 1";
         },
         "unknown field `surprise`, expected one of `schema_version`, `rule_pack`, `scanner_version`, `scope`, "
         "`default_groups`, `exclude_directories`, `limits`, `rules`, `exceptions` at line 38 column 30"},
        {"resolved is no member", [](PolicyText& t) { t.extra = ", \"resolved\": {}"; },
         "unknown field `resolved`, expected one of `schema_version`, `rule_pack`, `scanner_version`, `scope`, "
         "`default_groups`, `exclude_directories`, `limits`, `rules`, `exceptions` at line 38 column 30"},
        {"repeated member", [](PolicyText& t) { t.extra = ", \"exceptions\": []"; },
         "duplicate field `exceptions` at line 38 column 32"},
        {"null default groups", [](PolicyText& t) { t.default_groups = "null"; },
         "invalid type: null, expected a sequence at line 6 column 24"},
        {"missing limit", [](PolicyText& t) { t.limits = "{\"maximum_files\": 1, \"maximum_pairs\": 1}"; },
         "missing field `maximum_group_combinations` at line 7 column 52"},
        {"negative limit",
         [](PolicyText& t) {
             // A negative integer is an invalid value for u64, while 1.0 below is the wrong type
             // altogether; the two messages differ accordingly.
             t.limits = "{\"maximum_files\": -1, \"maximum_pairs\": 1, \"maximum_group_combinations\": 1}";
         },
         "invalid value: integer `-1`, expected u64 at line 7 column 32"},
        {"fractional limit",
         [](PolicyText& t) {
             t.limits = "{\"maximum_files\": 1.0, \"maximum_pairs\": 1, \"maximum_group_combinations\": 1}";
         },
         "invalid type: floating point `1.0`, expected u64 at line 7 column 33"},
        {"schema version beyond u32", [](PolicyText& t) { t.schema_version = "4294967296"; },
         "invalid value: integer `4294967296`, expected u32 at line 2 column 30"},
        {"mode Off",
         [](PolicyText& t) {
             // Mode names are case-sensitive, so "Off" is an unknown variant.
             t.entries["rust.function_lines"] = "{\"version\": 1, \"mode\": \"Off\", \"parameters\": {\"maximum\": 1}}";
         },
         "unknown variant `Off`, expected one of `required`, `report`, `off` at line 9 column 55"},
        {"repeated rule id",
         [](PolicyText& t) {
             auto registry = policy::registry("rust-v1");
             std::string rules = t.rules_text(*registry);
             rules.insert(1, "\"rust.function_lines\": {\"version\": 1, \"mode\": \"off\", \"parameters\": {}},");
             t.rules = rules;
         },
         "duplicate key: rust.function_lines at line 9 column 91"},
        {"repeated parameter",
         [](PolicyText& t) {
             // Keys must be unique inside a parameters object as well as among rule ids.
             t.entries["rust.function_lines"] =
                 "{\"version\": 1, \"mode\": \"off\", \"parameters\": {\"maximum\": 1, \"maximum\": 2}}";
         },
         "duplicate key: maximum at line 9 column 99"},
        {"rules not an object", [](PolicyText& t) { t.rules = "[]"; },
         "invalid type: sequence, expected an object with unique keys at line 8 column 11"},
        {"limits not an object", [](PolicyText& t) { t.limits = "\"many\""; },
         "invalid type: string \"many\", expected struct Limits at line 7 column 18"},
        {"selection not an object", [](PolicyText& t) { t.entries["rust.function_lines"] = "true"; },
         "invalid type: boolean `true`, expected struct Selection at line 9 column 31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolicyText text;
        c.change(text);
        EXPECT_EQ(error_of(text.text()), "invalid policy: " + c.message);
    }
}

// Key uniqueness is per object, so "maximum" in several rule entries is allowed.
TEST(PolicyParse, SameParameterNameInTwoEntriesIsNoRepetition) {
    PolicyText text;  // many rules share "maximum"
    EXPECT_TRUE(parse_text(text.text()).ok());
}

// Calls parse directly, bypassing the pack lookup that would report "rule_pack must be a string"
// for an array. The strict reader treats the empty array as a Policy with 0 of its 9 members.
TEST(PolicyParse, TopLevelNotAnObjectForTheStrictReader) {
    auto registry = policy::registry("rust-v1");
    ASSERT_TRUE(registry.ok());
    auto parsed = parse("[]", *registry);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error(),
              "invalid policy: invalid length 0, expected struct Policy with 9 elements at line 1 column 2");
}

}  // namespace
}  // namespace varkle::policy
