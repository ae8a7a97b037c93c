/*
 * Builds the reviewer guidance for a registry from the embedded packs and checks it before use.
 * The language row decides the source: a per-rule pack is read as whole entries, while the
 * portable pack is read as templates whose rule ids are the row's name, a dot and the template
 * suffix. guidance_from_texts then requires, in this order, distinct rule ids, exactly the
 * registry's rule set, well-formed entries and agreement with the smell catalog, returning the
 * first failure as a message. guidance() turns any failure into an internal error, and
 * research_gated_review prepares a stored review text for display.
 */
#include "report/guidance/guidance.hpp"

#include <algorithm>
#include <array>
#include <set>

#include "report/guidance/guidance_read.hpp"
#include "sys/embedded.hpp"
#include "sys/internal_error.hpp"

namespace varkle::report::guidance {
namespace {

// These are the only accepted certainty values; an entry with any other value fails valid_entry.
constexpr std::array<std::string_view, 8> CERTAINTIES = {
    "exact_source_metric",       "structural_indicator",          "provider_evidence",
    "typed_indicator",           "project_contract",              "conservative_source_indicator",
    "conservative_or_external_evidence", "history_signal",
};
constexpr std::string_view REVIEW_LABEL = "NON-NEGOTIABLE RESEARCH:";
constexpr std::string_view URL_PLACEHOLDER = "{reference_url}";
constexpr std::string_view RESEARCH_PHRASE = "before reviewing this finding or proposing or applying remediation.";
constexpr std::string_view GATED_RESEARCH_PHRASE =
    "before reviewing this finding, proposing or applying remediation, or adding a suppression.";

// A missing embedded file is a build defect, so it stops the program instead of returning an
// error.
std::string_view stored(std::string_view path) {
    std::optional<std::string_view> text = embedded::file(path);
    if (!text) internal_error("built-in guidance pack is not embedded: " + std::string(path));
    return *text;
}

// Joins the ids in set order, comma-separated in brackets: {a, b} gives [a, b] and an empty set
// gives []. A size above 1 means an id has already been written.
std::string joined(const std::set<std::string>& ids) {
    std::string text = "[";
    for (const std::string& id : ids) {
        if (text.size() > 1) text += ", ";
        text += id;
    }
    return text + "]";
}

// Searching resumes after the inserted text, so a replacement that contains `from` is not replaced
// again. For example, replacing {u} with y in {u}x{u} gives yxy.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

// Valid only with a known certainty, a reference URL under the smell reference prefix, and all
// descriptive fields non-empty. The review text must also start with the research label and still
// hold the URL placeholder for research_gated_review to fill.
bool valid_entry(const Guidance& entry) {
    const bool known_certainty =
        std::find(CERTAINTIES.begin(), CERTAINTIES.end(), entry.certainty) != CERTAINTIES.end();
    return known_certainty && entry.reference_url.starts_with(SMELL_REFERENCE_PREFIX) && !entry.smell_id.empty() &&
           !entry.smell.empty() && !entry.category.empty() && !entry.pattern_type.empty() && !entry.signal.empty() &&
           !entry.why_it_matters.empty() && !entry.remediation.empty() && entry.review.starts_with(REVIEW_LABEL) &&
           entry.review.find(URL_PLACEHOLDER) != std::string::npos;
}

// Builds a message of the form: diagnostic guidance <what> for <rule id>: <found> != <expected>.
Result<void> mismatch(std::string_view what, const std::string& rule_id, const std::string& found,
                      const std::string& expected) {
    return fail("diagnostic guidance " + std::string(what) + " for " + rule_id + ": " + found + " != " + expected);
}

// Each rule listed by a catalog smell must carry that smell's reference URL, id, name and
// category, and its rule's kind as pattern type. The first disagreement is returned.
Result<void> matches_registry(const policy::Registry& registry, const std::map<std::string, Guidance>& entries) {
    for (const policy::Smell& smell : registry.smells) {
        for (const std::string& rule_id : smell.rules) {
            auto found = entries.find(rule_id);
            // Coverage is already checked, so the entries hold every registry rule id; a miss here
            // means the smell names a rule id the registry does not define.
            if (found == entries.end()) return fail("guidance coverage checked above");
            const Guidance& entry = found->second;
            const policy::Rule* rule = nullptr;
            for (const policy::Rule& candidate : registry.rules) {
                if (candidate.id == rule_id) {
                    rule = &candidate;
                    break;
                }
            }
            if (rule == nullptr) return fail("validated registry");
            const std::string url = std::string(SMELL_REFERENCE_PREFIX) + smell.id;
            if (entry.reference_url != url) {
                return mismatch("URL must match its catalog smell", rule_id, entry.reference_url, url);
            }
            if (entry.smell_id != smell.id) {
                return mismatch("smell ID must match the catalog", rule_id, entry.smell_id, smell.id);
            }
            if (entry.smell != smell.name) {
                return mismatch("smell name must match the catalog", rule_id, entry.smell, smell.name);
            }
            if (entry.category != smell.category) {
                return mismatch("category must match the catalog", rule_id, entry.category, smell.category);
            }
            if (entry.pattern_type != rule->kind) {
                return mismatch("pattern type must match the rule", rule_id, entry.pattern_type, rule->kind);
            }
        }
    }
    return {};
}

Result<std::vector<Guidance>> entries_for(const policy::Registry& registry, std::string_view rust_pack_text,
                                          std::string_view portable_pack_text) {
    // The language row chooses which pack is read; the other text is not parsed.
    const policy::LanguageRow& row = policy::language_row(registry.language);
    if (row.guidance == policy::GuidanceForm::PerRule) {
        Result<std::vector<Guidance>> read = read_rust_guidance(rust_pack_text);
        if (!read) return fail("embedded Rust diagnostic guidance must parse: " + read.error());
        return read;
    }
    Result<std::vector<GuidanceTemplate>> read = read_portable_guidance(portable_pack_text);
    if (!read) return fail("embedded portable diagnostic guidance must parse: " + read.error());
    std::vector<Guidance> entries;
    entries.reserve(read->size());
    for (GuidanceTemplate& t : *read) {
        // Templates are consumed by move; a row named X with suffix Y yields rule id X.Y.
        entries.push_back(Guidance{std::string(row.name) + "." + t.rule_suffix, std::move(t.smell_id), std::move(t.smell),
                                   std::move(t.category), std::move(t.pattern_type), std::move(t.reference_url),
                                   std::move(t.certainty), std::move(t.signal), std::move(t.why_it_matters),
                                   std::move(t.review), std::move(t.remediation)});
    }
    return entries;
}

}  // namespace

Result<std::map<std::string, Guidance>> guidance_from_texts(const policy::Registry& registry,
                                                           std::string_view rust_pack_text,
                                                           std::string_view portable_pack_text) {
    Result<std::vector<Guidance>> read = entries_for(registry, rust_pack_text, portable_pack_text);
    if (!read) return fail(read.error());
    std::vector<Guidance> entries = std::move(read).value();

    std::set<std::string> guided;
    for (const Guidance& entry : entries) guided.insert(entry.rule_id);
    // A set smaller than the list means repeated rule ids: three entries over two ids report 3
    // entries, 2 distinct rule ids.
    if (guided.size() != entries.size()) {
        return fail("duplicate diagnostic guidance: " + std::to_string(entries.size()) + " entries, " +
                    std::to_string(guided.size()) + " distinct rule ids");
    }
    std::set<std::string> rule_ids;
    for (const policy::Rule& rule : registry.rules) rule_ids.insert(rule.id);
    // Set equality catches both missing guidance and guidance for rules the registry lacks.
    if (guided != rule_ids) {
        return fail("diagnostic guidance must cover every rule: guidance " + joined(guided) + ", rules " +
                    joined(rule_ids));
    }
    for (const Guidance& entry : entries) {
        if (!valid_entry(entry)) return fail("assertion failed: valid guidance entry for " + entry.rule_id);
    }
    // Keys are distinct after the duplicate check, so every emplace inserts.
    std::map<std::string, Guidance> by_rule;
    for (Guidance& entry : entries) {
        std::string key = entry.rule_id;
        by_rule.emplace(std::move(key), std::move(entry));
    }
    if (Result<void> matched = matches_registry(registry, by_rule); !matched) return fail(matched.error());
    return by_rule;
}

// Both packs are looked up among the embedded files, so both must be present even though only one
// is parsed.
std::map<std::string, Guidance> guidance(const policy::Registry& registry) {
    Result<std::map<std::string, Guidance>> checked =
        guidance_from_texts(registry, stored("rules/rust-v1-guidance.json"), stored("rules/portable-v1-guidance.json"));
    if (!checked) internal_error(checked.error());
    return std::move(checked).value();
}

// The URL is substituted first, then every occurrence of the plain research phrase becomes the
// wording that adds suppressions.
std::string research_gated_review(std::string_view reference_url, std::string_view review) {
    std::string text = replace_all(std::string(review), URL_PLACEHOLDER, reference_url);
    return replace_all(std::move(text), RESEARCH_PHRASE, GATED_RESEARCH_PHRASE);
}

}  // namespace varkle::report::guidance
