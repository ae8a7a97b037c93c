#include "collectors/model/source_model.hpp"

#include "policy/language.hpp"

namespace varkle::collectors::model {

Result<SourceModel> source_model(const policy::Rule& rule, const input::Input& input) {
    auto point = rule.id.find('.');
    std::string_view language =
        point == std::string::npos ? std::string_view() : std::string_view(rule.id).substr(0, point);
    if (policy::language_named(language) == policy::Language::Rust) return rust_source_model(input);
    return portable_source_model(language, input);
}

}  // namespace varkle::collectors::model
