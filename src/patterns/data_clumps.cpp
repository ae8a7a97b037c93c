#include "patterns/data_clumps.hpp"

namespace varkle::patterns {

void clumps(const scan::Facts&, const policy::Policy&, report::Report&) {}

}  // namespace varkle::patterns
