/*
 * Turns policy JSON into a Policy in two passes. registry_for_policy parses the text loosely only
 * to find the rule_pack string, so the matching registry is known before the strict read;
 * read_policy then walks the document with the JSON reader's record tables, one lambda per member,
 * each filling a field of the value being built.
 */
#include "policy/policy_read.hpp"

#include <string>

#include "json/reader.hpp"

namespace varkle::policy {
namespace {

Limits read_limits(json::Reader& r) {
    Limits limits;
    r.record("Limits", {
                           {"maximum_files", [&] { limits.maximum_files = r.u64(); }},
                           {"maximum_pairs", [&] { limits.maximum_pairs = r.u64(); }},
                           {"maximum_group_combinations", [&] { limits.maximum_group_combinations = r.u64(); }},
                       });
    return limits;
}

Selection read_selection(json::Reader& r) {
    Selection selection;
    r.record("Selection",
             {
                 {"version", [&] { selection.version = r.u32(); }},
                 {"mode",
                  [&] {
                      // The enumeration's index is cast straight to Mode, so this list must stay
                      // in the enum's order Required, Report, Off.
                      selection.mode = static_cast<Mode>(r.enumeration({"required", "report", "off"}));
                  }},
                 {"parameters", [&] { selection.parameters = r.map_unique<std::uint64_t>([&] { return r.u64(); }); }},
             });
    return selection;
}

std::vector<std::string> read_names(json::Reader& r) {
    return r.vector<std::string>([&] { return r.string(); });
}

Policy read_policy_record(json::Reader& r) {
    Policy policy;
    // Set before reading because default_groups is the one optional member; when it is absent the
    // policy falls back to the "all" group.
    policy.default_groups = all_default_groups();
    r.record("Policy",
             {
                 {"schema_version", [&] { policy.schema_version = r.u32(); }},
                 {"rule_pack", [&] { policy.rule_pack = r.string(); }},
                 {"scanner_version", [&] { policy.scanner_version = r.string(); }},
                 {"scope", [&] { policy.scope = r.string(); }},
                 {"default_groups", [&] { policy.default_groups = read_names(r); }, json::optional},
                 {"exclude_directories", [&] { policy.exclude_directories = read_names(r); }},
                 {"limits", [&] { policy.limits = read_limits(r); }},
                 {"rules", [&] { policy.rules = r.map_unique<Selection>([&] { return read_selection(r); }); }},
                 {"exceptions", [&] { policy.exceptions = r.vector<json::Value>([&] { return r.value(); }); }},
             });
    return policy;
}

}  // namespace

Result<Registry> registry_for_policy(std::string_view text) {
    auto document = json::parse(text);
    if (!document) return fail("invalid policy: " + document.error());
    const json::Value* rule_pack = document->find("rule_pack");
    // A missing member and a non-string value fail alike; the string then picks the built-in
    // registry.
    if (rule_pack == nullptr || rule_pack->string() == nullptr) return fail("policy rule_pack must be a string");
    return registry(*rule_pack->string());
}

Result<Policy> read_policy(std::string_view text) {
    return json::read(text, [](json::Reader& r) { return read_policy_record(r); });
}

}  // namespace varkle::policy
