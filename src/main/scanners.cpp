/*
 * Maps each language to a scanner through a fixed table: Rust has a scanner of its own, and Python
 * and TypeScript share the portable one. scan() looks up the registry's language and calls its
 * scanner; a language without a row is an internal error.
 */
#include "main/scanners.hpp"

#include <array>
#include <utility>

#include "main/released_on_thread.hpp"
#include "patterns/check.hpp"
#include "scan/check.hpp"
#include "sys/internal_error.hpp"

namespace varkle::cli {
namespace {

using policy::Language;

report::Report scan_portable(const input::Input& input, const policy::Registry& registry, const TreeHooks& hooks) {
    return portable::check(input, registry, hooks.portable);
}

constexpr std::array<std::pair<Language, Scanner>, 3> SCANNERS = {{
    {Language::Rust, &scan_rust},
    {Language::Python, &scan_portable},
    {Language::TypeScript, &scan_portable},
}};

}  // namespace

report::Report scan_rust(const input::Input& input, const policy::Registry& registry, const TreeHooks& hooks) {
    scan::SourceModel model;
    report::Report report = scan::check(input, registry, model, hooks.rust);
    // Pattern rules run only over a complete model. The facts are then handed to another thread to
    // be freed while the report returns.
    if (model.complete) patterns::check(model.facts, input.policy, report);
    release_on_thread(std::move(model.facts));
    return report;
}

Scanner scanner(Language language) {
    for (const auto& [row_language, entry] : SCANNERS) {
        if (row_language == language) return entry;
    }
    internal_error("no scanner for " + std::string(policy::language_name(language)));
}

report::Report scan(const input::Input& input, const policy::Registry& registry, const TreeHooks& hooks) {
    return scanner(registry.language)(input, registry, hooks);
}

}  // namespace varkle::cli
