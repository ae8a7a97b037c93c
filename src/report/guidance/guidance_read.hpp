#pragma once
// Strict JSON reading of the two built-in guidance packs: arrays of records with exactly the listed
// keys, every value text. Failures carry the JSON reader's message alone.

#include <string_view>
#include <vector>

#include "report/guidance/guidance.hpp"
#include "sys/result.hpp"

namespace varkle::report::guidance {

Result<std::vector<Guidance>> read_rust_guidance(std::string_view text);
Result<std::vector<GuidanceTemplate>> read_portable_guidance(std::string_view text);

}  // namespace varkle::report::guidance
