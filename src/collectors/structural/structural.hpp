#pragma once
// Collectors over the shapes of classes and functions in the source model.

#include "collectors/common/observation.hpp"
#include "collectors/model/source_model.hpp"
#include "evidence/collectors.hpp"
#include "input/input.hpp"
#include "policy/registry.hpp"
#include "sys/result.hpp"

namespace varkle::collectors::structural {

using common::Observations;

Result<Observations> alternative_interfaces(const policy::Rule& rule, const model::SourceModel& model,
                                            const input::Input& input);
Observations forwarding_share(const policy::Rule& rule, const model::SourceModel& model);
Observations temporary_fields(const policy::Rule& rule, const model::SourceModel& model);
Observations function_crap(const policy::Rule& rule, const model::SourceModel& model);
// The same observations, handed to `emit` a batch of functions at a time so that the whole list is never held.
void visit_function_crap(const policy::Rule& rule, const model::SourceModel& model, const evidence::Emit& emit);
Observations unused_code(const model::SourceModel& model);
Observations unused_type_parameters(const model::SourceModel& model);
Observations repeated_dispatch(const model::SourceModel& model);

}  // namespace varkle::collectors::structural
