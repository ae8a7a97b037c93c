/*
 * Builds named groups of rule ids from the registry and resolves command-line group selectors into
 * the selected and active rules. Every rule goes into "all", into exactly one of "source" or
 * "evidence" depending on whether it reads authored source, and into the group named by its
 * smell's category. `resolve_selection` builds the groups, then `normalized_group_selection`
 * checks option conflicts, duplicate names and unknown names. After that, `selected_rules` applies
 * only, default, all and included groups and finally removes excluded ones. Name validation must
 * run before `add_group_rules`, whose `at` lookups assume every name exists.
 */
#include "policy/groups.hpp"

#include "sys/internal_error.hpp"

namespace varkle::policy {
namespace {

constexpr const char* ALL = "all";
constexpr const char* SOURCE = "source";
constexpr const char* EVIDENCE = "evidence";

// A rule with no "authored_source" input lands in the evidence group.
bool reads_authored_source(const Rule& rule) {
    for (const std::string& input : rule.inputs) {
        if (input == "authored_source") return true;
    }
    return false;
}

// Relies on the registry having been validated so that every rule's smell exists; falling off the
// loop is an internal error.
const std::string& category_of(const Registry& registry, const std::string& smell_id) {
    for (const Smell& smell : registry.smells) {
        if (smell.id == smell_id) return smell.category;
    }
    internal_error("validated smell mapping");
}

// A list becomes a set; a name written twice is refused.
Result<std::set<std::string>> unique_groups(const std::vector<std::string>& names, const std::string& label) {
    // For example, ["a", "b", "a"] gives a set of 2 against 3 names and fails with "duplicate
    // --group selector".
    std::set<std::string> unique(names.begin(), names.end());
    if (unique.size() != names.size()) return fail("duplicate " + label + " selector");
    return unique;
}

Result<void> validate_group_names(const std::set<std::string>& names, const GroupDefinitions& groups) {
    for (const std::string& name : names) {
        if (!groups.count(name)) return fail("unknown policy group: " + name);
    }
    return {};
}

Result<void> validate_named_group_selection(const NamedGroupSelection& named, const GroupDefinitions& groups) {
    // Defaults must be non-empty even when --only-group or --no-default-groups means they will not
    // be used.
    if (named.defaults.empty()) return fail("default_groups must select at least one policy group");
    for (const std::set<std::string>* names : {&named.defaults, &named.included, &named.only, &named.excluded}) {
        if (auto valid = validate_group_names(*names, groups); !valid) return valid;
    }
    return {};
}

std::set<std::string> selected_rules(const NamedGroupSelection& named, const SelectionOptions& options,
                                     const GroupDefinitions& groups) {
    std::set<std::string> selected;
    // --only-group replaces defaults, --all-groups and --group, which `validate_selection_options`
    // has already refused to combine with it.
    if (!named.only.empty()) {
        add_group_rules(selected, named.only, groups);
    } else {
        if (!options.no_default_groups) add_group_rules(selected, named.defaults, groups);
        if (options.all_groups) add_group_rules(selected, {ALL}, groups);
        add_group_rules(selected, named.included, groups);
    }
    // --no-group wins over every way a rule was chosen.
    std::set<std::string> removed;
    add_group_rules(removed, named.excluded, groups);
    for (const std::string& rule_id : removed) selected.erase(rule_id);
    return selected;
}

std::map<std::string, std::vector<std::string>> rule_group_memberships(const GroupDefinitions& groups) {
    std::map<std::string, std::vector<std::string>> memberships;
    // Every rule in "all" gets an entry, and its group names come out in map key order, "all"
    // among them.
    for (const std::string& rule_id : groups.at(ALL)) {
        std::vector<std::string>& names = memberships[rule_id];
        for (const auto& [name, rules] : groups) {
            if (rules.count(rule_id)) names.push_back(name);
        }
    }
    return memberships;
}

}  // namespace

GroupDefinitions group_definitions(const Registry& registry) {
    // The three fixed groups exist even for an empty registry, which `groups.at(ALL)` elsewhere
    // depends on. `try_emplace` leaves an existing group in place, so a category spelled like a
    // fixed name shares that set.
    GroupDefinitions groups{{ALL, {}}, {SOURCE, {}}, {EVIDENCE, {}}};
    for (const Smell& smell : registry.smells) groups.try_emplace(smell.category);
    for (const Rule& rule : registry.rules) {
        groups[ALL].insert(rule.id);
        groups[reads_authored_source(rule) ? SOURCE : EVIDENCE].insert(rule.id);
        auto category = groups.find(category_of(registry, rule.smell));
        if (category == groups.end()) internal_error("registered category group");
        category->second.insert(rule.id);
    }
    return groups;
}

Result<void> validate_selection_options(const SelectionOptions& options) {
    // For example, --only-group together with --group fails, while --only-group together with
    // --no-group is accepted.
    if (!options.only_groups.empty() &&
        (!options.included_groups.empty() || options.all_groups || options.no_default_groups)) {
        return fail("--only-group conflicts with --group, --all-groups, and --no-default-groups");
    }
    return {};
}

Result<NamedGroupSelection> normalized_group_selection(const std::vector<std::string>& default_groups,
                                                       const SelectionOptions& options,
                                                       const GroupDefinitions& groups) {
    // Checks run in a fixed order and only the first failure is reported: option conflicts, then
    // duplicates among defaults, --group, --only-group and --no-group, then unknown names.
    if (auto valid = validate_selection_options(options); !valid) return fail(valid.error());
    auto defaults = unique_groups(default_groups, "default group");
    if (!defaults) return fail(defaults.error());
    auto included = unique_groups(options.included_groups, "--group");
    if (!included) return fail(included.error());
    auto only = unique_groups(options.only_groups, "--only-group");
    if (!only) return fail(only.error());
    auto excluded = unique_groups(options.excluded_groups, "--no-group");
    if (!excluded) return fail(excluded.error());
    NamedGroupSelection named{std::move(*defaults), std::move(*included), std::move(*only), std::move(*excluded)};
    if (auto valid = validate_named_group_selection(named, groups); !valid) return fail(valid.error());
    return named;
}

void add_group_rules(std::set<std::string>& target, const std::set<std::string>& names,
                     const GroupDefinitions& groups) {
    for (const std::string& name : names) {
        // `at` throws for a name with no group, so the names must already be validated or be one
        // of the fixed groups.
        const std::set<std::string>& rules = groups.at(name);
        target.insert(rules.begin(), rules.end());
    }
}

Result<ResolvedSelection> resolve_selection(const Policy& policy, const Registry& registry,
                                            const SelectionOptions& options) {
    const GroupDefinitions groups = group_definitions(registry);
    auto named = normalized_group_selection(policy.default_groups, options, groups);
    if (!named) return fail(named.error());
    const std::set<std::string> selected = selected_rules(*named, options, groups);

    ResolvedSelection resolved;
    // The group lists come from sets, so they are sorted and de-duplicated rather than kept in the
    // order given.
    resolved.default_groups.assign(named->defaults.begin(), named->defaults.end());
    resolved.included_groups.assign(named->included.begin(), named->included.end());
    resolved.only_groups.assign(named->only.begin(), named->only.end());
    resolved.excluded_groups.assign(named->excluded.begin(), named->excluded.end());
    resolved.all_groups = options.all_groups;
    resolved.no_default_groups = options.no_default_groups;
    for (const auto& [name, rules] : groups) resolved.available_groups[name].assign(rules.begin(), rules.end());
    resolved.selected_rule_ids.assign(selected.begin(), selected.end());
    for (const std::string& rule_id : selected) {
        // A selected rule whose mode is Off stays in `selected_rule_ids` but is left out of the
        // active list.
        if (policy.selection(rule_id).mode != Mode::Off) resolved.active_rule_ids.push_back(rule_id);
    }
    // The excluded list is every rule not selected, in sorted id order, whether removed by
    // --no-group or never chosen.
    for (const std::string& rule_id : groups.at(ALL)) {
        if (!selected.count(rule_id)) resolved.excluded_rule_ids.push_back(rule_id);
    }
    resolved.rule_groups = rule_group_memberships(groups);
    return resolved;
}

}  // namespace varkle::policy
