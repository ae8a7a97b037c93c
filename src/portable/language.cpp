#include "portable/language.hpp"

namespace varkle::portable {

namespace {

// The text after the last point of the last path component; a name whose only point is its first
// character has none.
std::string_view extension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t point = name.rfind('.');
    if (point == std::string_view::npos || point == 0) return {};
    return name.substr(point + 1);
}

}  // namespace

Result<treesitter::Grammar> language(const std::string& path, const policy::Registry& registry) {
    const policy::TreeKinds* kinds = policy::language_row(registry.language).tree_kinds;
    if (kinds == nullptr)
        return fail("unsupported portable language: " + std::string(policy::language_name(registry.language)));
    if (kinds->syntax == policy::TreeSyntax::Python) return treesitter::Grammar::Python;
    return extension(path) == "tsx" ? treesitter::Grammar::Tsx : treesitter::Grammar::TypeScript;
}

}  // namespace varkle::portable
