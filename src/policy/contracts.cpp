#include "policy/contracts.hpp"

#include "policy/policy_file.hpp"
#include "sys/output.hpp"

namespace varkle::policy {

Result<int> validate_contracts(const std::string& policy_path) {
    auto loaded = load_policy(policy_path, SelectionOptions{});
    if (!loaded) return fail(loaded.error());
    const Registry& registry = loaded->registry;
    std::size_t implemented = 0;
    for (const Rule& rule : registry.rules) {
        if (rule.implementation == "implemented") ++implemented;
    }
    // Fixed text around the counts, not a JSON writer: the key order is part of the output.
    sys::write_stdout("{\"status\":\"valid_contracts\",\"smells\":" + std::to_string(registry.smells.size()) +
                      ",\"rules\":" + std::to_string(registry.rules.size()) +
                      ",\"implemented_rules\":" + std::to_string(implemented) +
                      ",\"active_rules\":" + std::to_string(loaded->policy.resolved.active_rule_ids.size()) + "}\n");
    return 0;
}

}  // namespace varkle::policy
