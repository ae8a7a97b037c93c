/*
 * Routes each collector rule by the kind its id names: first to a family (source, structural,
 * contracts, history), then to a group, then to the kind's collector. Every dispatcher ends in
 * misrouted for kinds outside its share. Every family except history reads one source model, which
 * model() builds lazily, once, and shares. expect() may start the whole-list rules on a pool when
 * there are at least two of them. collect_with() then takes each of those lists once, streams
 * navigation chains and function CRAP through emit, and collects any other rule whole before
 * emitting it.
 */
#include "collectors/built_in_collectors.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "collectors/contracts/contracts.hpp"
#include "collectors/history/history.hpp"
#include "collectors/source/source.hpp"
#include "collectors/structural/structural.hpp"
#include "sys/internal_error.hpp"

namespace varkle::collectors {
namespace {

using rule_runtime::RuleKind;
using Family = rule_runtime::CollectorDomain::Family;

// A kind outside a dispatcher's share of the catalog: no rule id can cause it.
[[noreturn]] void misrouted(RuleKind kind) {
    internal_error("built-in collector dispatch reached the wrong family for " +
                   std::string(rule_runtime::suffix(kind)));
}

// Navigation chains and function risk hand their observations over while they run, a batch at a time, so that a
// large corpus never holds them all: they are never collected ahead.
bool streamed(RuleKind kind) { return kind == RuleKind::NavigationChains || kind == RuleKind::FunctionCrap; }

}  // namespace

BuiltInCollectors::BuiltInCollectors(const input::Input& input, ModelBuilder build)
    : input_(input), build_(std::move(build)) {}

// Building the model before any job starts means a job on the pool that reaches model() finds
// model_ already set and only reads it. History jobs and unknown ids never call model(), so no job
// ever emplaces it.
void BuiltInCollectors::expect(const std::vector<const policy::Rule*>& rules) {
    // The jobs share the model, so it is built here, by the rule that would have built it.
    const auto builder =
        std::find_if(rules.begin(), rules.end(), [](const policy::Rule* rule) { return reads_model(*rule); });
    if (builder != rules.end()) (void)model(**builder);
    for (const policy::Rule* rule : rules) {
        auto kind = rule_runtime::rule_kind_from_id(rule->id);
        // Rules with unknown ids are left to collect_with, which reports their error. Streamed
        // kinds are left to it as well, since they need emit.
        if (kind.ok() && !streamed(*kind)) ahead_rules_.push_back(rule);
    }
    // With zero or one rule, nothing runs ahead. Clearing the list keeps collect_with from looking
    // up an index in ahead_, which stays null.
    if (ahead_rules_.size() < 2) {
        ahead_rules_.clear();
        return;
    }
    // The job list is a copy, because collect_with writes nullptr into ahead_rules_ while jobs may
    // still be reading it. Job i collects the rule at index i.
    ahead_ = std::make_unique<parallel::Ahead<Result<common::Observations>>>(
        ahead_rules_.size(), [this, jobs = ahead_rules_](std::size_t index) { return collect(*jobs[index]); });
}

Result<void> BuiltInCollectors::collect_with(const policy::Rule& rule, const evidence::Emit& emit) {
    auto kind = rule_runtime::rule_kind_from_id(rule.id);
    if (!kind.ok()) return fail(kind.error());
    // Matched by address. Because the slot is then nulled, a rule asked for again misses here and
    // falls through to collect.
    if (auto found = std::find(ahead_rules_.begin(), ahead_rules_.end(), &rule); found != ahead_rules_.end()) {
        const auto index = static_cast<std::size_t>(found - ahead_rules_.begin());
        *found = nullptr;  // taken once: a rule asked for again is collected afresh
        // The list of the job started for this same index; an error from that job fails the rule
        // before anything is emitted.
        auto observations = ahead_->take(index);
        if (!observations.ok()) return fail(observations.error());
        for (evidence::Observation& observation : *observations) emit(std::move(observation));
        return {};
    }
    // Streamed kinds go straight to their visitor with emit. A model failure fails the rule before
    // anything is emitted.
    if (*kind == RuleKind::NavigationChains) {
        auto shared = model(rule);
        if (!shared.ok()) return fail(shared.error());
        return source::visit_navigation_chains(**shared, input_, emit);
    }
    if (*kind == RuleKind::FunctionCrap) {
        auto shared = model(rule);
        if (!shared.ok()) return fail(shared.error());
        structural::visit_function_crap(rule, **shared, emit);
        return {};
    }
    // Any other rule, including one asked for a second time, is collected whole and then emitted,
    // so a failing collector emits nothing.
    auto observations = collect(rule);
    if (!observations.ok()) return fail(observations.error());
    for (evidence::Observation& observation : *observations) emit(std::move(observation));
    return {};
}

Result<common::Observations> BuiltInCollectors::collect(const policy::Rule& rule) {
    auto kind = rule_runtime::rule_kind_from_id(rule.id);
    if (!kind.ok()) return fail(kind.error());
    // The history check comes before dispatch, so a rule that needs history fails with its id even
    // when its family would otherwise build the model.
    if (rule_runtime::needs_history(*kind) && !input_.history.available)
        return fail("Git history is unavailable for built-in collector: " + rule.id);
    rule_runtime::CollectorDomain domain = rule_runtime::collector_domain(*kind);
    // History collectors read only the input and never build or wait on the model.
    if (domain.family == Family::History) return collect_history(*kind);
    // Every other collector reads the model, so a model failure is the rule's error before it runs.
    auto shared = model(rule);
    if (!shared.ok()) return fail(shared.error());
    switch (domain.family) {
        case Family::Source: return collect_source(*kind, rule, **shared);
        case Family::Structural: return collect_structural(*kind, domain.structural, rule, **shared);
        case Family::Contracts: return collect_contracts(*kind, domain.contract, rule, **shared);
        case Family::History: break;
    }
    misrouted(*kind);
}

bool BuiltInCollectors::reads_model(const policy::Rule& rule) {
    auto kind = rule_runtime::rule_kind_from_id(rule.id);
    if (!kind.ok()) return false;
    // Unknown ids give false, because collect fails on them before reaching the model. Every kind
    // outside the History family gives true.
    return *kind == RuleKind::NavigationChains || rule_runtime::collector_domain(*kind).family != Family::History;
}

Result<const model::SourceModel*> BuiltInCollectors::model(const policy::Rule& rule) {
    // Only the first caller's rule reaches the builder. Later rules share its result: if the build
    // fails for rule A, rule B gets A's message.
    if (!model_) model_.emplace(build_(rule, input_));
    // The pointer is into model_, which is never reset, so it stays valid for the object's
    // lifetime.
    if (!model_->ok()) return fail(model_->error());
    return &model_->value();
}

Result<common::Observations> BuiltInCollectors::collect_source(RuleKind kind, const policy::Rule& rule,
                                                               const Model& model) {
    switch (kind) {
        case RuleKind::DependencyContract: return source::dependency_contract(rule, model, input_);
        case RuleKind::ForeignAccesses: return source::foreign_accesses(model, input_);
        case RuleKind::PrimitiveSlots: return source::primitive_slots(rule, model);
        case RuleKind::NavigationChains:
            // collect_with sends navigation chains to the visitor before collect is reached, so
            // only a direct call to collect gets here.
            internal_error("navigation chains are streamed by collect_with, never collected whole");
        default: misrouted(kind);
    }
}

Result<common::Observations> BuiltInCollectors::collect_structural(RuleKind kind,
                                                                   rule_runtime::StructuralCollector group,
                                                                   const policy::Rule& rule, const Model& model) {
    switch (group) {
        case rule_runtime::StructuralCollector::ClassShape: return collect_class_shape(kind, rule, model);
        case rule_runtime::StructuralCollector::FunctionRisk: return collect_function_risk(kind, rule, model);
        case rule_runtime::StructuralCollector::Repetition:
            // The Repetition group serves a single kind.
            if (kind != RuleKind::RepeatedDispatch) misrouted(kind);
            return structural::repeated_dispatch(model);
    }
    // Reached only if group holds a value outside the enumerators, since every case above returns
    // or stops.
    misrouted(kind);
}

Result<common::Observations> BuiltInCollectors::collect_class_shape(RuleKind kind, const policy::Rule& rule,
                                                                    const Model& model) {
    switch (kind) {
        case RuleKind::AlternativeInterfaces: return structural::alternative_interfaces(rule, model, input_);
        case RuleKind::ForwardingShare: return structural::forwarding_share(rule, model);
        case RuleKind::TemporaryFields: return structural::temporary_fields(rule, model);
        default: misrouted(kind);
    }
}

common::Observations BuiltInCollectors::collect_function_risk(RuleKind kind, const policy::Rule& rule,
                                                              const Model& model) {
    switch (kind) {
        case RuleKind::FunctionCrap: return structural::function_crap(rule, model);
        case RuleKind::UnusedCode: return structural::unused_code(model);
        case RuleKind::UnusedTypeParameters: return structural::unused_type_parameters(model);
        default: misrouted(kind);
    }
}

Result<common::Observations> BuiltInCollectors::collect_contracts(RuleKind kind, rule_runtime::ContractCollector group,
                                                                  const policy::Rule& rule, const Model& model) {
    switch (group) {
        case rule_runtime::ContractCollector::Capability: return collect_capabilities(kind, rule, model);
        case rule_runtime::ContractCollector::Inheritance: return collect_inheritance(kind, model);
    }
    misrouted(kind);
}

Result<common::Observations> BuiltInCollectors::collect_capabilities(RuleKind kind, const policy::Rule& rule,
                                                                     const Model& model) {
    switch (kind) {
        case RuleKind::LibraryCapabilities: return contracts::library_capabilities(rule, model, input_);
        case RuleKind::NominalSlotContract: return contracts::nominal_slot_contract(rule, model);
        default: misrouted(kind);
    }
}

common::Observations BuiltInCollectors::collect_inheritance(RuleKind kind, const Model& model) {
    switch (kind) {
        case RuleKind::ParallelInheritance: return contracts::parallel_inheritance(model);
        case RuleKind::PortConformance: return contracts::port_conformance(model);
        case RuleKind::RefusedBequest: return contracts::refused_bequest(model);
        default: misrouted(kind);
    }
}

common::Observations BuiltInCollectors::collect_history(RuleKind kind) {
    switch (kind) {
        case RuleKind::DivergentChange: return history::divergent_change(input_);
        case RuleKind::ShotgunSurgery: return history::shotgun_surgery(input_);
        default: misrouted(kind);
    }
}

}  // namespace varkle::collectors
