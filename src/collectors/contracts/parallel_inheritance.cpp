#include <iterator>
#include <map>
#include <optional>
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
            if (role) families[key][std::move(*role)] = &child;
        }
    }
    return families;
}

}  // namespace

std::optional<std::string> hierarchy_role(std::string_view child, std::string_view base) {
    if (base.ends_with("Base")) base.remove_suffix(4);
    std::string_view role;
    if (child.ends_with(base)) role = child.substr(0, child.size() - base.size());
    else if (child.starts_with(base)) role = child.substr(base.size());
    else return std::nullopt;
    while (!role.empty() && role.front() == '_') role.remove_prefix(1);
    while (!role.empty() && role.back() == '_') role.remove_suffix(1);
    if (role.empty()) return std::nullopt;
    std::string lowered(role);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

Observations parallel_inheritance(const model::SourceModel& model) {
    const std::string_view collector = common::collector_name(rule_runtime::RuleKind::ParallelInheritance, "").name;
    const Families families = families_of(model);
    Observations observations;
    for (auto first = families.begin(); first != families.end(); ++first) {
        for (auto second = std::next(first); second != families.end(); ++second) {
            std::vector<const std::string*> shared;
            for (const auto& [role, type] : first->second)
                if (second->second.contains(role)) shared.push_back(&role);
            if (shared.empty()) continue;
            json::Value pair = json::Value::array();
            pair.push(json::Value(first->first));
            pair.push(json::Value(second->first));
            json::Value roles = json::Value::array();
            for (const std::string* role : shared) roles.push(json::Value(*role));
            json::Value evidence = json::Value::object();
            evidence.set("base_pair", std::move(pair));
            evidence.set("collector", collector);
            evidence.set("shared_roles", std::move(roles));
            const model::ClassFact& anchor = *first->second.at(*shared.front());
            observations.push_back(common::observation(anchor.symbol, anchor.location,
                                                       {{"parallel_pairs", shared.size()}}, std::move(evidence)));
            for (const std::string* role : shared) add_related(observations.back(), *second->second.at(*role));
        }
    }
    return observations;
}

}  // namespace varkle::collectors::contracts
