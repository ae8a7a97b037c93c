/*
 * Checks a freshly read policy against its rule pack and turns it into a resolved Policy.
 * parse_with_selection reads the text strictly, then runs six validators in a fixed order, grouped
 * by signature because each braced list must hold functions of one type; the first failure returns
 * its message unchanged. Later steps lean on earlier ones: parameter validation calls
 * Policy::selection, which treats a missing rule entry as an internal error, so it must follow the
 * check that the policy names exactly the pack's rules. Only then is the group selection resolved
 * and stored.
 */
#include "policy/parse.hpp"

#include <set>
#include <string>

#include "policy/groups.hpp"
#include "policy/policy_read.hpp"
#include "sys/ratio.hpp"
#include "varkle_version.hpp"

namespace varkle::policy {
namespace {

// Rejects anything that could stand for other than one path component: separators of either kind,
// the empty name and the two dot entries.
bool valid_directory_name(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

// Both maps iterate in ascending key order, so after the size check a lockstep walk compares the
// key sets; values are ignored here because the policy's values are range-checked separately.
bool same_keys(const std::map<std::string, std::uint64_t>& left, const std::map<std::string, std::uint64_t>& right) {
    if (left.size() != right.size()) return false;
    for (auto l = left.begin(), r = right.begin(); l != left.end(); ++l, ++r) {
        if (l->first != r->first) return false;
    }
    return true;
}

}  // namespace

// Schema version and pack id share one failure message; the scanner version must equal this
// build's VERSION string exactly.
Result<void> validate_policy_header(const Policy& policy, const Registry& registry) {
    if (policy.schema_version != POLICY_SCHEMA_VERSION || policy.rule_pack != registry.rule_pack) {
        return fail("policy schema/rule-pack version mismatch");
    }
    if (policy.scanner_version != VERSION) return fail("scanner version does not match policy pin");
    return {};
}

Result<void> validate_scope(const Policy& policy, const Registry& registry) {
    const LanguageRow& row = language_row(registry.language);
    // Each language accepts exactly one scope name, taken from its row.
    if (policy.scope != row.policy_scope) {
        return fail("only " + std::string(row.policy_scope) + " scope is implemented for " + std::string(row.name));
    }
    return {};
}

Result<void> validate_budgets_and_exceptions(const Policy& policy) {
    const Limits& limits = policy.limits;
    // A zero budget fails; any nonzero value passes.
    if (limits.maximum_files == 0 || limits.maximum_pairs == 0 || limits.maximum_group_combinations == 0) {
        return fail("analysis budgets must be positive");
    }
    // Any exception entry fails the parse, so a policy that carries one is never run with it
    // dropped.
    if (!policy.exceptions.empty())
        return fail("exact exceptions are not implemented; cannot silently apply exceptions");
    return {};
}

// Example: [".git", "target", "target"] fails on the second "target"; ["target"] passes the loop
// but then fails for lacking ".git".
Result<void> validate_exclusions(const Policy& policy) {
    std::set<std::string> seen;
    bool has_git = false;
    for (const std::string& name : policy.exclude_directories) {
        if (!valid_directory_name(name) || !seen.insert(name).second) {
            return fail("exclude_directories must be unique directory names and include .git");
        }
        has_git = has_git || name == ".git";
    }
    if (!has_git) return fail("exclude_directories must be unique directory names and include .git");
    return {};
}

Result<void> validate_selected_rules(const Policy& policy, const Registry& registry) {
    std::set<std::string> pack_ids;
    for (const Rule& rule : registry.rules) pack_ids.insert(rule.id);
    std::set<std::string> policy_ids;
    for (const auto& [rule_id, selection] : policy.rules) policy_ids.insert(rule_id);
    // Set equality catches both a rule the policy leaves out and an id the pack does not know.
    if (policy_ids != pack_ids) {
        return fail("policy must explicitly select every registered rule, with no unknown rules");
    }
    return {};
}

Result<void> validate_rule_parameters(const Policy& policy, const Registry& registry) {
    for (const Rule& rule : registry.rules) {
        const Selection& entry = policy.selection(rule.id);
        // The policy's rule version must equal the pack's, and its parameter names must be exactly
        // the pack's.
        if (entry.version != rule.version || !same_keys(entry.parameters, rule.parameters)) {
            return fail("rule version/parameter keys mismatch: " + rule.id);
        }
        for (const auto& [name, value] : entry.parameters) {
            if (invalid_parameter(name, value)) return fail("invalid parameter " + rule.id + "." + name);
        }
    }
    return {};
}

// Ranges are read from the name: "minimum_tokens" = 3 fails while 4 passes, "minimum_group_size" =
// 1 fails, any other "minimum_" name fails only on 0, and a name containing "percent" fails above
// ratio::PERCENT. A name matching several conditions must pass all of them.
bool invalid_parameter(std::string_view name, std::uint64_t value) {
    const bool contains_percent = name.find("percent") != std::string_view::npos;
    const bool contains_basis_points = name.find("basis_points") != std::string_view::npos;
    const bool is_minimum = name.starts_with("minimum_");
    return (contains_percent && value > ratio::PERCENT) || (contains_basis_points && value > ratio::BASIS_POINTS) ||
           (is_minimum && value == 0) || (name == "minimum_group_size" && value < 2) ||
           (name == "minimum_tokens" && value < 4);
}

Result<Policy> parse_with_selection(std::string_view text, const Registry& registry,
                                    const SelectionOptions& options) {
    auto read = read_policy(text);
    if (!read) return fail("invalid policy: " + read.error());
    Policy policy = std::move(*read);
    // The header check runs before scope, so a policy for another pack reports the version
    // mismatch rather than a scope error.
    for (auto step : {validate_policy_header, validate_scope}) {
        if (auto valid = step(policy, registry); !valid) return fail(valid.error());
    }
    for (auto step : {validate_budgets_and_exceptions, validate_exclusions}) {
        if (auto valid = step(policy); !valid) return fail(valid.error());
    }
    for (auto step : {validate_selected_rules, validate_rule_parameters}) {
        if (auto valid = step(policy, registry); !valid) return fail(valid.error());
    }
    // Last step, because resolve_selection expects rule entries that the loops above have already
    // validated.
    auto resolved = resolve_selection(policy, registry, options);
    if (!resolved) return fail(resolved.error());
    policy.resolved = std::move(*resolved);
    return policy;
}

Result<Policy> parse(std::string_view text, const Registry& registry) {
    // Empty options leave the group choice to the policy's default_groups.
    return parse_with_selection(text, registry, SelectionOptions{});
}

}  // namespace varkle::policy
