/*
 * Builds a small Rust rule pack, its guidance, a policy and an open report for the report tests.
 * test_registry defines four smells and four rules. test_policy reads that registry's rule pack
 * and rules to give each rule a mode and to sort it into the selected, active or excluded lists.
 * make_report takes both, builds guidance with test_guidance, creates the report for the given
 * implementations and begins the scan at once. Build the registry first, then the policy from it,
 * then the report from both.
 */
#pragma once
// A small hand-made rule pack, policy and guidance for report tests, so that every rule status and smell
// state can be reached (not-implemented rules, rules off, rules outside the selected groups).

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "input/input.hpp"
#include "policy/policy.hpp"
#include "policy/registry.hpp"
#include "report/guidance/guidance.hpp"
#include "report/report.hpp"

namespace varkle::report_test {

// Smells: long-method (t.long, t.pending), large-class (t.large), comments (no rules, not applicable),
// data-class (t.data).
inline policy::Registry test_registry(std::string language = "rust") {
    policy::Registry registry;
    registry.schema_version = 1;
    registry.rule_pack = language + "-v1";
    registry.language = policy::language_named(language).value();
    // comments is the only smell with no rules and a not-applicable status, so the not-applicable
    // state can be reached.
    registry.smells = {
        {"long-method", "Long Method", "bloaters", "applicable", {"t.long", "t.pending"}},
        {"large-class", "Large Class", "bloaters", "applicable", {"t.large"}},
        {"comments", "Comments", "dispensables", "not_applicable_native_rust", {}},
        {"data-class", "Data Class", "dispensables", "applicable", {"t.data"}},
    };
    // Every rule is version 1 with a maximum of 60. The contract is "contract-" plus the id after
    // its first two characters, so t.long gives contract-long.
    auto rule = [](std::string id, std::string smell, std::string implementation) {
        policy::Rule r;
        r.id = std::move(id);
        r.version = 1;
        r.smell = std::move(smell);
        r.kind = "metric";
        r.implementation = std::move(implementation);
        r.inputs = {"authored_source"};
        r.parameters = {{"maximum", 60}};
        r.contract = "contract-" + r.id.substr(2);
        return r;
    };
    // t.pending is the only rule marked not_implemented, so it is the one that can leave a smell
    // pending or in error.
    registry.rules = {rule("t.long", "long-method", "implemented"), rule("t.pending", "long-method", "not_implemented"),
                      rule("t.large", "large-class", "implemented"), rule("t.data", "data-class", "implemented")};
    // One guidance catalog record per smell, with guidance_ref set to the smell id plus "@1", as
    // in long-method@1.
    for (const policy::Smell& smell : registry.smells) {
        policy::WhenToIgnore record;
        record.guidance_ref = smell.id + "@1";
        record.smell_id = smell.id;
        record.version = 1;
        record.provenance = "varkle_authored";
        record.source_url = "https://refactoring.guru/smells/" + smell.id;
        record.checked_on = "2026-09-25";
        record.items = {"when " + smell.id + " is fine"};
        registry.guidance_catalog.push_back(record);
    }
    return registry;
}

inline std::map<std::string, report::guidance::Guidance> test_guidance(const policy::Registry& registry) {
    std::map<std::string, report::guidance::Guidance> result;
    for (const policy::Rule& rule : registry.rules) {
        // The result is dereferenced without a check, so every rule's smell must appear in
        // registry.smells.
        const policy::Smell& smell = *std::find_if(registry.smells.begin(), registry.smells.end(),
                                                   [&](const policy::Smell& s) { return s.id == rule.smell; });
        report::guidance::Guidance g;
        g.rule_id = rule.id;
        g.smell_id = smell.id;
        g.smell = smell.name;
        g.category = smell.category;
        g.pattern_type = "size";
        g.reference_url = "https://refactoring.guru/smells/" + smell.id;
        g.certainty = "deterministic";
        g.signal = "signal of " + rule.id;
        g.why_it_matters = "why " + rule.id;
        // The {reference_url} placeholder is left in the template; the recording test expects it
        // filled in through research_gated_review.
        g.review = "Research {reference_url} first.";
        g.remediation = "fix " + rule.id;
        result.emplace(rule.id, g);
    }
    return result;
}

// Every rule gets `mode` unless listed in `modes`; rules in `unselected` are left out by the groups.
inline policy::Policy test_policy(const policy::Registry& registry, policy::Mode mode,
                                  const std::map<std::string, policy::Mode>& modes = {},
                                  const std::set<std::string>& unselected = {}) {
    policy::Policy policy;
    policy.schema_version = 1;
    policy.rule_pack = registry.rule_pack;
    policy.scanner_version = "0.5.0";
    policy.scope = policy::language_row(registry.language).policy_scope;
    policy.default_groups = {"all"};
    policy.exclude_directories = {"target", ".git"};
    policy.limits = {100, 100, 100};
    for (const policy::Rule& rule : registry.rules) {
        policy::Selection selection;
        selection.version = rule.version;
        auto found = modes.find(rule.id);
        // A rule listed in modes takes that mode; every other rule takes the default.
        selection.mode = found == modes.end() ? mode : found->second;
        selection.parameters = rule.parameters;
        policy.rules.emplace(rule.id, selection);
        // Every rule is put in the all and bloaters groups, whatever its smell's category.
        policy.resolved.rule_groups[rule.id] = {"all", "bloaters"};
        // An unselected rule goes only into the excluded list. A rule is active only if it is
        // selected and its mode is not Off.
        if (unselected.count(rule.id) != 0) {
            policy.resolved.excluded_rule_ids.push_back(rule.id);
            continue;
        }
        policy.resolved.selected_rule_ids.push_back(rule.id);
        if (selection.mode != policy::Mode::Off) policy.resolved.active_rule_ids.push_back(rule.id);
    }
    // Sorting puts all three lists in id order (t.data, t.large, t.long, t.pending), whatever
    // order the registry holds the rules in.
    for (auto* list : {&policy.resolved.selected_rule_ids, &policy.resolved.active_rule_ids,
                       &policy.resolved.excluded_rule_ids}) {
        std::sort(list->begin(), list->end());
    }
    policy.resolved.default_groups = {"all"};
    return policy;
}

// An unowned implementation has no root and no runtime manifest, only its source files.
inline input::Implementation unowned(std::vector<std::string> files) {
    input::Implementation implementation;
    implementation.id = "__unowned__";
    implementation.ownership = "unowned_source";
    implementation.implementation_types = {"rust"};
    implementation.source_files = std::move(files);
    return implementation;
}

inline input::Implementation owned(std::string root, std::vector<std::string> files) {
    input::Implementation implementation;
    implementation.id = root;
    implementation.root = root;
    implementation.ownership = "runtime_manifest";
    implementation.implementation_types = {"rust"};
    implementation.runtime_types = {"cargo"};
    // A root of "." gives Cargo.toml, and any other root such as "x" gives x/Cargo.toml.
    implementation.runtime_manifests = {root == "." ? "Cargo.toml" : root + "/Cargo.toml"};
    implementation.source_files = std::move(files);
    return implementation;
}

inline report::Report make_report(const policy::Registry& registry, const policy::Policy& policy,
                                  std::vector<input::Implementation> implementations = {unowned({"a.rs", "b.rs"})},
                                  input::History history = {}) {
    report::Report report = report::Report::create_with_guidance(registry, test_guidance(registry), policy,
                                                                 "working_tree", implementations, history);
    input::Input input;
    for (const input::Implementation& implementation : implementations) {
        // Every file gets the same one-line body. Because emplace is used, a path listed twice
        // keeps its first entry.
        for (const std::string& path : implementation.source_files) input.files.emplace(path, "fn f() {}\n");
    }
    input.digest = std::string(64, 'a');
    input.mode = "working_tree";
    // The scan is begun here, so tests can record measurements and errors straight away.
    report.begin_scan(input);
    return report;
}

}  // namespace varkle::report_test
