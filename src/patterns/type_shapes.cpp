#include "patterns/type_shapes.hpp"

namespace varkle::patterns {

void types(const scan::Facts&, const policy::Policy&, report::Report&) {}

}  // namespace varkle::patterns
