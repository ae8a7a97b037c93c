#pragma once
// The checks that make a provider evidence file trustworthy enough to apply: made for exactly this input,
// scanner and pack, one complete entry per collector rule, well-formed identities, observations that point
// into captured files and carry exactly the measurements their evaluator needs.

#include <set>
#include <string>
#include <string_view>

#include "evidence/bundle.hpp"
#include "evidence/locations.hpp"
#include "input/input.hpp"
#include "policy/registry.hpp"
#include "report/model/location.hpp"
#include "sys/result.hpp"

namespace varkle::evidence {

// The checks below, in order; the first failure is the result.
Result<void> validate(const EvidenceBundle& bundle, const input::Input& input, const policy::Registry& registry);

// A rule whose inputs do not name "authored_source": its observations come from a collector or a provider.
bool collector_rule(const policy::Rule& rule);
// Exactly 64 ASCII hexadecimal digits, either case.
bool valid_sha256(std::string_view text);
// A captured file, a line of it (split at line feeds) and a column up to one past its last character. For one
// location; `validate` checks all of them through one LocationCheck.
bool valid_location(const report::Location& location, const input::Input& input);

// The steps of `validate`.
Result<void> validate_header(const EvidenceBundle& bundle, const input::Input& input,
                             const policy::Registry& registry);
Result<void> ensure_unique(const RuleEvidence& entry, const std::set<std::string, std::less<>>& seen);
Result<void> ensure_registered(const RuleEvidence& entry, const std::set<std::string, std::less<>>& registered);
Result<void> validate_rule_evidence(const RuleEvidence& entry, const input::Input& input,
                                    LocationCheck& locations);
Result<void> validate_provider_identity(const RuleEvidence& entry);
Result<void> validate_observation(std::string_view rule_id, const Observation& observation,
                                  const input::Input& input, LocationCheck& locations);
Result<void> validate_related(std::string_view rule_id, const Observation& observation, LocationCheck& locations);

}  // namespace varkle::evidence
