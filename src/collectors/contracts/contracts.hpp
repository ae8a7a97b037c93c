/*
 * Declares the capability and inheritance collectors. Only library_capabilities reads the input
 * files and can fail. The other four work from the source model alone, and of those only
 * nominal_slot_contract also takes its rule.
 */
#pragma once
// Collectors of capability and inheritance contracts.

#include "collectors/common/observation.hpp"
#include "collectors/model/source_model.hpp"
#include "input/input.hpp"
#include "policy/registry.hpp"
#include "sys/result.hpp"

namespace varkle::collectors::contracts {

using common::Observations;

Result<Observations> library_capabilities(const policy::Rule& rule, const model::SourceModel& model,
                                          const input::Input& input);
Observations nominal_slot_contract(const policy::Rule& rule, const model::SourceModel& model);
Observations parallel_inheritance(const model::SourceModel& model);
Observations port_conformance(const model::SourceModel& model);
Observations refused_bequest(const model::SourceModel& model);

}  // namespace varkle::collectors::contracts
