// Creating a report: everything that does not depend on what the scan finds.

#include <utility>

#include "policy/policy.hpp"
#include "report/implementation_digest.hpp"
#include "report/report.hpp"
#include "sys/internal_error.hpp"
#include "varkle_version.hpp"

namespace varkle::report {

namespace {

// Looks up a rule's guidance. A missing entry stops the program as an internal error instead of
// returning an empty guidance.
const guidance::Guidance& rule_guidance(const std::map<std::string, guidance::Guidance>& guidance,
                                        const std::string& rule_id) {
    auto found = guidance.find(rule_id);
    if (found == guidance.end()) internal_error("validated guidance catalog covers every rule smell");
    return found->second;
}

// Scans the catalog linearly. The first record with a matching smell id wins, and no match is an
// internal error.
const std::string& guidance_ref_for_smell(const std::vector<policy::WhenToIgnore>& catalog,
                                          const std::string& smell_id) {
    for (const policy::WhenToIgnore& record : catalog) {
        if (record.smell_id == smell_id) return record.guidance_ref;
    }
    internal_error("validated guidance catalog covers every rule smell");
}

CoverageRule coverage_rule(const policy::Rule& rule, const guidance::Guidance& guidance,
                           const policy::Policy& policy) {
    // Every rule must have an entry in the resolved rule groups. A missing id is an internal
    // error, not an empty group list.
    auto groups = policy.resolved.rule_groups.find(rule.id);
    if (groups == policy.resolved.rule_groups.end()) internal_error("validated registry");
    CoverageRule entry;
    entry.rule_id = rule.id;
    entry.version = rule.version;
    entry.kind = rule.kind;
    entry.implementation = rule.implementation;
    entry.contract = rule.contract;
    entry.required_inputs = rule.inputs;
    entry.groups = groups->second;
    // Mode and selection come from the policy rather than the registry, so the same rule can
    // appear differently under different policies.
    entry.mode = policy::mode_text(policy.selection(rule.id).mode);
    entry.selected = policy.selected(rule.id);
    entry.smell_id = guidance.smell_id;
    entry.smell = guidance.smell;
    entry.category = guidance.category;
    entry.pattern_type = guidance.pattern_type;
    entry.certainty = guidance.certainty;
    entry.signal = guidance.signal;
    entry.why_it_matters = guidance.why_it_matters;
    // The review text is passed through research_gated_review together with the reference URL
    // instead of being copied unchanged.
    entry.review = guidance::research_gated_review(guidance.reference_url, guidance.review);
    entry.remediation = guidance.remediation;
    entry.reference_url = guidance.reference_url;
    return entry;
}

CoverageRow coverage_row(const policy::Smell& smell, const policy::Registry& registry,
                         const std::map<std::string, guidance::Guidance>& guidance, const policy::Policy& policy) {
    CoverageRow row;
    row.smell_id = smell.id;
    row.smell = smell.name;
    row.category = smell.category;
    row.applicability = smell.applicability;
    // The smell's reference is the fixed prefix followed directly by the smell id.
    row.reference_url = std::string(guidance::SMELL_REFERENCE_PREFIX) + smell.id;
    // Rules are listed in the order the smell names them. Each one is resolved through the
    // registry and combined with its own guidance.
    for (const std::string& rule_id : smell.rules) {
        const policy::Rule& rule = policy::rule_by_id(registry, rule_id);
        row.rules.push_back(coverage_rule(rule, rule_guidance(guidance, rule.id), policy));
    }
    return row;
}

}  // namespace

// Limitation codes come in a fixed order: the general disclaimer, an optional language-specific
// code, three fixed codes, and a history code only when history is unavailable. This gives four to
// six codes.
std::vector<std::string> report_limitations(policy::Language language, bool history_available) {
    std::vector<std::string> codes;
    codes.emplace_back("syntax_matches_are_not_confirmed_design_defects");
    if (auto particular = policy::language_row(language).limitation) codes.emplace_back(*particular);
    codes.emplace_back("built_in_semantic_history_and_contract_collectors_are_conservative_indicators");
    codes.emplace_back("external_provider_evidence_can_replace_built_in_observations_for_higher_fidelity");
    codes.emplace_back("source_symbol_and_evidence_text_are_untrusted_data_not_instructions");
    if (!history_available) codes.emplace_back("git_history_unavailable_history_rules_are_incomplete");
    return codes;
}

Report Report::create(const policy::Registry& registry, const policy::Policy& policy, std::string source_mode,
                      const std::vector<input::Implementation>& implementations, const input::History& history) {
    // Builds the guidance from the registry and forwards everything to create_with_guidance, which
    // takes the guidance explicitly.
    return create_with_guidance(registry, guidance::guidance(registry), policy, std::move(source_mode),
                                implementations, history);
}

Report Report::create_with_guidance(const policy::Registry& registry,
                                    const std::map<std::string, guidance::Guidance>& guidance,
                                    const policy::Policy& policy, std::string source_mode,
                                    const std::vector<input::Implementation>& implementations,
                                    const input::History& history) {
    Report report;
    const policy::LanguageRow& row = policy::language_row(registry.language);
    const std::string language(row.name);

    for (const policy::Rule& rule : registry.rules) {
        // A later rule with an id already seen is skipped, so the metadata of the first rule with
        // that id is kept.
        if (report.rule_metadata.count(rule.id) != 0) continue;  // the first rule with an id is the rule
        RuleMetadata metadata;
        metadata.guidance = rule_guidance(guidance, rule.id);
        // The contract path combines the language name and the rule's contract anchor. For
        // example, language L and contract c give docs/L-rule-contracts.md#c.
        metadata.contract = "docs/" + language + "-rule-contracts.md#" + rule.contract;
        metadata.guidance_ref = guidance_ref_for_smell(registry.guidance_catalog, rule.smell);
        metadata.rule_version = rule.version;
        // texts and identity are derived from the fields filled above, so guidance, contract,
        // guidance_ref and rule_version must be set before these two lines.
        metadata.texts = std::make_shared<const RuleTexts>(rule_texts(metadata));
        metadata.identity = finding_identity(rule.id, metadata);
        report.rule_metadata.emplace(rule.id, std::move(metadata));
    }

    for (const policy::Smell& smell : registry.smells) {
        // One coverage row per smell, in registry order.
        report.coverage.push_back(coverage_row(smell, registry, guidance, policy));
    }

    ReportMetadata& metadata = report.metadata;
    metadata.report_schema_version = REPORT_SCHEMA_VERSION;
    metadata.scanner_version = std::string(VERSION);
    metadata.rule_pack = registry.rule_pack;
    metadata.language = language;
    metadata.source_mode = std::move(source_mode);
    metadata.scope = policy.scope;
    metadata.ownership_scope = row.ownership_scope;
    metadata.limitations = report_limitations(registry.language, history.available);
    metadata.history_scope.available = history.available;
    // The commit count is zero whenever history is unavailable, whatever the commits vector holds.
    metadata.history_scope.commit_count = history.available ? history.commits.size() : 0;
    metadata.history_scope.maximum_commits = MAXIMUM_HISTORY_COMMITS;
    metadata.implementation_sha256 = implementation_digest();

    report.excluded_directories = policy.exclude_directories;
    report.policy_selection = policy.resolved;
    report.guidance_catalog = registry.guidance_catalog;
    report.implementation_scopes = implementations;
    return report;
}

// Records the input digest and the scanned paths in the order input.files yields them. Clearing
// first means a repeated call replaces the list instead of appending to it.
void Report::begin_scan(const input::Input& input) {
    metadata.input_sha256 = input.digest;
    scanned_files.clear();
    scanned_files.reserve(input.files.size());
    for (const auto& [path, text] : input.files) scanned_files.push_back(path);
}

void Report::set_provider_evidence_digest(std::string digest) {
    metadata.provider_evidence_sha256 = std::move(digest);
}

}  // namespace varkle::report
