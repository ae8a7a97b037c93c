#pragma once
// Collectors that match patterns in the code-only text of the captured files.

#include "collectors/common/observation.hpp"
#include "collectors/model/source_model.hpp"
#include "evidence/collectors.hpp"
#include "input/input.hpp"
#include "policy/registry.hpp"
#include "sys/result.hpp"

namespace varkle::collectors::source {

using common::Observations;

Result<Observations> dependency_contract(const policy::Rule& rule, const model::SourceModel& model,
                                         const input::Input& input);
Result<Observations> foreign_accesses(const model::SourceModel& model, const input::Input& input);
Observations primitive_slots(const policy::Rule& rule, const model::SourceModel& model);
// Hands each observation to `emit` as soon as it is found; those emitted before a failure stay emitted.
Result<void> visit_navigation_chains(const model::SourceModel& model, const input::Input& input,
                                     const evidence::Emit& emit);

}  // namespace varkle::collectors::source
