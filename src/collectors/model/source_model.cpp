/*
 * Chooses a rule's source model: the Rust model when its language name resolves to Rust, otherwise
 * the portable model, which is handed the language name exactly as the rule gives it.
 */
#include "collectors/model/source_model.hpp"

#include "collectors/common/rule_language.hpp"
#include "policy/language.hpp"

namespace varkle::collectors::model {

bool reads_rust_model(const policy::Rule& rule) {
    return policy::language_named(common::rule_language(rule)) == policy::Language::Rust;
}

Result<SourceModel> source_model(const policy::Rule& rule, const input::Input& input) {
    if (reads_rust_model(rule)) return rust_source_model(input);
    return portable_source_model(common::rule_language(rule), input);
}

}  // namespace varkle::collectors::model
