#include "patterns/comment_share.hpp"

namespace varkle::patterns {

void comments(const scan::Facts&, const policy::Policy&, report::Report&) {}

}  // namespace varkle::patterns
