/*
 * Implements `policy show`. show_policy loads and resolves the policy. resolved_policy_rules turns
 * every registry rule into one JSON row that joins the rule, its resolved Selection, its groups
 * and its guidance record. Those same rows feed both the JSON document and the text table. The
 * table reads every value back out of the rows through member, text_of and joined rather than from
 * the registry, so both formats show the same values. Lookups that validation guarantees end in
 * internal_error instead of a Result.
 */
#include "policy/show.hpp"

#include "json/writer.hpp"
#include "policy/policy_file.hpp"
#include "policy/selection_json.hpp"
#include "sys/internal_error.hpp"
#include "sys/output.hpp"

namespace varkle::policy {
namespace {

// Same shape as the list helper of selection_json: one JSON string per item, in vector order.
json::Value string_list(const std::vector<std::string>& items) {
    json::Value::Array array;
    for (const std::string& item : items) array.emplace_back(item);
    return json::Value(std::move(array));
}

// Row members that validation made certain; a miss is a broken invariant.
const json::Value& member(const json::Value& row, std::string_view key) {
    const json::Value* value = row.find(key);
    if (value == nullptr) internal_error("policy row without " + std::string(key));
    return *value;
}

std::string text_of(const json::Value& row, std::string_view key) {
    const std::string* text = member(row, key).string();
    if (text == nullptr) internal_error("policy row member is not text: " + std::string(key));
    return *text;
}

// Joins a row's list member with commas and no spaces: ["a","b"] gives "a,b", and an empty list
// gives the empty string.
std::string joined(const json::Value& list) {
    std::string out;
    const json::Value::Array* items = list.array_items();
    if (items == nullptr) internal_error("policy row member is not a list");
    for (const json::Value& item : *items) {
        if (!out.empty()) out += ',';
        out += *item.string();
    }
    return out;
}

// The same joining for plain strings, used for the defaults line of the table.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty()) out += ',';
        out += item;
    }
    return out;
}

}  // namespace

// Used both for each row's when_to_ignore member and for every entry of the document's
// guidance_catalog, so the two carry the same objects.
json::Value guidance_value(const WhenToIgnore& record) {
    json::Value object = json::Value::object();
    object.set("checked_on", record.checked_on);
    object.set("guidance_ref", record.guidance_ref);
    object.set("items", string_list(record.items));
    object.set("provenance", record.provenance);
    object.set("smell_id", record.smell_id);
    object.set("source_url", record.source_url);
    object.set("version", record.version);
    return object;
}

