#include "typescript_compat/parse.hpp"

#include "typescript_compat/import_type_arguments.hpp"

namespace varkle::typescript_compat {

namespace {

Result<treesitter::Tree> parsed_tree(treesitter::Parser& parser, std::string_view text, const std::string& path) {
    std::optional<treesitter::Tree> tree = parser.parse(text);
    if (!tree) return fail("parser cancelled for " + path);
    return std::move(*tree);
}

}  // namespace

Result<treesitter::Tree> parse(treesitter::Parser& parser, std::string_view text, const std::string& path) {
    Result<treesitter::Tree> first = parsed_tree(parser, text, path);
    if (!first.ok() || !ts_node_has_error(first->root())) return first;
    const std::optional<std::string> compatible = compatibility_source(text);
    if (!compatible) return first;
    return parsed_tree(parser, *compatible, path);
}

}  // namespace varkle::typescript_compat
