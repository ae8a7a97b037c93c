#include "scan/check.hpp"

#include "metrics/metrics.hpp"
#include "parallel/ordered_map.hpp"
#include "report/start.hpp"
#include "scan/extract/callables.hpp"
#include "scan/extract/declarations.hpp"
#include "scan/extract/types.hpp"
#include "scan/graph/modules.hpp"
#include "scan/parse.hpp"
#include "scan/references.hpp"

namespace varkle::scan {

namespace {

// The stages after parsing; true when every stage ran.
bool build_source_model(const input::Input& input, Parsed& parsed, Facts& facts, report::Report& report) {
    if (parsed.size() < input.files.size()) return false;

    const std::set<std::string> referenced = referenced_sources(parsed, report);
    // Also the first point at which a missing required detector stops the scan.
    if (report.has_errors()) return false;

    const std::vector<std::string> roots = root_sources(parsed, referenced);
    if (roots.empty()) {
        report.error("cyclic source module graph has no root");
        return false;
    }

    ModuleGraph graph = collect_modules(roots, parsed, report);
    const ModuleExtracts extracts = module_extracts(graph, parsed);
    facts.modules = std::move(graph.modules);
    validate_module_coverage(facts.modules, parsed, report);
    if (report.has_errors()) return false;

    if (auto declared = declarations(facts, extracts, input.policy, report); !declared.ok()) {
        report.error(declared.error());
        return false;
    }

    // Callables, with their owners and body line counts; their errors are recorded and do not stop the scan.
    functions(facts, extracts, input, report);
    metrics::add(metrics::Counter::Functions, facts.functions.size());
    record_type_metrics(facts, input.policy, report);
    return true;
}

// Frees what the scan kept of each file on every core: many small records each.
void release(Parsed& parsed) {
    std::vector<ParsedFile*> files;
    files.reserve(parsed.size());
    for (auto& [path, file] : parsed) files.push_back(&file);
    parallel::for_each_index(files.size(), [&files](std::size_t index) { *files[index] = ParsedFile{}; });
    parsed.clear();
}

}  // namespace

report::Report check(const input::Input& input, const policy::Registry& registry, SourceModel& model,
                     const TreeHook& hook) {
    // Creates the report and records the required rules that have no detector.
    report::Report report = report::start_scan(input, registry);
    {
        // The facts hold what the pattern rules read of the trees, so every tree goes before they run.
        Parsed parsed = parse_sources(input, report, hook);
        model.complete = build_source_model(input, parsed, model.facts, report);
        release(parsed);
    }
    return report;
}

}  // namespace varkle::scan
