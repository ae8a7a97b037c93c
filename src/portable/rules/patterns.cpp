/*
 * Runs the four pattern rules in a fixed order, and that order is the order of their measurements
 * in the report. comments and duplicates each return at once when the policy does not enable them.
 */
#include "portable/rules/patterns.hpp"

#include "portable/rules/class_patterns.hpp"
#include "portable/rules/clumps.hpp"
#include "portable/rules/comments.hpp"
#include "portable/rules/duplicates.hpp"

namespace varkle::portable::rules {

void patterns(const Facts& facts, const policy::Policy& policy, std::string_view language, report::Report& report) {
    class_patterns(facts, policy, language, report);
    comments(facts, policy, language, report);
    clumps(facts, policy, language, report);
    duplicates(facts, policy, language, report);
}

}  // namespace varkle::portable::rules
