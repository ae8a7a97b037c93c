#include "report/table/actionable.hpp"

#include "report/table/values.hpp"
#include "sys/internal_error.hpp"

namespace varkle::report::table {

const policy::WhenToIgnore& finding_guidance(const Report& report, const Finding& finding) {
    for (const policy::WhenToIgnore& record : report.guidance_catalog) {
        if (record.guidance_ref == finding.guidance_ref) return record;
    }
    internal_error("finding guidance reference must resolve");
}

std::string source_excerpt_text(std::string_view label, const SourceExcerpt* excerpt) {
    std::string out = "  ";
    out += label;
    if (!excerpt) return out + ": unavailable\n";
    out += ": " + excerpt->path + ":" + std::to_string(excerpt->focus_line) + ":" +
           std::to_string(excerpt->focus_column) + "\n";
    for (const SourceLine& line : excerpt->lines) {
        out += excerpt_line("    ", line.line == excerpt->focus_line, line.line, line.text) + "\n";
    }
    return out;
}

std::string actionable_finding(const Report& report, std::size_t index, const Finding& finding) {
    const Evaluation& evaluation = finding.evaluation;
    const Diagnostic& diagnostic = finding.diagnostic;
    const RuleTexts& rule = diagnostic.texts();
    std::string out = "Actionable finding " + std::to_string(index) + " | " + finding.smell.str() + " | " +
                      finding.rule_id.str() + " | pattern_type=" + finding.pattern_type.str() +
                      " | certainty=" + finding.certainty.str() + " | status=" + finding.status.str() + "\n";
    out += "  Issue: " + finding.headline() + "\n";
    out += "  Primary location: " + location_text(finding.location) + " | symbol: " + finding.symbol + "\n";
    out += "  Observed versus threshold: " + evaluation.metric.str() + " = " + evaluation.observed.str() +
           "; matches when " + evaluation.match_condition.str() + " " + evaluation.threshold.str() + "\n";
    out += "  Evidence: " + finding.explanation() + "\n";
    out += "  Signal: " + rule.signal + "\n";
    out += source_excerpt_text("Source excerpt", finding.source_excerpt ? &*finding.source_excerpt : nullptr);
    for (std::size_t i = 0; i < finding.related_source_excerpts.size(); ++i) {
        out += source_excerpt_text("Related source excerpt " + std::to_string(i + 1),
                                   &finding.related_source_excerpts[i]);
    }
    if (finding.omitted_related_excerpts > 0) {
        out += "  Related source excerpts omitted: " + std::to_string(finding.omitted_related_excerpts) +
               " (all locations remain in the evidence row and JSON report)\n";
    }
    out += "  Why it matters: " + rule.why_it_matters + "\n";
    out += "  Remediation: " + rule.remediation + "\n";
    out += "  Contract: " + rule.contract + "\n";
    out += "  Reference URL: " + rule.reference_url + "\n";
    out += "  Review guidance: " + rule.review + "\n";
    const policy::WhenToIgnore& guidance = finding_guidance(report, finding);
    out += "  When to ignore [" + guidance.guidance_ref + "]:\n";
    out += "    provenance=" + guidance.provenance + " | source=" + guidance.source_url +
           " | checked=" + guidance.checked_on + "\n";
    for (std::size_t i = 0; i < guidance.items.size(); ++i) {
        out += "    " + std::to_string(i + 1) + ". " + guidance.items[i] + "\n";
    }
    out += "  Suppression form: varkle: ignore[" + finding.rule_id.str() + "] -- <non-empty reason>\n";
    return out;
}

}  // namespace varkle::report::table
