// Recording what rules see: measurements, findings and errors.

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "json/writer.hpp"
#include "policy/policy.hpp"
#include "report/report.hpp"
#include "sys/internal_error.hpp"
#include "sys/thread_owned.hpp"

namespace varkle::report {

// A global error also sets `has_global_error`, which `rule_error` leaves untouched; no rule id or
// location is attached to the stored error.
void Report::error(std::string message) {
    has_global_error = true;
    errors.push_back(ReportError{std::move(message), std::nullopt, std::nullopt});
}

// Works like `error`, but keeps the position with the message so the error can be ordered and
// shown at its place in a source file.
void Report::error_at(std::string message, Location location) {
    has_global_error = true;
    errors.push_back(ReportError{std::move(message), std::nullopt, std::move(location)});
}

// Only this rule becomes incomplete: its id goes into the set of incomplete rule ids, where a
// repeated call leaves a single entry, and the stored error keeps the id so it can be traced back
// to the rule.
void Report::rule_error(std::string_view rule_id, std::string_view error) {
    incomplete_rule_ids.insert(std::string(rule_id));
    // For rule "rust.function_lines" and error "timeout", the message reads "rule
    // rust.function_lines: timeout".
    std::string message = "rule " + std::string(rule_id) + ": " + std::string(error);
    errors.push_back(ReportError{std::move(message), std::string(rule_id), std::nullopt});
}

// True after any call to `error`, `error_at` or `rule_error`.
bool Report::has_errors() const { return !errors.empty(); }

namespace {

// The catalog position of a provider identity, appended when new.
std::uint64_t provider_position(const json::Value& identity, std::vector<json::Value>& provider_catalog) {
    // A linear search that compares each stored identity with `identity` by value.
    std::uint64_t position = 0;
    while (position < provider_catalog.size() && !(provider_catalog[position] == identity)) ++position;
    // Reaching the end means the identity is new, so it is appended and the returned position (the
    // old size) is its index. With two identities already in the catalog, a new third one gets
    // position 2.
    if (position == provider_catalog.size()) provider_catalog.push_back(identity);
    return position;
}

void check_related(const std::vector<std::string>& symbols, const std::vector<Location>& locations) {
    // Each related symbol pairs with the location at the same index, so the two lists must be the
    // same length; if they differ, the program stops.
    if (symbols.size() != locations.size()) internal_error("each related symbol must have a related location");
}

// A rule measures the items of one file together, so the path kept last on this thread is usually the one asked
// for again.
void measured_at(PendingMeasurement& measurement, TextPool& paths, const Location& location) {
    // One cached path per thread, so threads preparing records at the same time never share this
    // cache; the pool is asked only when the path changes.
    static sys::ThreadOwned<SharedText> owned;
    SharedText& last = owned.get();
    // Keeping the path only on a change means consecutive measurements of one file share a single
    // kept text.
    if (last.view() != location.path) last = paths.keep(location.path);
    measurement.path = last;
    measurement.line = location.line;
    measurement.column = location.column;
}

// The status of a finding before any suppression owns it.
std::string_view recorded_status(bool required) { return required ? "violation" : "indicator"; }

HeapOptional<MeasurementRelations> measurement_relations(std::vector<std::string> symbols,
                                                         std::vector<Location> locations) {
    // With both lists empty the measurement holds no relations, and its accessors then return the
    // empty statics below.
    if (symbols.empty() && locations.empty()) return std::nullopt;
    return MeasurementRelations{std::move(symbols), std::move(locations)};
}

constexpr std::string_view PROVIDER_REF_KEY = "provider_ref";

// The evidence of every `maximum` record.
constexpr std::string_view SOURCE_AUTHORED_EVIDENCE = R"({"scope":"source_authored"})";

}  // namespace

const std::vector<std::string>& Measurement::related_symbols() const {
    static const std::vector<std::string> none;
    // Measurements without relations all share one empty static vector, so callers always get a
    // reference and nothing is allocated.
    return relations ? relations->symbols : none;
}

const std::vector<Location>& Measurement::related_locations() const {
    static const std::vector<Location> none;
    return relations ? relations->locations : none;
}

// Builds "<smell>: <rule_id> <status>". The status word comes from the policy mode alone, not from
// the finding's `status` field, so it reads "violation" for Required and "indicator" for any other
// mode.
std::string Finding::headline() const {
    std::string text = smell.str();
    text.append(": ").append(rule_id.view()).append(" ");
    return text.append(recorded_status(policy_mode == policy::Mode::Required));
}

// For metric "body code lines", observed "61", condition ">" and threshold "60", this yields
// "Observed body code lines = 61; this satisfies the configured match condition > 60."
std::string Finding::explanation() const {
    std::string text = "Observed ";
    text.append(evaluation.metric.view()).append(" = ").append(evaluation.observed.view());
    text.append("; this satisfies the configured match condition ").append(evaluation.match_condition.view());
    text.append(" ").append(evaluation.threshold.view()).append(".");
    return text;
}

// Gives a view that stays valid for the life of the program, as `RecordedRule::rule_id` requires,
// so records can hold the id as a view.
std::string_view kept_rule_id(std::string_view rule_id) { return kept_text(rule_id); }

std::uint64_t Report::provider_reference(const json::Value& identity) {
    // This one may grow the catalog; `provider_reference_to_be` only reads it.
    return provider_position(identity, evidence_provider_catalog);
}

std::uint64_t Report::provider_reference_to_be(const json::Value& identity) const {
    // When the identity is absent, `find` returns the end and the result is the catalog size,
    // which is exactly the position `provider_reference` would append it at.
    auto found = std::find(evidence_provider_catalog.begin(), evidence_provider_catalog.end(), identity);
    return static_cast<std::uint64_t>(found - evidence_provider_catalog.begin());
}

namespace {

// The members of an evidence object as stored: the members left out are skipped and "provider_ref", when given, goes
// in at its place in key order, replacing one the rule may have set, so the evidence is never copied.
std::string normalized_members(const json::Value::Object& members, std::optional<std::uint64_t> reference) {
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    for (const auto& [key, value] : members) {
        // These members are dropped from every stored form: the provider is replaced by its
        // reference, and completeness and measured values are not kept.
        if (key == "provider" || key == "complete" || key == "measurements") continue;
        // Members arrive in key order, so the first key comparing at or above "provider_ref" marks
        // where the reference belongs. With keys "kind" and "scope" and reference 2, "kind" is
        // written, then "provider_ref":2, then "scope".
        if (reference && std::string_view(key) >= PROVIDER_REF_KEY) {
            writer.key(PROVIDER_REF_KEY).u64(*reference);
            // If the rule set "provider_ref" itself, that member is skipped, so the catalog
            // position wins and the key appears only once.
            const bool replaced = key == PROVIDER_REF_KEY;
            // Clearing the reference lets later members pass straight through and stops the
            // trailing write below.
            reference.reset();
            if (replaced) continue;
        }
        writer.key(key).value(value);
    }
    // Reached only when every kept key sorts before "provider_ref", so the reference goes last.
    if (reference) writer.key(PROVIDER_REF_KEY).u64(*reference);
    writer.end_object();
    return out;
}

}  // namespace

std::string normalized_measurement_evidence(const json::Value& evidence, std::vector<json::Value>& provider_catalog) {
    const json::Value::Object* members = evidence.object_items();
    // Arrays, numbers and other non-objects have no members to drop, so they are stored as compact
    // JSON as they are.
    if (members == nullptr) return json::compact(evidence);
    std::optional<std::uint64_t> reference;
    if (auto provider = members->find("provider"); provider != members->end()) {
        // The provider is looked up, and added if new, before any member is written, so its
        // reference is known when its place in key order comes.
        reference = provider_position(provider->second, provider_catalog);
    }
    return normalized_members(*members, reference);
}

std::optional<std::string> normalized_evidence_without_provider(const json::Value& evidence) {
    const json::Value::Object* members = evidence.object_items();
    if (members == nullptr) return json::compact(evidence);
    // Returning nothing tells the caller that this evidence needs the catalog and must go through
    // `normalized_measurement_evidence` instead.
    if (members->find("provider") != members->end()) return std::nullopt;
    return normalized_members(*members, std::nullopt);
}

RuleTexts rule_texts(const RuleMetadata& rule) {
    const guidance::Guidance& guidance = rule.guidance;
    RuleTexts texts;
    texts.signal = guidance.signal;
    texts.why_it_matters = guidance.why_it_matters;
    // Unlike the other texts, the review text is passed through `research_gated_review` together
    // with the reference URL instead of being copied directly.
    texts.review = guidance::research_gated_review(guidance.reference_url, guidance.review);
    texts.remediation = guidance.remediation;
    texts.contract = rule.contract;
    texts.reference_url = guidance.reference_url;
    texts.reference_check = reference_check();
    return texts;
}

// Built once per rule into `RuleMetadata::identity`; `prepared_record` assigns it to the identity
// part of each finding and then sets the id-dependent fields.
FindingIdentity finding_identity(std::string_view rule_id, const RuleMetadata& rule) {
    const guidance::Guidance& guidance = rule.guidance;
    FindingIdentity identity;
    identity.rule_id = rule_id;
    identity.rule_version = rule.rule_version;
    identity.guidance_ref = rule.guidance_ref;
    identity.smell_id = guidance.smell_id;
    identity.smell = guidance.smell;
    identity.category = guidance.category;
    identity.pattern_type = guidance.pattern_type;
    identity.certainty = guidance.certainty;
    return identity;
}

void Report::finding(const policy::Policy& policy, std::string_view rule_id, std::string symbol, Location location,
                     std::string_view metric, json::Value value, std::string_view comparison, json::Value threshold,
                     bool matched, json::Value evidence) {
    finding_with_relations(policy, rule_id, std::move(symbol), std::move(location), metric, std::move(value),
                           comparison, std::move(threshold), matched, FindingRelations{std::move(evidence), {}, {}});
}

void Report::finding_with_relations(const policy::Policy& policy, std::string_view rule_id, std::string symbol,
                                    Location location, std::string_view metric, json::Value value,
                                    std::string_view comparison, json::Value threshold, bool matched,
                                    FindingRelations relations) {
    // The length check runs before the policy check, so mismatched relations stop the program even
    // for a disabled rule.
    check_related(relations.symbols, relations.locations);
    // Returning before normalization keeps the providers of a disabled rule out of the catalog.
    if (!policy.enabled(rule_id)) return;
    // Normalization can grow the report's provider catalog, so this call changes the report. The
    // finding's compact copy is built only when a finding will follow.
    EvidenceTexts evidence{normalized_measurement_evidence(relations.evidence, evidence_provider_catalog),
                           matched ? json::compact(relations.evidence) : std::string()};
    finding_with_texts(policy, rule_id, std::move(symbol), std::move(location), metric, std::move(value), comparison,
                       std::move(threshold), matched, std::move(relations.symbols), std::move(relations.locations),
                       std::move(evidence));
}

void Report::finding_with_texts(const policy::Policy& policy, std::string_view rule_id, std::string symbol,
                                Location location, std::string_view metric, json::Value value,
                                std::string_view comparison, json::Value threshold, bool matched,
                                std::vector<std::string> related_symbols, std::vector<Location> related_locations,
                                EvidenceTexts evidence) {
    std::optional<PendingRecord> pending =
        prepare_record(policy, rule_id, std::move(symbol), std::move(location), metric, std::move(value), comparison,
                       std::move(threshold), matched, std::move(related_symbols), std::move(related_locations),
                       std::move(evidence));
    // A disabled rule yields no pending record, so nothing is appended.
    if (pending) record(std::move(*pending));
}

namespace {

// A record of `rule_id` as `Report::prepare_record` makes it, from the values' texts. `MeasuredEvidence` is a
// `std::string_view` or a `PendingMeasurement::ConstantEvidence`.
template <typename MeasuredEvidence>
std::optional<PendingRecord> prepared_record(Report& report, const RecordedRule& recorded, std::string_view symbol,
                                             const Location& location, std::string_view metric,
                                             std::string_view observed, std::string_view comparison,
                                             std::string_view threshold, bool matched,
                                             std::vector<std::string> related_symbols,
                                             std::vector<Location> related_locations,
                                             MeasuredEvidence measured_evidence, std::string finding_evidence) {
    // `metadata` is set only for enabled rules, and both callers return early for a disabled rule
    // before reaching here.
    const RuleMetadata& rule = *recorded.metadata;

    std::optional<PendingRecord> pending(std::in_place);
    PendingMeasurement& measurement = pending->measurement;
    measurement = PendingMeasurement(symbol, observed, measured_evidence);
    measurement.rule_id = recorded.rule_id;
    measurement.matched = matched;
    // The path goes through the per-thread cache, so the measurement holds a shared text from
    // `record_texts`.
    measured_at(measurement, report.record_texts, location);
    if (!matched) {
        // No finding follows, so the measurement takes what the rule handed over.
        measurement.relations = measurement_relations(std::move(related_symbols), std::move(related_locations));
        return pending;
    }
    // The lists are copied rather than moved, because the same lists go to the finding below and
    // the measurement keeps its own copy for the source-file checks.
    measurement.relations = measurement_relations(related_symbols, related_locations);

    // The policy mode is read only for matched records, since unmatched ones produce no finding.
    const policy::Mode mode = recorded.policy->selection(recorded.rule_id).mode;
    const bool required = mode == policy::Mode::Required;

    pending->finding = std::make_unique<Finding>();
    Finding& finding = *pending->finding;
    // Fills the identity part of the finding from the rule's prebuilt identity; the position, mode
    // and status are set by the lines below.
    static_cast<FindingIdentity&>(finding) = rule.identity;
    finding.policy_mode = mode;
    finding.status = recorded_status(required);
    // A finding blocks exactly when its rule's mode is Required; the exit code and the result
    // counts read this flag.
    finding.blocking = required;
    finding.diagnostic.rule = rule.texts;

    finding.evaluation.metric = metric;
    // The observed and threshold texts are copied into the shared pool, because the views passed
    // in refer to strings made by the caller for this call.
    finding.evaluation.observed = report.record_texts.keep(std::string(observed));
    finding.evaluation.match_condition = comparison;
    finding.evaluation.threshold = report.record_texts.keep(std::string(threshold));
    finding.evaluation.matched = true;

    finding.symbol = symbol;
    finding.location = location;
    finding.related_symbols = std::move(related_symbols);
    finding.related_locations = std::move(related_locations);
    // After `drop_finding_evidence` clears the flag, the evidence handed over is discarded here.
    if (report.keeps_finding_evidence) finding.evidence = std::move(finding_evidence);
    return pending;
}

// An integer as compact JSON.
template <typename Integer>
std::string integer_text(Integer value) {
    // 24 bytes hold the longest 64-bit integer: 20 digits for the unsigned maximum, or a sign and
    // 19 digits.
    char digits[24];
    // Only the end pointer is used, since a buffer of this size always has room for the digits.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

// A value as compact JSON; an integer, which most measured values and limits are, without a writer.
std::string value_text(const json::Value& value) {
    // Unsigned is tried first, so a non-negative integer takes that branch; both integer branches
    // skip the JSON writer.
    if (const std::uint64_t* number = value.unsigned_integer()) return integer_text(*number);
    if (const std::int64_t* number = value.signed_integer()) return integer_text(*number);
    return json::compact(value);
}

}  // namespace

std::optional<PendingRecord> Report::prepare_record(const policy::Policy& policy, std::string_view rule_id,
                                                    std::string_view symbol, const Location& location,
                                                    std::string_view metric, const json::Value& value,
                                                    std::string_view comparison, const json::Value& threshold,
                                                    bool matched, std::vector<std::string> related_symbols,
                                                    std::vector<Location> related_locations, EvidenceTexts evidence) {
    // Looks the rule up and then delegates; callers with many records of one rule can call
    // `recorded_rule` once and use the other overload.
    return prepare_record(recorded_rule(policy, rule_id), symbol, location, metric, value, comparison, threshold,
                          matched, std::move(related_symbols), std::move(related_locations), std::move(evidence));
}

RecordedRule Report::recorded_rule(const policy::Policy& policy, std::string_view rule_id) const {
    RecordedRule rule;
    rule.enabled = policy.enabled(rule_id);
    // For a disabled rule only `enabled` is set (to false); the id, metadata and policy stay
    // unset.
    if (!rule.enabled) return rule;
    auto found = rule_metadata.find(rule_id);
    // An enabled rule without registered metadata stops the program instead of recording.
    if (found == rule_metadata.end()) internal_error("registered rule");
    rule.rule_id = kept_rule_id(rule_id);
    rule.metadata = &found->second;
    rule.policy = &policy;
    return rule;
}

std::optional<PendingRecord> Report::prepare_record(const RecordedRule& rule, std::string_view symbol,
                                                    const Location& location, std::string_view metric,
                                                    const json::Value& value, std::string_view comparison,
                                                    const json::Value& threshold, bool matched,
                                                    std::vector<std::string> related_symbols,
                                                    std::vector<Location> related_locations, EvidenceTexts evidence) {
    // As in `finding_with_relations`, the length check comes before the enabled check.
    check_related(related_symbols, related_locations);
    if (!rule.enabled) return std::nullopt;
    // The threshold is turned into text only when the record matched, since only a finding shows
    // it.
    return prepared_record(*this, rule, symbol, location, metric, value_text(value), comparison,
                           matched ? value_text(threshold) : std::string(), matched, std::move(related_symbols),
                           std::move(related_locations), std::string_view(evidence.measurement),
                           std::move(evidence.finding));
}

void Report::record(PendingRecord pending) {
    // The index is taken before the push, so it is the position where the measurement lands;
    // because measurements are never reordered, the finding's `measurement_index` stays valid.
    const std::uint64_t measurement_index = measurements.size();
    measurements.push_back(std::move(pending.measurement));
    // Records without a finding stop here.
    if (!pending.finding) return;
    Finding& finding = findings.emplace_back(std::move(*pending.finding));
    finding.measurement_index = measurement_index;
}

void Report::drop_finding_evidence() {
    // Clearing the flag makes every later `prepared_record` skip the evidence, while the loop
    // overwrites the evidence of findings already kept.
    keeps_finding_evidence = false;
    for (Finding& finding : findings) finding.evidence = "null";
}

void Report::measure(std::string_view rule_id, std::string_view symbol, const Location& location,
                     std::vector<std::string> related_symbols, std::vector<Location> related_locations,
                     const json::Value& observed, bool matched, std::string_view evidence) {
    // Unlike the finding paths, this always runs the observed value through the JSON writer, and
    // it checks neither the policy nor the lengths of the related lists.
    PendingMeasurement measurement(symbol, json::compact(observed), evidence);
    measurement.rule_id = kept_rule_id(rule_id);
    measured_at(measurement, record_texts, location);
    measurement.relations = measurement_relations(std::move(related_symbols), std::move(related_locations));
    measurement.matched = matched;
    measurements.push_back(std::move(measurement));
}

void Report::maximum(const policy::Policy& policy, std::string_view rule_id, std::string symbol,
                     const Location& location, std::uint64_t value, std::string_view unit) {
    std::optional<PendingRecord> pending = prepare_maximum(policy, rule_id, std::move(symbol), location, value, unit);
    if (pending) record(std::move(*pending));
}

std::optional<PendingRecord> Report::prepare_maximum(const policy::Policy& policy, std::string_view rule_id,
                                                     std::string_view symbol, const Location& location,
                                                     std::uint64_t value, std::string_view unit) {
    // Every rule of the pack has a policy entry, so the limit can be read before the enabled check.
    const std::uint64_t limit = policy.parameter(rule_id, "maximum");
    const RecordedRule rule = recorded_rule(policy, rule_id);
    if (!rule.enabled) return std::nullopt;
    // The evidence never changes: the measurement's stored form and the finding's evidence are the same text.
    const bool matched = value > limit;
    // The unit stands in as the metric, the comparison is always ">", and no related symbols or
    // locations are recorded.
    return prepared_record(*this, rule, symbol, location, unit, integer_text(value), ">",
                           matched ? integer_text(limit) : std::string(), matched, {}, {},
                           PendingMeasurement::ConstantEvidence{SOURCE_AUTHORED_EVIDENCE},
                           matched ? std::string(SOURCE_AUTHORED_EVIDENCE) : std::string());
}

}  // namespace varkle::report
