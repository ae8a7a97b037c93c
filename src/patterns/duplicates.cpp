#include "patterns/duplicates.hpp"

namespace varkle::patterns {

void duplicates(const scan::Facts&, const policy::Policy&, report::Report&) {}

}  // namespace varkle::patterns
