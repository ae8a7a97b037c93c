#include "portable/parse_source.hpp"

#include "portable/language.hpp"
#include "treesitter/cursor.hpp"
#include "typescript_compat/parse.hpp"

namespace varkle::portable {

namespace {

SourceError error_at(std::string message, const std::string& path, std::uint64_t line = 1, std::uint64_t column = 1) {
    return SourceError{std::move(message), report::Location{path, line, column}};
}

}  // namespace

std::optional<TSNode> first_syntax_error(TSNode node) {
    if (ts_node_is_null(node)) return std::nullopt;
    // Subtrees without an error below them are passed over whole; the walk is iterative.
    treesitter::Cursor owner(node);
    TSTreeCursor* cursor = owner.get();
    std::optional<TSNode> found;
    std::size_t depth = 0;
    for (;;) {
        const TSNode current = ts_tree_cursor_current_node(cursor);
        // An error node is checked before its children, which puts an enclosing error ahead of the
        // errors inside it.
        if (ts_node_is_error(current) || ts_node_is_missing(current)) {
            found = current;
            break;
        }
        // Only a subtree flagged as holding an error is entered; any other is skipped whole by
        // moving to its next sibling.
        if (ts_node_has_error(current) && ts_tree_cursor_goto_first_child(cursor)) {
            ++depth;
            continue;
        }
        bool moved = false;
        // Climbs until some level has a next sibling; at depth 0 the start node's own siblings are
        // never visited.
        while (depth > 0 && !(moved = ts_tree_cursor_goto_next_sibling(cursor))) {
            ts_tree_cursor_goto_parent(cursor);
            --depth;
        }
        // No sibling at any level: the subtree is done without a find.
        if (!moved) break;
    }
    return found;
}

Parsed parse_source(const std::string& path, std::string_view text, const policy::Registry& registry,
                    ParserPool& pool) {
    Result<treesitter::Parser*> parser = pool.parser(path, registry);
    if (!parser.ok()) return Parsed{std::nullopt, error_at(parser.error(), path)};

    Parsed parsed;
    // The TypeScript grammar goes through the compatibility parse; Python is parsed directly.
    parsed.parse = policy::language_row(registry.language).tree_kinds->syntax == policy::TreeSyntax::TypeScript
                       ? typescript_compat::parse(**parser, text)
                       : (*parser)->parse(text);
    const std::optional<treesitter::Tree>& tree = parsed.parse->tree;
    // A parse that ran out of work is tested first, because it leaves no tree to place an error
    // in.
    if (parsed.parse->out_of_work) {
        // No tree says where: the error is the file's.
        parsed.error = error_at("parse error in " + path, path);
    } else if (!tree) {
        parsed.error = error_at("parser cancelled for " + path, path);
    } else if (ts_node_has_error(tree->root())) {
        const TSPoint at = ts_node_start_point(first_syntax_error(tree->root()).value_or(tree->root()));
        parsed.error = error_at("parse error in " + path, path, std::uint64_t{at.row} + 1, std::uint64_t{at.column} + 1);
    }
    return parsed;
}

}  // namespace varkle::portable
