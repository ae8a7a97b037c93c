#include "portable/check.hpp"

#include "report/start.hpp"

namespace varkle::portable {

report::Report check(const input::Input& input, const policy::Registry& registry) {
    report::Report report = report::start_scan(input, registry);
    return report;
}

}  // namespace varkle::portable
