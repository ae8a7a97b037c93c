#include "collectors/syntax/collector_parse.hpp"

#include <string>

#include "typescript_compat/parse.hpp"

namespace varkle::collectors::syntax {

Result<treesitter::Parser> collector_parser(treesitter::Grammar grammar, std::string_view path) {
    const TSLanguage* language = treesitter::language(grammar);
    treesitter::Parser parser;
    if (!parser.set_language(language))
        return fail("cannot load collector grammar for " + std::string(path) + ": incompatible language version " +
                    std::to_string(ts_language_abi_version(language)));
    return parser;
}

Result<treesitter::Tree> parse_collector_tree(treesitter::Parser& parser, treesitter::Grammar grammar,
                                              std::string_view path, std::string_view text) {
    std::optional<treesitter::Tree> tree;
    if (grammar == treesitter::Grammar::Python) {
        tree = parser.parse(text);
        if (!tree) return fail("collector parser cancelled for " + std::string(path));
    } else {
        auto parsed = typescript_compat::parse(parser, text, std::string(path));
        if (!parsed.ok()) return fail(parsed.error());
        tree = std::move(*parsed);
    }
    if (ts_node_has_error(tree->root())) return fail("collector parse error in " + std::string(path));
    return std::move(*tree);
}

Result<treesitter::Tree> parse_collector_tree(treesitter::Grammar grammar, std::string_view path,
                                              std::string_view text) {
    auto parser = collector_parser(grammar, path);
    if (!parser.ok()) return fail(parser.error());
    return parse_collector_tree(*parser, grammar, path, text);
}

}  // namespace varkle::collectors::syntax
