/*
 * Turns each local type's associated functions into a small set of counts and checks them against
 * policy thresholds for four type-shape rules. `types` walks every entry of `facts.types` through
 * `record_each` and, per type, computes a `TypeMetrics` once with `type_metrics` and hands it to
 * the four rule functions in a fixed order. Each rule returns early when the policy disables it.
 * Otherwise it reads its thresholds with `parameter` and records one finding for the type whether
 * it matched or not. The metrics hold pointers into `facts.functions`, so they are only valid
 * while those facts stay alive and unmodified.
 */
#include "patterns/type_shapes.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "json/writer.hpp"
#include "patterns/parameter.hpp"
#include "sys/ratio.hpp"

namespace varkle::patterns {

namespace {

// Members are set in the order given, so the caller's order is the order passed to the JSON value.
json::Value object(std::initializer_list<std::pair<const char*, json::Value>> members) {
    json::Value value = json::Value::object();
    for (const auto& [key, member] : members) value.set(key, member);
    return value;
}

// The report reads the threshold of a matched finding only, so an unmatched one goes without.
json::Value threshold_if(bool matched, std::initializer_list<std::pair<const char*, json::Value>> members) {
    // A default-constructed value stands in for the threshold object when the rule did not match.
    return matched ? object(members) : json::Value();
}

// Evidence of string members only, in key order, as its compact JSON text.
std::string text_evidence(std::initializer_list<std::pair<std::string_view, std::string_view>> members) {
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    // Keys are written exactly as listed, so callers must pass them already sorted to get key
    // order.
    for (const auto& [key, member] : members) writer.key(key).string(member);
    writer.end_object();
    return out;
}

}  // namespace

// Each index in `type.functions` must be valid for `facts.functions`. For example, a type with
// three functions, two taking `self` of which one is an accessor, gives 3 functions, 2 receivers
// and 2 operations, because a free function that is not an accessor still counts as an operation.
TypeMetrics type_metrics(const scan::TypeFacts& type, const scan::Facts& facts) {
    TypeMetrics metrics;
    for (const std::uint64_t index : type.functions) {
        const scan::Function& function = facts.functions[index];
        metrics.functions.push_back(&function);
        if (function.receiver) metrics.receivers.push_back(&function);
        if (!function.accessor) ++metrics.operations;
        metrics.lines += function.lines;
    }
    return metrics;
}

void data_class(const std::string& symbol, const scan::TypeFacts& type, const TypeMetrics& metrics,
                const policy::Policy& policy, PendingFindings& report) {
    constexpr std::string_view rule = "rust.data_class";
    // A disabled rule records nothing at all, not even an unmatched finding.
    if (!policy.enabled(rule)) return;
    const std::uint64_t minimum_fields = parameter(policy, rule, "minimum_fields");
    const std::uint64_t maximum_operations = parameter(policy, rule, "maximum_operations");
    // With minimum_fields 5 and maximum_operations 2, a type of 6 fields and 1 non-accessor
    // function matches, while 6 fields and 3 operations does not.
    const bool matched = type.field_count >= minimum_fields && metrics.operations <= maximum_operations;
    // Built once on first call and reused for every type, since the text depends on no input.
    static const std::string evidence =
        text_evidence({{"accessor_definition", "strict_source_shape"}, {"enum_fields", "maximum_per_variant"}});
    report.finding_with_evidence_text(
        rule, symbol, type.location, "fields and non-accessor operations",
        object({{"fields", type.field_count}, {"operations", metrics.operations}}), "fields >= and operations <=",
        threshold_if(matched, {{"maximum_operations", maximum_operations}, {"minimum_fields", minimum_fields}}),
        matched, evidence);
}

void lazy_class(const std::string& symbol, const scan::TypeFacts& type, const TypeMetrics& metrics,
                const policy::Policy& policy, PendingFindings& report) {
    constexpr std::string_view rule = "rust.lazy_class";
    if (!policy.enabled(rule)) return;
    const std::uint64_t maximum_fields = parameter(policy, rule, "maximum_fields");
    const std::uint64_t maximum_functions = parameter(policy, rule, "maximum_functions");
    const std::uint64_t maximum_lines = parameter(policy, rule, "maximum_lines");
    // Counts every associated function, accessors and free functions included, unlike
    // `operations`.
    const std::uint64_t functions = metrics.functions.size();
    // All three bounds are inclusive; a type of 2 fields, 3 functions and 40 lines matches limits
    // of 2, 3 and 40.
    const bool matched =
        type.field_count <= maximum_fields && functions <= maximum_functions && metrics.lines <= maximum_lines;
    static const std::string evidence = text_evidence({{"scope", "source_authored_members"}});
    report.finding_with_evidence_text(
        rule, symbol, type.location, "fields/functions/code lines",
        object({{"fields", type.field_count}, {"functions", functions}, {"lines", metrics.lines}}), "all <=",
        threshold_if(matched, {{"maximum_fields", maximum_fields},
                               {"maximum_functions", maximum_functions},
                               {"maximum_lines", maximum_lines}}),
        matched, evidence);
}

void forwarding_share(const std::string& symbol, const scan::TypeFacts& type, const TypeMetrics& metrics,
                      const policy::Policy& policy, PendingFindings& report) {
    constexpr std::string_view rule = "rust.forwarding_share";
    // A type without receiver methods gets no finding, which also keeps the share's denominator
    // `methods` nonzero.
    if (!policy.enabled(rule) || metrics.receivers.empty()) return;
    std::uint64_t forwarded = 0;
    for (const scan::Function* function : metrics.receivers)
        if (function->forwarding) ++forwarded;
    const std::uint64_t methods = metrics.receivers.size();
    const std::uint64_t minimum_methods = parameter(policy, rule, "minimum_methods");
    const std::uint64_t percent = parameter(policy, rule, "minimum_share_percent");
    // The forwarded share is `forwarded / methods` compared with `percent` by `ratio::at_least`;
    // for example, 3 forwarding methods out of 4 make a 75 percent share.
    const bool matched = methods >= minimum_methods && ratio::at_least(forwarded, methods, percent, ratio::PERCENT);
    static const std::string evidence = text_evidence({{"resolved_type_equivalence", "not_checked"}});
    report.finding_with_evidence_text(
        rule, symbol, type.location, "syntactic forwarding share",
        object({{"forwarding", forwarded}, {"methods", methods}}), "methods and share >=",
        threshold_if(matched, {{"minimum_methods", minimum_methods}, {"minimum_share_percent", percent}}), matched,
        evidence);
}

void temporary_fields(const std::string& symbol, const scan::TypeFacts& type, const TypeMetrics& metrics,
                      const policy::Policy& policy, PendingFindings& report) {
    constexpr std::string_view rule = "rust.temporary_fields";
    // Enums and types with no receiver methods get no finding for this rule.
    if (!policy.enabled(rule) || type.is_enum || metrics.receivers.empty()) return;
    const std::uint64_t maximum_use_percent = parameter(policy, rule, "maximum_use_percent");
    const std::uint64_t minimum_methods = parameter(policy, rule, "minimum_methods");
    const std::uint64_t minimum_fields = parameter(policy, rule, "minimum_fields");
    const std::uint64_t methods = metrics.receivers.size();

    json::Value counts = json::Value::array();
    std::uint64_t low_use = 0;
    // Only fields flagged optional are candidates; the others never count toward `low_use`.
    for (const scan::Field& field : type.fields) {
        if (!field.optional) continue;
        const std::string& name = field.name;
        std::uint64_t count = 0;
        for (const scan::Function* function : metrics.receivers)
            if (std::binary_search(function->field_uses.begin(), function->field_uses.end(), name)) ++count;
        // A field used by 2 of 10 receiver methods has a 20 percent use share, checked against
        // `maximum_use_percent` by `ratio::at_most`; a field that fails the check is dropped from
        // both the count and the evidence.
        if (!ratio::at_most(count, methods, maximum_use_percent, ratio::PERCENT)) continue;
        ++low_use;
        // Each entry is a `[name, count]` pair, in field declaration order.
        counts.push(json::Value(json::Value::Array{json::Value(name), json::Value(count)}));
    }
    const bool matched = low_use >= minimum_fields && methods >= minimum_methods;
    // Unlike the other three rules, the thresholds are always reported and the evidence is built
    // per type, because it carries that type's field use counts.
    report.finding(rule, symbol, type.location, "low-use optional syntax fields",
                   object({{"fields", low_use}, {"methods", methods}}), "field/method minima and use <=",
                   object({{"maximum_use_percent", maximum_use_percent},
                           {"minimum_fields", minimum_fields},
                           {"minimum_methods", minimum_methods}}),
                   matched,
                   object({{"access_scope", "direct_receiver_projections"},
                           {"field_use_counts", std::move(counts)},
                           {"option_interpretation", "spelled_syntax"}}));
}

void types(const scan::Facts& facts, const policy::Policy& policy, report::Report& report) {
    // Pointers to the map entries, in the map's iteration order, let `record_each` work on a plain
    // vector without copying the type facts.
    std::vector<const std::pair<const std::string, scan::TypeFacts>*> entries;
    entries.reserve(facts.types.size());
    for (const auto& entry : facts.types) entries.push_back(&entry);
    record_each(entries, policy, report, [&](const auto* entry, PendingFindings& pending) {
        const auto& [key, type] = *entry;
        // Computed once and shared by all four rules, which add their findings to `pending` in
        // this call order.
        const TypeMetrics metrics = type_metrics(type, facts);
        data_class(key, type, metrics, policy, pending);
        lazy_class(key, type, metrics, policy, pending);
        forwarding_share(key, type, metrics, policy, pending);
        temporary_fields(key, type, metrics, policy, pending);
    });
}

}  // namespace varkle::patterns
