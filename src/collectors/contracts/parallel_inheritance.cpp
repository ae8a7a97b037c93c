/*
 * Finds parallel inheritance hierarchies: pairs of base classes whose children share role names.
 * families_of resolves each child's declared bases and files the child under its base, keyed by
 * the role that hierarchy_role derives from the two names. parallel_inheritance then indexes which
 * families hold each role and pairs each family only with later families that share one. Each pair
 * gives one observation, anchored on the first family's child for the first shared role, with the
 * second family's children as related items.
 */
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "collectors/common/collector_names.hpp"
#include "collectors/contracts/base_resolution.hpp"
#include "collectors/contracts/contracts.hpp"
#include "collectors/contracts/inheritance_judgements.hpp"
#include "collectors/contracts/related.hpp"

namespace varkle::collectors::contracts {
namespace {

// Family key (the base's symbol, or its declared text when no class declares it) to role to child class.
using Family = std::map<std::string, const model::ClassFact*>;
using Families = std::map<std::string, Family>;

Families families_of(const model::SourceModel& model) {
    const BaseIndex index(model);
    Families families;
    for (const model::ClassFact& child : model.classes) {
        for (const std::string& declared : child.bases) {
            std::string key;
            std::string_view base_name;
            // A base that resolves gives a key from its symbol. One that no model class is named
            // after is keyed by its declared text. Any other base is skipped.
            if (const model::ClassFact* base = index.resolve_declared_base(child, declared, false)) {
                key = base->symbol;
                base_name = base->name;
            } else if (index.classes_named(base_leaf(declared)) == 0) {
                // A library base still groups its children.
                key = declared;
                base_name = base_leaf(declared);
            } else {
                continue;  // ambiguous: never guessed
            }
            std::optional<std::string> role = hierarchy_role(child.name, base_name);
            // Within one family a later child with the same role replaces the earlier one, so each
            // role maps to exactly one child.
            if (role) families[key][std::move(*role)] = &child;
        }
    }
    return families;
}

}  // namespace

std::optional<std::string> hierarchy_role(std::string_view child, std::string_view base) {
    // Worked: child SqlRepository with base RepositoryBase strips to Repository; the child ends
    // with it, leaving the role Sql, returned as sql. Repository_Sql takes the prefix branch and
    // loses its "_". When the base is just "Base", it strips to empty and the child's whole name
    // becomes the role.
    if (base.ends_with("Base")) base.remove_suffix(4);
    std::string_view role;
    if (child.ends_with(base)) role = child.substr(0, child.size() - base.size());
    else if (child.starts_with(base)) role = child.substr(base.size());
    else return std::nullopt;
    while (!role.empty() && role.front() == '_') role.remove_prefix(1);
    while (!role.empty() && role.back() == '_') role.remove_suffix(1);
    // A child named exactly like the stripped base, or differing from it only by underscores, has
    // no role.
    if (role.empty()) return std::nullopt;
    std::string lowered(role);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

Observations parallel_inheritance(const model::SourceModel& model) {
    const std::string_view collector = common::collector_name(rule_runtime::RuleKind::ParallelInheritance, "").name;
    const Families families = families_of(model);
    std::vector<Families::const_iterator> ordered;                 // families in key order
    std::map<std::string_view, std::vector<std::size_t>> holders;  // role to the families that have it, ascending
    // Families are visited in key order and each gets its index in ordered before the next one, so
    // every holders list is filled in ascending order.
    for (auto family = families.begin(); family != families.end(); ++family) {
        for (const auto& [role, type] : family->second) holders[role].push_back(ordered.size());
        ordered.push_back(family);
    }
    Observations observations;
    for (std::size_t first = 0; first < ordered.size(); ++first) {
        // Only families that share a role with this one can pair with it.
        std::set<std::size_t> partners;
        for (const auto& [role, type] : ordered[first]->second)
            for (std::size_t other : holders.at(role))
                if (other > first) partners.insert(other);
        for (std::size_t second : partners) {
            const Family& left = ordered[first]->second;
            const Family& right = ordered[second]->second;
            std::vector<const std::string*> shared;
            for (const auto& [role, type] : left)
                if (right.contains(role)) shared.push_back(&role);
            json::Value pair = json::Value::array();
            pair.push(json::Value(ordered[first]->first));
            pair.push(json::Value(ordered[second]->first));
            json::Value roles = json::Value::array();
            for (const std::string* role : shared) roles.push(json::Value(*role));
            json::Value evidence = json::Value::object();
            evidence.set("base_pair", std::move(pair));
            evidence.set("collector", collector);
            evidence.set("shared_roles", std::move(roles));
            // shared is never empty, because each partner was reached through a role both families
            // hold. Left iterates in role order, so the anchor is the child of the alphabetically
            // first shared role.
            const model::ClassFact& anchor = *left.at(*shared.front());
            observations.push_back(common::observation(anchor.symbol, anchor.location,
                                                       {{"parallel_pairs", shared.size()}}, std::move(evidence)));
            // Related items follow the shared roles in the same order as the shared_roles
            // evidence.
            for (const std::string* role : shared) add_related(observations.back(), *right.at(*role));
        }
    }
    return observations;
}

}  // namespace varkle::collectors::contracts
