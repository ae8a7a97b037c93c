#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "collectors/common/collector_names.hpp"
#include "collectors/common/location_at.hpp"
#include "collectors/common/rule_language.hpp"
#include "collectors/contracts/contracts.hpp"
#include "collectors/syntax/code_only.hpp"
#include "policy/language.hpp"
#include "text/regex.hpp"

namespace varkle::collectors::contracts {
namespace {

using rule_runtime::RuleKind;

// A trait that adds methods to someone else's type, by the usual naming: StrExt, IteratorExtension.
bool extension_trait(const model::ClassFact& type) {
    return type.interface && !type.methods.empty() && (type.name.ends_with("Ext") || type.name.ends_with("Extension"));
}

Observations extension_traits(std::string_view language, const model::SourceModel& model) {
    const std::string_view collector = common::collector_name(RuleKind::LibraryCapabilities, language).name;
    Observations observations;
    for (const model::ClassFact& type : model.classes) {
        if (!extension_trait(type)) continue;
        json::Value evidence = json::Value::object();
        evidence.set("collector", collector);
        evidence.set("scope", "authored non-empty traits named *Ext or *Extension");
        observations.push_back(common::observation(type.symbol, type.location, {{"failures", 1}}, std::move(evidence)));
    }
    return observations;
}

// Patching a library from the outside: a prototype member, setattr on a name, or an attribute two levels deep.
const text::Regex& workaround() {
    static const text::Regex WORKAROUND(
        R"((?m)(?:\b[A-Za-z_$][A-Za-z0-9_$]*\.prototype\.[A-Za-z_$][A-Za-z0-9_$]*\s*=|\bsetattr\s*\(\s*[A-Za-z_][A-Za-z0-9_.]*\s*,|\b[A-Za-z_][A-Za-z0-9_]*\.[A-Za-z_][A-Za-z0-9_]*\.[A-Za-z_][A-Za-z0-9_]*\s*=))",
        "valid library workaround expression");
    return WORKAROUND;
}

// A match ending in "=" is an assignment only when no second "=" follows: a.b.c == d compares.
bool counted(std::string_view code, const text::RegexMatch& match) {
    return code[match.end() - 1] != '=' || match.end() == code.size() || code[match.end()] != '=';
}

struct Workarounds {
    std::uint64_t count = 0;
    std::optional<std::size_t> first;  // byte offset of the first counted match
};

Result<Workarounds> find_workarounds(std::string_view path, std::string_view code) {
    Workarounds found;
    auto searched = workaround().for_each_match(code, [&](const text::RegexMatch& match) {
        if (!counted(code, match)) return;
        if (!found.first) found.first = match.start();
        ++found.count;
    });
    if (!searched.ok())
        return fail("library workaround search failed in " + std::string(path) + ": " + searched.error());
    return found;
}

Result<Observations> workaround_files(std::string_view language, const input::Input& input) {
    const std::string_view collector = common::collector_name(RuleKind::LibraryCapabilities, language).name;
    Observations observations;
    for (const auto& [path, text] : input.files) {
        auto code = syntax::code_only(path, text);
        if (!code.ok()) return fail(code.error());
        auto found = find_workarounds(path, *code);
        if (!found.ok()) return fail(found.error());
        if (found->count == 0) continue;
        json::Value evidence = json::Value::object();
        evidence.set("collector", collector);
        evidence.set("scope",
                     "prototype or foreign attribute mutation; optional capability tests may replace this evidence");
        observations.push_back(common::observation(path + "::library-extension-workarounds",
                                                   common::location_at(path, text, *found->first),
                                                   {{"failures", found->count}}, std::move(evidence)));
    }
    return observations;
}

}  // namespace

Result<Observations> library_capabilities(const policy::Rule& rule, const model::SourceModel& model,
                                          const input::Input& input) {
    const std::string_view language = common::rule_language(rule);
    if (policy::language_named(language) == policy::Language::Rust) return extension_traits(language, model);
    return workaround_files(language, input);
}

}  // namespace varkle::collectors::contracts
