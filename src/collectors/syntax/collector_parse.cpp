/*
 * Builds a parser for a collector grammar, parses with it (Python directly, TypeScript and TSX
 * through the compatibility parse) and turns a failed parse into a message. parse_collector_tree
 * checks each parse with collector_parse_failure, and the order of that function's checks decides
 * which message wins.
 */
#include "collectors/syntax/collector_parse.hpp"

#include "typescript_compat/parse.hpp"

namespace varkle::collectors::syntax {

Result<treesitter::Parser> collector_parser(treesitter::Grammar grammar, std::string_view path) {
    const TSLanguage* language = treesitter::language(grammar);
    treesitter::Parser parser;
    // set_language fails when the grammar's ABI version is one this tree-sitter library cannot
    // load, and the message names that version.
    if (!parser.set_language(language))
        return fail("cannot load collector grammar for " + std::string(path) + ": incompatible language version " +
                    std::to_string(ts_language_abi_version(language)));
    return parser;
}

std::optional<std::string> collector_parse_failure(treesitter::Grammar grammar, std::string_view path,
                                                   const treesitter::Parse& parse) {
    // Abandoned work is checked before the missing tree, so a parse that ran out of work reads as
    // a parse error rather than a cancellation.
    if (parse.out_of_work) return "collector parse error in " + std::string(path);
    if (!parse.tree) {
        const std::string_view parser = grammar == treesitter::Grammar::Python ? "collector parser" : "parser";
        return std::string(parser) + " cancelled for " + std::string(path);
    }
    // ts_node_has_error on the root covers error and missing nodes anywhere below it.
    if (ts_node_has_error(parse.tree->root())) return "collector parse error in " + std::string(path);
    return std::nullopt;
}

Result<treesitter::Tree> parse_collector_tree(treesitter::Parser& parser, treesitter::Grammar grammar,
                                              std::string_view path, std::string_view text) {
    treesitter::Parse parse =
        grammar == treesitter::Grammar::Python ? parser.parse(text) : typescript_compat::parse(parser, text);
    if (auto failure = collector_parse_failure(grammar, path, parse)) return fail(std::move(*failure));
    return std::move(*parse.tree);
}

Result<treesitter::Tree> parse_collector_tree(treesitter::Grammar grammar, std::string_view path,
                                              std::string_view text) {
    auto parser = collector_parser(grammar, path);
    if (!parser.ok()) return fail(parser.error());
    return parse_collector_tree(*parser, grammar, path, text);
}

}  // namespace varkle::collectors::syntax
