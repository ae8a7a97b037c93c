/*
 * Parses once, and reparses the blanked compatibility text only when the first parse gave a tree,
 * that tree has errors, and the text holds a replaceable type argument.
 */
#include "typescript_compat/parse.hpp"

#include "typescript_compat/import_type_arguments.hpp"

namespace varkle::typescript_compat {

treesitter::Parse parse(treesitter::Parser& parser, std::string_view text) {
    treesitter::Parse first = parser.parse(text);
    if (!first.tree || !ts_node_has_error(first.tree->root())) return first;
    const std::optional<std::string> compatible = compatibility_source(text);
    if (!compatible) return first;
    return parser.parse(*compatible);
}

}  // namespace varkle::typescript_compat
