#include "patterns/primitive_slots.hpp"

namespace varkle::patterns {

void primitives(const scan::Facts&, const policy::Policy&, report::Report&) {}

}  // namespace varkle::patterns
