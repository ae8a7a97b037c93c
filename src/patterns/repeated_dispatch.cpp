#include "patterns/repeated_dispatch.hpp"

namespace varkle::patterns {

void dispatch(const scan::Facts&, const policy::Policy&, report::Report&) {}

}  // namespace varkle::patterns
