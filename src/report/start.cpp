/*
 * Opens a scan's report: created from the registry and input, the scan begun, then every missing
 * required detector recorded as an error.
 */
#include "report/start.hpp"

namespace varkle::report {

Report start_scan(const input::Input& input, const policy::Registry& registry) {
    Report report = Report::create(registry, input.policy, input.mode, input.implementations, input.history);
    report.begin_scan(input);
    record_missing_detectors(report, registry, input.policy);
    return report;
}

void record_missing_detectors(Report& report, const policy::Registry& registry, const policy::Policy& policy) {
    for (const policy::Rule& rule : registry.rules) {
        // An unimplemented rule that the policy does not require records no error.
        if (rule.implementation == "not_implemented" && policy.required(rule.id)) {
            report.error("required detector not implemented: " + rule.id);
        }
    }
}

}  // namespace varkle::report
