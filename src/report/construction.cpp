// Creating a report: everything that does not depend on what the scan finds.

#include <utility>

#include "policy/policy.hpp"
#include "report/implementation_digest.hpp"
#include "report/report.hpp"
#include "sys/internal_error.hpp"
#include "varkle_version.hpp"

namespace varkle::report {

namespace {

const guidance::Guidance& rule_guidance(const std::map<std::string, guidance::Guidance>& guidance,
                                        const std::string& rule_id) {
    auto found = guidance.find(rule_id);
    if (found == guidance.end()) internal_error("validated guidance catalog covers every rule smell");
    return found->second;
}

const std::string& guidance_ref_for_smell(const std::vector<policy::WhenToIgnore>& catalog,
                                          const std::string& smell_id) {
    for (const policy::WhenToIgnore& record : catalog) {
        if (record.smell_id == smell_id) return record.guidance_ref;
    }
    internal_error("validated guidance catalog covers every rule smell");
}

json::Value text_list(const std::vector<std::string>& texts) {
    json::Value list = json::Value::array();
    for (const std::string& text : texts) list.push(text);
    return list;
}

json::Value rule_entry(const policy::Rule& rule, const guidance::Guidance& guidance, const policy::Policy& policy) {
    auto groups = policy.resolved.rule_groups.find(rule.id);
    if (groups == policy.resolved.rule_groups.end()) internal_error("validated registry");
    json::Value entry = json::Value::object();
    entry.set("category", guidance.category);
    entry.set("certainty", guidance.certainty);
    entry.set("contract", rule.contract);
    entry.set("groups", text_list(groups->second));
    entry.set("implementation", rule.implementation);
    entry.set("kind", rule.kind);
    entry.set("mode", policy::mode_text(policy.selection(rule.id).mode));
    entry.set("pattern_type", guidance.pattern_type);
    entry.set("reference_check", reference_check_value());
    entry.set("reference_url", guidance.reference_url);
    entry.set("remediation", guidance.remediation);
    entry.set("required_inputs", text_list(rule.inputs));
    entry.set("review", guidance::research_gated_review(guidance.reference_url, guidance.review));
    entry.set("rule_id", rule.id);
    entry.set("selected", policy.selected(rule.id));
    entry.set("signal", guidance.signal);
    entry.set("smell", guidance.smell);
    entry.set("smell_id", guidance.smell_id);
    entry.set("version", rule.version);
    entry.set("why_it_matters", guidance.why_it_matters);
    return entry;
}

json::Value coverage_row(const policy::Smell& smell, const policy::Registry& registry,
                         const std::map<std::string, guidance::Guidance>& guidance, const policy::Policy& policy) {
    json::Value rules = json::Value::array();
    for (const std::string& rule_id : smell.rules) {
        const policy::Rule& rule = policy::rule_by_id(registry, rule_id);
        rules.push(rule_entry(rule, rule_guidance(guidance, rule.id), policy));
    }
    json::Value row = json::Value::object();
    row.set("applicability", smell.applicability);
    row.set("category", smell.category);
    row.set("reference_url", std::string(guidance::SMELL_REFERENCE_PREFIX) + smell.id);
    row.set("rules", std::move(rules));
    row.set("smell", smell.name);
    row.set("smell_id", smell.id);
    return row;
}

}  // namespace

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
        if (report.rule_metadata.count(rule.id) != 0) continue;  // the first rule with an id is the rule
        RuleMetadata metadata;
        metadata.guidance = rule_guidance(guidance, rule.id);
        metadata.contract = "docs/" + language + "-rule-contracts.md#" + rule.contract;
        metadata.guidance_ref = guidance_ref_for_smell(registry.guidance_catalog, rule.smell);
        metadata.rule_version = rule.version;
        report.rule_metadata.emplace(rule.id, std::move(metadata));
    }

    for (const policy::Smell& smell : registry.smells) {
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
    metadata.history_scope.commit_count = history.available ? history.commits.size() : 0;
    metadata.history_scope.maximum_commits = MAXIMUM_HISTORY_COMMITS;
    metadata.implementation_sha256 = implementation_digest();

    report.excluded_directories = policy.exclude_directories;
    report.policy_selection = policy.resolved;
    report.guidance_catalog = registry.guidance_catalog;
    report.implementation_scopes = implementations;
    return report;
}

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
