#include "collectors/model/source_model.hpp"

#include "collectors/common/rule_language.hpp"
#include "policy/language.hpp"

namespace varkle::collectors::model {

Result<SourceModel> source_model(const policy::Rule& rule, const input::Input& input) {
    const std::string_view language = common::rule_language(rule);
    if (policy::language_named(language) == policy::Language::Rust) return rust_source_model(input);
    return portable_source_model(language, input);
}

}  // namespace varkle::collectors::model
