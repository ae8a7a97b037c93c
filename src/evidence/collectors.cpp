/*
 * NoCollectors collects nothing, and every rule's collection succeeds empty.
 */
#include "evidence/collectors.hpp"

namespace varkle::evidence {

Result<void> NoCollectors::collect_with(const policy::Rule&, const Emit&) { return {}; }

}  // namespace varkle::evidence
