/*
 * Digests evidence file bytes under their own fixed label.
 */
#include "evidence/digest.hpp"

#include "input/digest.hpp"

namespace varkle::evidence {

std::string digest(std::string_view bytes) { return input::digest({"provider-evidence-v1", bytes}); }

}  // namespace varkle::evidence