std::vector<json::Value> resolved_policy_rules(const Registry& registry, const Policy& policy) {
    std::vector<json::Value> rows;
    // Builds one row for every registry rule, active or not; active and selected are both recorded
    // for each rule.
    for (const Rule& rule : registry.rules) {
        const WhenToIgnore& guidance = guidance_for_smell(registry.guidance_catalog, rule.smell);
        const Selection& entry = policy.selection(rule.id);
        json::Value parameters = json::Value::object();
        // Parameters come from the policy's Selection entry for this rule, not from
        // rule.parameters.
        for (const auto& [name, value] : entry.parameters) parameters.set(name, value);
        // Every rule must have an entry in rule_groups; a missing one is treated as a broken
        // invariant.
        auto groups = policy.resolved.rule_groups.find(rule.id);
        if (groups == policy.resolved.rule_groups.end()) internal_error("resolved groups of every rule");

        json::Value row = json::Value::object();
        row.set("active", policy.enabled(rule.id));
        row.set("groups", string_list(groups->second));
        row.set("guidance_ref", guidance.guidance_ref);
        row.set("kind", rule.kind);
        row.set("mode", mode_text(entry.mode));
        row.set("parameters", std::move(parameters));
        row.set("required_inputs", string_list(rule.inputs));
        row.set("rule_id", rule.id);
        row.set("selected", policy.selected(rule.id));
        row.set("smell_id", rule.smell);
        row.set("when_to_ignore", guidance_value(guidance));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string policy_json_text(const ShowOptions& options, const Registry& registry, const Policy& policy,
                             const std::vector<json::Value>& rows) {
    json::Value::Array catalog;
    for (const WhenToIgnore& record : registry.guidance_catalog) catalog.push_back(guidance_value(record));
    json::Value document = json::Value::object();
    document.set("guidance_catalog", json::Value(std::move(catalog)));
    document.set("language", std::string(language_name(registry.language)));
    document.set("policy_path", options.policy_path);
    document.set("policy_schema_version", policy.schema_version);
    document.set("rule_pack", registry.rule_pack);
    document.set("rules", json::Value(json::Value::Array(rows)));
    document.set("scanner_version", policy.scanner_version);
    document.set("selection", selection_value(policy.resolved));
    document.set("status", "resolved_policy");
    return json::pretty(document) + "\n";
}

std::string policy_table_text(const ShowOptions& options, const Registry& registry, const Policy& policy,
                              const std::vector<json::Value>& rows) {
    std::string out =
        "Resolved policy: " + options.policy_path + " (" + registry.rule_pack + " / " +
        std::string(language_name(registry.language)) + ")\n";
    // Counts the active rules against all rules of the pack: with 3 of 5 rules active and default
    // groups a and b, the line reads "Active rules: 3/5 | defaults: a,b".
    out += "Active rules: " + std::to_string(policy.resolved.active_rule_ids.size()) + "/" +
           std::to_string(registry.rules.size()) + " | defaults: " + joined(policy.resolved.default_groups) + "\n";
    out += "Rule | Mode | Selected | Groups\n";
    for (const json::Value& row : rows) {
        // If selected is present but not a boolean, the row prints false rather than failing.
        const bool* selected = member(row, "selected").boolean();
        out += text_of(row, "rule_id") + " | " + text_of(row, "mode") + " | " +
               (selected != nullptr && *selected ? "true" : "false") + " | " + joined(member(row, "groups")) + "\n";
        out += "  Guidance: " + text_of(row, "guidance_ref") + "\n";
        const json::Value& guidance = member(row, "when_to_ignore");
        out += "  Source: " + text_of(guidance, "source_url") + " (" + text_of(guidance, "provenance") + ", checked " +
               text_of(guidance, "checked_on") + ")\n";
        out += "  When to ignore:\n";
        const json::Value::Array* items = member(guidance, "items").array_items();
        // Guidance items are numbered from 1; an items member that is not a list prints no items.
        for (std::size_t i = 0; items != nullptr && i < items->size(); ++i) {
            out += "    " + std::to_string(i + 1) + ". " + *(*items)[i].string() + "\n";
        }
    }
    return out;
}

// Always returns success; show_policy still checks its Result.
Result<void> print_policy_json(const ShowOptions& options, const Registry& registry, const Policy& policy,
                               const std::vector<json::Value>& rows) {
    sys::write_stdout(policy_json_text(options, registry, policy, rows));
    return {};
}

void print_policy_table(const ShowOptions& options, const Registry& registry, const Policy& policy,
                        const std::vector<json::Value>& rows) {
    sys::write_stdout(policy_table_text(options, registry, policy, rows));
}

Result<int> show_policy(const ShowOptions& options) {
    auto loaded = load_policy(options.policy_path, options.selection);
    if (!loaded) return fail(loaded.error());
    // Rows are built once, after loading succeeds, and shared by whichever format is printed; on a
    // load failure nothing reaches stdout.
    const std::vector<json::Value> rows = resolved_policy_rules(loaded->registry, loaded->policy);
    // format is an optional: when it is absent, or holds "table" or any other text, the comparison
    // with "json" is false and the table is printed.
    if (options.format == "json") {
        if (auto printed = print_policy_json(options, loaded->registry, loaded->policy, rows); !printed) {
            return fail(printed.error());
        }
    } else {
        print_policy_table(options, loaded->registry, loaded->policy, rows);
    }
    return 0;
}

}  // namespace varkle::policy
