// Per file, the accesses to members that the language's naming or syntax marks private, through a receiver
// other than the class's own.

#include <optional>
#include <string>
#include <string_view>

#include "collectors/common/location_at.hpp"
#include "collectors/common/rule_language.hpp"
#include "collectors/common/word_runs.hpp"
#include "collectors/source/lexical.hpp"
#include "collectors/source/rust_dependency_contract.hpp"
#include "collectors/source/source.hpp"
#include "policy/language.hpp"

namespace varkle::collectors::source {
namespace {

// The leading word boundary written as in the member-access expression, for the same reason.
const text::Regex& private_member_access() {
    static const text::Regex PATTERN(R"((?<!\w)([A-Za-z_][A-Za-z0-9_]*)\??\.(?:#|_)[A-Za-z_][A-Za-z0-9_]*)",
                                     "valid built-in private-member expression");
    return PATTERN;
}

// A '#' or '_' and then a name that starts with a letter or underscore.
std::optional<std::size_t> private_member_end(std::string_view code, std::size_t after_dot) {
    if (after_dot + 1 >= code.size() || (code[after_dot] != '#' && code[after_dot] != '_') ||
        !common::ascii_name_start(code[after_dot + 1]))
        return std::nullopt;
    std::size_t end = after_dot + 2;
    while (end < code.size() && common::ascii_word(code[end])) ++end;
    return end;
}

Result<Observations> private_naming_contract(const model::SourceModel& model, const input::Input& input) {
    return observe_receivers(
        model, input, ReceiverAccess{private_member_access(), private_member_end},
        [](const std::string& path, std::string_view text, const ReceiverTally& tally, Observations& made) {
            if (tally.foreign == 0) return;
            json::Value evidence = json::Value::object();
            evidence.set("collector", "source_private_member_access_v1");
            evidence.set("contract", "language_private_naming_or_syntax");
            made.push_back(common::observation(path + "::foreign-private-accesses",
                                               common::location_at(path, text, tally.first_foreign),
                                               {{"forbidden_accesses", tally.foreign}}, std::move(evidence)));
        });
}

}  // namespace

Result<Observations> dependency_contract(const policy::Rule& rule, const model::SourceModel& model,
                                         const input::Input& input) {
    if (policy::language_named(common::rule_language(rule)) == policy::Language::Rust)
        return rust_dependency_contract(model, input);
    return private_naming_contract(model, input);
}

}  // namespace varkle::collectors::source
