#pragma once
// Strict reading of a provider evidence file: unknown, repeated and missing keys are refused at every record
// level, a location skips keys it does not know.

#include <string_view>

#include "evidence/bundle.hpp"
#include "sys/result.hpp"

namespace varkle::evidence {

// "invalid provider evidence: " followed by the reader's message on failure.
Result<EvidenceBundle> parse(std::string_view bytes);

}  // namespace varkle::evidence
