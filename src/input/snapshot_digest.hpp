#pragma once
// The input digest: ties a report to exactly the captured policy, selection, manifests, sources and history.

#include <string>
#include <string_view>

#include "input/input.hpp"

namespace varkle::input {

std::string snapshot_digest(const FileMap& files, const FileMap& manifests, const History& history,
                            std::string_view policy_text, std::string_view resolved_selection);

}  // namespace varkle::input
