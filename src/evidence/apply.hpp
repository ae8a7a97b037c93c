#pragma once
// Completes a report with the collector rules: supplied observations where the evidence file has an entry,
// the built-in collector otherwise, each evaluated under the policy and recorded with its producer's identity.
//
//     collectors::BuiltInCollectors collectors(captured.input);
//     evidence::apply(bundle, captured.input, captured.registry, report, collectors);

#include <optional>
#include <string_view>

#include "evidence/bundle.hpp"
#include "evidence/collectors.hpp"
#include "input/input.hpp"
#include "json/value.hpp"
#include "policy/registry.hpp"
#include "report/report.hpp"

namespace varkle::evidence {

// Never fails: collector and evaluation failures become rule errors of the report.
void apply(const std::optional<EvidenceBundle>& bundle, const input::Input& input, const policy::Registry& registry,
           report::Report& report, Collectors& collectors);

// {"configuration_sha256", "name", "version"} of a supplied provider, values unchanged.
json::Value provider_identity(const Provider& provider);
// The identity recorded with built-in observations; its configuration digest differs per rule.
json::Value built_in_identity(std::string_view rule_id);

}  // namespace varkle::evidence
