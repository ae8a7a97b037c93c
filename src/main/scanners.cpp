#include "main/scanners.hpp"

#include <array>
#include <utility>

#include "patterns/check.hpp"
#include "portable/check.hpp"
#include "scan/check.hpp"
#include "sys/internal_error.hpp"

namespace varkle::cli {
namespace {

using policy::Language;

constexpr std::array<std::pair<Language, Scanner>, 3> SCANNERS = {{
    {Language::Rust, &scan_rust},
    {Language::Python, &portable::check},
    {Language::TypeScript, &portable::check},
}};

}  // namespace

report::Report scan_rust(const input::Input& input, const policy::Registry& registry) {
    scan::SourceModel model;
    report::Report report = scan::check(input, registry, model);
    if (model.complete) patterns::check(model.facts, input.policy, report);
    return report;
}

Scanner scanner(Language language) {
    for (const auto& [row_language, entry] : SCANNERS) {
        if (row_language == language) return entry;
    }
    internal_error("no scanner for " + std::string(policy::language_name(language)));
}

report::Report scan(const input::Input& input, const policy::Registry& registry) {
    return scanner(registry.language)(input, registry);
}

}  // namespace varkle::cli
