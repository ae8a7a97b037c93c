/*
 * Both entry points pick their reader from the file's grammar. A path whose extension carries no
 * grammar is read with the Rust lexer or the Rust parser; any other path is parsed with
 * tree-sitter and its tree walked. A file for which tree-sitter returns no tree gives no comment
 * lines and no declarations.
 */
#include "suppressions/file_lines.hpp"

#include <algorithm>

#include "rust/lexer.hpp"
#include "suppressions/rust_declarations.hpp"
#include "suppressions/tree_declarations.hpp"
#include "sys/internal_error.hpp"
#include "treesitter/language.hpp"
#include "treesitter/parser.hpp"

namespace varkle::suppressions {

namespace {

// Every parse gets a parser of its own.
std::optional<treesitter::Tree> parse_tree(treesitter::Grammar grammar, std::string_view text) {
    treesitter::Parser parser;
    // A grammar that fails to load is a defect of the program rather than of the scanned file, so
    // it is reported as an internal error.
    if (!parser.set_language(treesitter::language(grammar))) {
        internal_error("embedded suppression grammar must load");
    }
    return std::move(parser.parse(text).tree);
}

std::set<std::uint64_t> rust_comment_lines(std::string_view text) {
    std::set<std::uint64_t> lines;
    std::uint64_t line = 1;
    rust::RawLexer lexer(text);
    while (!lexer.at_end()) {
        std::size_t start = lexer.offset();
        rust::RawToken token = lexer.next();
        // Only non-doc line comments count, and the line recorded is the one where the token
        // starts, because newlines are added only after this check.
        if (token.kind == rust::RawKind::LineComment && token.doc == rust::DocStyle::None) lines.insert(line);
        std::string_view token_text = text.substr(start, token.length);
        // Newlines are counted inside every token, so block comments and multi-line strings keep
        // later line numbers right.
        line += static_cast<std::uint64_t>(std::ranges::count(token_text, '\n'));
    }
    return lines;
}

std::optional<treesitter::Grammar> grammar_of(Language language, std::string_view path) {
    const policy::SourceExtension* extension = policy::source_extension(language, path);
    // Every captured file is expected to carry an extension of the pack's language, so a miss is
    // an internal error.
    if (extension == nullptr) internal_error("captured source file of the pack's language: " + std::string(path));
    return extension->grammar;
}

}  // namespace

std::set<std::uint64_t> comment_lines(Language language, std::string_view path, std::string_view text) {
    std::optional<treesitter::Grammar> grammar = grammar_of(language, path);
    if (!grammar) return rust_comment_lines(text);
    std::set<std::uint64_t> lines;
    if (auto tree = parse_tree(*grammar, text)) collect_comment_lines(tree->root(), lines);
    return lines;
}

Declarations declarations(Language language, std::string_view path, std::string_view text) {
    Declarations found;
    std::optional<treesitter::Grammar> grammar = grammar_of(language, path);
    if (!grammar) {
        collect_rust_declarations(text, found.spans, found.skip_lines);
    } else if (auto tree = parse_tree(*grammar, text)) {
        collect_declarations(tree->root(), *grammar, found.spans, found.skip_lines);
    }
    return found;
}

}  // namespace varkle::suppressions
