/*
 * Collects library-capability observations for a rule. For Rust rules it flags authored non-empty
 * traits whose names end in Ext or Extension, one observation each, from the source model alone.
 * For other languages it searches the code-only text of every captured file for library
 * workarounds. Each file that has any gives one observation, located at the first workaround.
 * Files are read in parallel, and the first failure in path order fails the whole rule.
 */
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "collectors/common/collector_names.hpp"
#include "collectors/common/location_at.hpp"
#include "collectors/common/observe_files.hpp"
#include "collectors/common/rule_language.hpp"
#include "collectors/contracts/contracts.hpp"
#include "collectors/contracts/library_workarounds.hpp"
#include "collectors/syntax/code_only.hpp"
#include "policy/language.hpp"

namespace varkle::collectors::contracts {
namespace {

using rule_runtime::RuleKind;

// A trait that adds methods to someone else's type, by the usual naming: StrExt, IteratorExtension.
bool extension_trait(const model::ClassFact& type) {
    // A matching name on an empty trait or on a non-interface class is not flagged.
    return type.interface && !type.methods.empty() && (type.name.ends_with("Ext") || type.name.ends_with("Extension"));
}

Observations extension_traits(std::string_view language, const model::SourceModel& model) {
    // Looked up once per call rather than once per class; a language without a row is an internal
    // error.
    const std::string_view collector = common::collector_name(RuleKind::LibraryCapabilities, language).name;
    Observations observations;
    for (const model::ClassFact& type : model.classes) {
        if (!extension_trait(type)) continue;
        json::Value evidence = json::Value::object();
        evidence.set("collector", collector);
        evidence.set("scope", "authored non-empty traits named *Ext or *Extension");
        // Each trait counts as one failure at the trait's own location.
        observations.push_back(common::observation(type.symbol, type.location, {{"failures", 1}}, std::move(evidence)));
    }
    return observations;
}

// The model already holds the code-only text of every file it was built from; parsing a file again gives the
// same bytes, so only a file outside the model is read here.
Result<model::SharedText> code_of(const model::SourceModel& model, const std::string& path, std::string_view text) {
    if (auto known = model.code_by_path.find(path); known != model.code_by_path.end()) return known->second.text();
    auto code = syntax::code_only(path, text);
    if (!code.ok()) return fail(code.error());
    return std::make_shared<const std::string>(std::move(*code));
}

// The file's observation, when it holds a workaround.
Result<std::optional<evidence::Observation>> workaround_file(std::string_view collector,
                                                             const model::SourceModel& model, const std::string& path,
                                                             const std::string& text) {
    auto code = code_of(model, path, text);
    if (!code.ok()) return fail(code.error());
    auto found = library_workarounds(**code);
    if (!found.ok()) return fail("library workaround search failed in " + path + ": " + found.error());
    // A file without a workaround gives an empty optional, not a failure, so observe_files leaves
    // it out.
    if (found->count == 0) return std::optional<evidence::Observation>();
    json::Value evidence = json::Value::object();
    evidence.set("collector", collector);
    evidence.set("scope",
                 "prototype or foreign attribute mutation; optional capability tests may replace this evidence");
    // The symbol is the path with a fixed suffix, so a file gives at most one observation, whose
    // failures count all its workarounds.
    return std::optional<evidence::Observation>(common::observation(path + "::library-extension-workarounds",
                                                                    common::location_at(path, text, *found->first),
                                                                    {{"failures", found->count}}, std::move(evidence)));
}

Result<Observations> workaround_files(std::string_view language, const model::SourceModel& model,
                                      const input::Input& input) {
    const std::string_view collector = common::collector_name(RuleKind::LibraryCapabilities, language).name;
    return common::observe_files(input.files, [&](const std::string& path, const std::string& text) {
        return workaround_file(collector, model, path, text);
    });
}

}  // namespace

Result<Observations> library_capabilities(const policy::Rule& rule, const model::SourceModel& model,
                                          const input::Input& input) {
    const std::string_view language = common::rule_language(rule);
    // Only an id prefix that names Rust takes the trait route; every other prefix scans files.
    if (policy::language_named(language) == policy::Language::Rust) return extension_traits(language, model);
    return workaround_files(language, model, input);
}

}  // namespace varkle::collectors::contracts
