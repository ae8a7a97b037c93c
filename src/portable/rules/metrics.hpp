#pragma once
// The size metrics of the Python and TypeScript packs over the merged facts of a scan, and the start-of-scan
// check of the required detectors.

#include "input/input.hpp"
#include "policy/registry.hpp"
#include "portable/facts.hpp"
#include "report/report.hpp"

namespace varkle::portable::rules {

// The read-only view of one class that the class metrics take.
struct ClassSummary {
    const std::string& symbol;
    const report::Location& location;
    std::uint64_t fields = 0;
    std::uint64_t methods = 0;
    std::uint64_t method_lines = 0;
};

// Per function its arguments then its lines measurement, then per class its three measurements.
void source_metrics(const Facts& facts, const policy::Registry& registry, const input::Input& input,
                    report::Report& report);
// Fields, methods, method lines.
void record_class_metrics(const ClassSummary& summary, const policy::Registry& registry, const input::Input& input,
                          report::Report& report);
// One global error per rule the pack leaves unimplemented and the policy requires.
void validate_required_rules(const policy::Registry& registry, const input::Input& input, report::Report& report);

}  // namespace varkle::portable::rules
