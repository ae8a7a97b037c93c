/*
 * For each class not marked as an interface, compares its method names with those of every
 * declared base that resolves with the interface flag set. It reports the port's method names the
 * class does not define. The missing names go through a set, so duplicates collapse and they come
 * out sorted. Each resolved port gives its own observation, with the port as a related item.
 */
#include <set>
#include <string>

#include "collectors/common/collector_names.hpp"
#include "collectors/contracts/base_resolution.hpp"
#include "collectors/contracts/contracts.hpp"
#include "collectors/contracts/related.hpp"

namespace varkle::collectors::contracts {

// Every resolved (implementation, interface) pair is observed, also a complete one, so that a clean port
// shows as measured.
Observations port_conformance(const model::SourceModel& model) {
    const std::string_view collector = common::collector_name(rule_runtime::RuleKind::PortConformance, "").name;
    const BaseIndex index(model);
    Observations observations;
    for (const model::ClassFact& type : model.classes) {
        if (type.interface) continue;
        std::set<std::string_view> implemented;
        // Only names are compared: a method of the right name but another signature still counts
        // as implemented.
        for (const model::FunctionFact& method : model.methods(type)) implemented.insert(method.name);
        for (const std::string& base : type.bases) {
            const model::ClassFact* port = index.resolve_declared_base(type, base, true);
            // A base that does not resolve this way produces no observation at all.
            if (port == nullptr) continue;
            std::set<std::string_view> missing;
            for (const model::FunctionFact& method : model.methods(*port))
                if (!implemented.contains(method.name)) missing.insert(method.name);
            json::Value names = json::Value::array();
            for (std::string_view name : missing) names.push(json::Value(name));
            json::Value evidence = json::Value::object();
            evidence.set("collector", collector);
            evidence.set("missing_methods", std::move(names));
            evidence.set("port", port->symbol);
            evidence.set("scope", "declared interface/Protocol/ABC method names");
            observations.push_back(
                common::observation(type.symbol, type.location, {{"failures", missing.size()}}, std::move(evidence)));
            add_related(observations.back(), *port);
        }
    }
    return observations;
}

}  // namespace varkle::collectors::contracts
