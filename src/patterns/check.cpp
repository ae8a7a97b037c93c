#include "patterns/check.hpp"

#include "patterns/comment_share.hpp"
#include "patterns/data_clumps.hpp"
#include "patterns/duplicates.hpp"
#include "patterns/primitive_slots.hpp"
#include "patterns/repeated_dispatch.hpp"
#include "patterns/type_shapes.hpp"

namespace varkle::patterns {

// The family order is the order of the measurements in the report.
void check(const scan::Facts& facts, const policy::Policy& policy, report::Report& report) {
    primitives(facts, policy, report);
    types(facts, policy, report);
    comments(facts, policy, report);
    clumps(facts, policy, report);
    duplicates(facts, policy, report);
    dispatch(facts, policy, report);
}

}  // namespace varkle::patterns
