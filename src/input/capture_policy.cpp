/*
 * Turns policy text into the registry, the parsed policy and the resolved-selection JSON that a
 * capture needs. The registry is derived from the text first because parsing takes it. The
 * selection JSON is built from the parsed result before the registry and policy are moved into the
 * result.
 */
#include "input/capture_policy.hpp"

#include "policy/parse.hpp"
#include "policy/policy_read.hpp"
#include "policy/selection_json.hpp"

namespace varkle::input {

Result<CapturePolicy> read_capture_policy(const std::string& policy_text, const policy::SelectionOptions& selection) {
    auto registry = policy::registry_for_policy(policy_text);
    if (!registry) return fail(registry.error());
    auto parsed = policy::parse_with_selection(policy_text, *registry, selection);
    if (!parsed) return fail(parsed.error());
    CapturePolicy result;
    // This must run before the move two lines below, because it reads parsed->resolved.
    result.resolved_selection = policy::selection_json(parsed->resolved);
    result.registry = std::move(*registry);
    result.policy = std::move(*parsed);
    return result;
}

PolicyReader policy_reader(const policy::SelectionOptions& selection) {
    // The selection is captured by value, so the reader stays usable after the caller's options
    // are gone.
    return [selection](const std::string& policy_text) { return read_capture_policy(policy_text, selection); };
}

}  // namespace varkle::input
