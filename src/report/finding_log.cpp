/*
 * Forwards the finding-log call unchanged to the table module's writer.
 */
#include "report/finding_log.hpp"

namespace varkle::report {

Result<void> write_finding_log(const Report& report, const LogSink& sink) {
    return table::write_finding_log(report, sink);
}

}  // namespace varkle::report
