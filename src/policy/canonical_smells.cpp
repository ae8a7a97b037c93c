/*
 * Holds the fixed table of 23 smells as id, display name and category triples, returned by
 * reference to one function-local constant that lives for the whole program. The five categories
 * used are bloaters (5 entries), object-orientation-abusers (4), change-preventers (3),
 * dispensables (6) and couplers (5).
 */
#include "policy/canonical_smells.hpp"

namespace varkle::policy {

const std::array<CanonicalSmell, 23>& canonical_smells() {
    // The array length and the initialiser count must agree, because both the return type and the
    // header declare 23.
    static constexpr std::array<CanonicalSmell, 23> smells = {{
        {"long-method", "Long Method", "bloaters"},
        {"large-class", "Large Class", "bloaters"},
        {"primitive-obsession", "Primitive Obsession", "bloaters"},
        {"long-parameter-list", "Long Parameter List", "bloaters"},
        {"data-clumps", "Data Clumps", "bloaters"},
        {"alternative-classes-with-different-interfaces", "Alternative Classes with Different Interfaces",
         "object-orientation-abusers"},
        {"refused-bequest", "Refused Bequest", "object-orientation-abusers"},
        {"switch-statements", "Switch Statements", "object-orientation-abusers"},
        {"temporary-field", "Temporary Field", "object-orientation-abusers"},
        {"divergent-change", "Divergent Change", "change-preventers"},
        {"parallel-inheritance-hierarchies", "Parallel Inheritance Hierarchies", "change-preventers"},
        {"shotgun-surgery", "Shotgun Surgery", "change-preventers"},
        {"comments", "Comments", "dispensables"},
        {"duplicate-code", "Duplicate Code", "dispensables"},
        {"data-class", "Data Class", "dispensables"},
        {"dead-code", "Dead Code", "dispensables"},
        {"lazy-class", "Lazy Class", "dispensables"},
        {"speculative-generality", "Speculative Generality", "dispensables"},
        {"feature-envy", "Feature Envy", "couplers"},
        {"inappropriate-intimacy", "Inappropriate Intimacy", "couplers"},
        {"incomplete-library-class", "Incomplete Library Class", "couplers"},
        {"message-chains", "Message Chains", "couplers"},
        {"middle-man", "Middle Man", "couplers"},
    }};
    return smells;
}

}  // namespace varkle::policy
