/*
 * Renders one matched finding as a text block for the table. The block holds a header line with
 * the finding's identifiers and status, its evaluation against the threshold, and the rule's
 * texts. It then shows each source excerpt and the when-to-ignore guidance, which is looked up by
 * reference in the report's catalog. Every line goes through append_line, so the block is built
 * line by line in a fixed order.
 */
#include "report/table/actionable.hpp"

#include "report/table/values.hpp"
#include "sys/internal_error.hpp"

namespace varkle::report::table {

const policy::WhenToIgnore& finding_guidance(const Report& report, const Finding& finding) {
    for (const policy::WhenToIgnore& record : report.guidance_catalog) {
        // A linear scan returns the first catalog record whose reference matches, so with
        // duplicate references the earlier record wins.
        if (record.guidance_ref == finding.guidance_ref) return record;
    }
    // Reached only when no catalog record matches the finding's reference.
    internal_error("finding guidance reference must resolve");
}

std::string source_excerpt_text(std::string_view label, const SourceExcerpt* excerpt) {
    std::string out;
    const std::string heading = "  " + std::string(label) + ": ";
    // A null excerpt still yields one line, so the block always names the label even when no
    // source can be shown.
    if (!excerpt) {
        append_line(out, heading + "unavailable");
        return out;
    }
    append_line(out, heading + excerpt->path + ":" + std::to_string(excerpt->focus_line) + ":" +
                         std::to_string(excerpt->focus_column));
    for (const SourceLine& line : excerpt->lines) {
        append_line(out, excerpt_line("    ", line.line == excerpt->focus_line, line.line, line.text));
    }
    return out;
}

std::string actionable_finding(const Report& report, std::size_t index, const Finding& finding) {
    const Evaluation& evaluation = finding.evaluation;
    const Diagnostic& diagnostic = finding.diagnostic;
    const RuleTexts& rule = diagnostic.texts();
    std::string out;
    append_line(out, "Actionable finding " + std::to_string(index) + " | " + finding.smell.str() + " | " +
                         finding.rule_id.str() + " | pattern_type=" + finding.pattern_type.str() +
                         " | certainty=" + finding.certainty.str() + " | status=" + finding.status.str());
    append_line(out, "  Issue: " + finding.headline());
    append_line(out, "  Primary location: " + location_text(finding.location) + " | symbol: " + finding.symbol);
    append_line(out, "  Observed versus threshold: " + evaluation.metric.str() + " = " + evaluation.observed.str() +
                         "; matches when " + evaluation.match_condition.str() + " " + evaluation.threshold.str());
    append_line(out, "  Evidence: " + finding.explanation());
    append_line(out, "  Signal: " + rule.signal);
    // The optional excerpt is passed as a pointer so that an absent one prints "unavailable"
    // rather than being skipped.
    out += source_excerpt_text("Source excerpt", finding.source_excerpt ? &*finding.source_excerpt : nullptr);
    for (std::size_t i = 0; i < finding.related_source_excerpts.size(); ++i) {
        // Related excerpts are numbered from 1, so the third in the vector is labelled "Related
        // source excerpt 3".
        out += source_excerpt_text("Related source excerpt " + std::to_string(i + 1),
                                   &finding.related_source_excerpts[i]);
    }
    // The omitted-count line appears only when the count is positive; the omitted excerpts
    // themselves are never rendered here.
    if (finding.omitted_related_excerpts > 0) {
        append_line(out, "  Related source excerpts omitted: " + std::to_string(finding.omitted_related_excerpts) +
                             " (all locations remain in the evidence row and JSON report)");
    }
    append_line(out, "  Why it matters: " + rule.why_it_matters);
    append_line(out, "  Remediation: " + rule.remediation);
    append_line(out, "  Contract: " + rule.contract);
    append_line(out, "  Reference URL: " + rule.reference_url);
    append_line(out, "  Review guidance: " + rule.review);
    const policy::WhenToIgnore& guidance = finding_guidance(report, finding);
    append_line(out, "  When to ignore [" + guidance.guidance_ref + "]:");
    append_line(out, "    provenance=" + guidance.provenance + " | source=" + guidance.source_url +
                         " | checked=" + guidance.checked_on);
    // Guidance items are numbered from 1 in catalog order.
    for (std::size_t i = 0; i < guidance.items.size(); ++i) {
        append_line(out, "    " + std::to_string(i + 1) + ". " + guidance.items[i]);
    }
    // The printed suppression form carries this finding's rule id; the reason placeholder is
    // literal text.
    append_line(out, "  Suppression form: varkle: ignore[" + finding.rule_id.str() + "] -- <non-empty reason>");
    return out;
}

}  // namespace varkle::report::table
