#pragma once
// The Python and TypeScript scan: creates the report and records everything their rules find.

#include "input/input.hpp"
#include "policy/registry.hpp"
#include "report/report.hpp"

namespace varkle::portable {

// Never fails: every problem of the scanned code is recorded in the returned report.
report::Report check(const input::Input& input, const policy::Registry& registry);

}  // namespace varkle::portable
