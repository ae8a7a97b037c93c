#pragma once
// The built-in collectors of one scan: for each collector rule without supplied evidence, the collector of
// its kind, run on a source model that is built at the first rule needing it and shared by all later ones.
//
//     collectors::BuiltInCollectors collectors(input);
//     evidence::apply(bundle, input, registry, report, collectors);

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "collectors/common/observation.hpp"
#include "collectors/model/source_model.hpp"
#include "evidence/collectors.hpp"
#include "input/input.hpp"
#include "parallel/ahead.hpp"
#include "policy/registry.hpp"
#include "rule_runtime/rule_kind.hpp"
#include "sys/result.hpp"

namespace varkle::collectors {

using ModelBuilder = std::function<Result<model::SourceModel>(const policy::Rule&, const input::Input&)>;

class BuiltInCollectors final : public evidence::Collectors {
public:
    // Does no work; `input` must outlive the object. `build` makes the model (replaceable in tests).
    explicit BuiltInCollectors(const input::Input& input, ModelBuilder build = model::source_model);

    // Navigation chains and function risk (CRAP) are emitted while their collector runs; every other kind's list
    // is produced whole first, so a failing collector emits nothing.
    Result<void> collect_with(const policy::Rule& rule, const evidence::Emit& emit) override;

    // Builds the model at the first of `rules` that reads it, as `collect_with` would, then begins collecting on
    // the pool every rule whose list is produced whole; `collect_with` takes those lists in any order it asks.
    void expect(const std::vector<const policy::Rule*>& rules) override;

    // Every observation of one rule. A navigation-chain rule is a defect here (an internal error).
    Result<common::Observations> collect(const policy::Rule& rule);

    // Whether asking for `rule` builds the model (when no earlier rule has).
    static bool reads_model(const policy::Rule& rule);

private:
    using RuleKind = rule_runtime::RuleKind;

    // Built at the first call, never rebuilt: a failed build gives its message to every later caller.
    Result<const model::SourceModel*> model(const policy::Rule& rule);

    // One dispatcher per family and group; each gets the model that the rule's collector reads.
    using Model = model::SourceModel;
    Result<common::Observations> collect_source(RuleKind kind, const policy::Rule& rule, const Model& model);
    Result<common::Observations> collect_structural(RuleKind kind, rule_runtime::StructuralCollector group,
                                                    const policy::Rule& rule, const Model& model);
    Result<common::Observations> collect_class_shape(RuleKind kind, const policy::Rule& rule, const Model& model);
    common::Observations collect_function_risk(RuleKind kind, const policy::Rule& rule, const Model& model);
    Result<common::Observations> collect_contracts(RuleKind kind, rule_runtime::ContractCollector group,
                                                   const policy::Rule& rule, const Model& model);
    Result<common::Observations> collect_capabilities(RuleKind kind, const policy::Rule& rule, const Model& model);
    common::Observations collect_inheritance(RuleKind kind, const Model& model);
    common::Observations collect_history(RuleKind kind);

    const input::Input& input_;
    ModelBuilder build_;
    std::optional<Result<model::SourceModel>> model_;
    // The rules collected ahead and their lists; declared after the model, which their jobs read, so they go first.
    std::vector<const policy::Rule*> ahead_rules_;
    std::unique_ptr<parallel::Ahead<Result<common::Observations>>> ahead_;
};

}  // namespace varkle::collectors
