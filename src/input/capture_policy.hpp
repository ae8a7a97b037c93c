#pragma once
// The policy step of a capture: from the policy text to the pack's registry, the parsed policy and the
// compact JSON of its resolved selection, which the input digest takes.

#include <functional>
#include <string>

#include "input/input.hpp"
#include "policy/selection_options.hpp"
#include "sys/result.hpp"

namespace varkle::input {

struct CapturePolicy {
    policy::Registry registry;
    policy::Policy policy;
    std::string resolved_selection;  // compact JSON bytes of policy.resolved
};

// Takes the policy text; its failure message ends the capture unchanged.
using PolicyReader = std::function<Result<CapturePolicy>(const std::string& policy_text)>;

// registry_for_policy, then parse_with_selection with the selectors; their messages pass on unchanged.
Result<CapturePolicy> read_capture_policy(const std::string& policy_text, const policy::SelectionOptions& selection);

// The reader that read_capture_policy makes with fixed selectors.
PolicyReader policy_reader(const policy::SelectionOptions& selection);

}  // namespace varkle::input
