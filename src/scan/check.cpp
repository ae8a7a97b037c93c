#include "scan/check.hpp"

#include "metrics/metrics.hpp"
#include "report/start.hpp"
#include "scan/extract/callables.hpp"
#include "scan/extract/declarations.hpp"
#include "scan/extract/types.hpp"
#include "scan/graph/modules.hpp"
#include "scan/parse.hpp"
#include "scan/references.hpp"

namespace varkle::scan {

report::Report check(const input::Input& input, const policy::Registry& registry, SourceModel& model) {
    // Creates the report and records the required rules that have no detector.
    report::Report report = report::start_scan(input, registry);

    model.parsed = parse_sources(input, report);
    const Parsed& parsed = model.parsed;
    if (parsed.size() < input.files.size()) return report;

    const std::set<std::string> referenced = referenced_sources(parsed, report);
    // Also the first point at which a missing required detector stops the scan.
    if (report.has_errors()) return report;

    const std::vector<std::string> roots = root_sources(parsed, referenced);
    if (roots.empty()) {
        report.error("cyclic source module graph has no root");
        return report;
    }

    Facts& facts = model.facts;
    facts.modules = collect_modules(roots, parsed, report);
    validate_module_coverage(facts.modules, parsed, report);
    if (report.has_errors()) return report;

    if (auto declared = declarations(facts, input.policy, report); !declared.ok()) {
        report.error(declared.error());
        return report;
    }

    // Callables, with their owners and body line counts; their errors are recorded and do not stop the scan.
    functions(facts, input, report);
    metrics::add(metrics::Counter::Functions, facts.functions.size());
    record_type_metrics(facts, input.policy, report);
    model.complete = true;
    return report;
}

}  // namespace varkle::scan
