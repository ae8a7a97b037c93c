/*
 * Loads a policy from disk in one pass: the file's bytes are turned into text once, that same text
 * finds the pack's registry and is then parsed against it, and all three are returned together so
 * the file need not be read again.
 */
#include "policy/policy_file.hpp"

#include "policy/parse.hpp"
#include "policy/policy_read.hpp"
#include "sys/files.hpp"
#include "text/utf8.hpp"

namespace varkle::policy {

Result<std::string> read_policy_text(const std::string& path) {
    auto bytes = sys::read_named_file(path);
    if (!bytes) return fail("cannot read policy: " + bytes.error());
    auto text = input::text(std::move(*bytes), "policy");
    if (!text) return fail("cannot read policy: " + text.error());
    return text;
}

Result<LoadedPolicy> load_policy(const std::string& path, const SelectionOptions& options) {
    auto text = read_policy_text(path);
    if (!text) return fail(text.error());
    auto registry = registry_for_policy(*text);
    if (!registry) return fail(registry.error());
    auto policy = parse_with_selection(*text, *registry, options);
    if (!policy) return fail(policy.error());
    return LoadedPolicy{std::move(*text), std::move(*registry), std::move(*policy)};
}

}  // namespace varkle::policy
