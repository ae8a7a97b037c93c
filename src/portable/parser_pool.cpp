/*
 * Creates a parser set to a file's grammar and keeps one per grammar in the pool's three slots. On
 * a miss the grammar is worked out twice: once here to pick the slot, and once in
 * `configured_parser`.
 */
#include "portable/parser_pool.hpp"

#include "portable/language.hpp"
#include "treesitter/language.hpp"

namespace varkle::portable {

namespace {

std::size_t slot_of(treesitter::Grammar grammar) {
    switch (grammar) {
        case treesitter::Grammar::Python: return 0;
        case treesitter::Grammar::TypeScript: return 1;
        case treesitter::Grammar::Tsx: return 2;
    }
    // Reached only for a value outside the three enumerators; it maps to the Python slot.
    return 0;
}

}  // namespace

Result<treesitter::Parser> configured_parser(const std::string& path, const policy::Registry& registry,
                                             treesitter::WorkBudget budget) {
    Result<treesitter::Grammar> grammar = language(path, registry);
    if (!grammar.ok()) return fail(grammar.error());
    const TSLanguage* grammar_language = treesitter::language(*grammar);
    treesitter::Parser parser(budget);
    // `set_language` fails only when the runtime refuses the grammar, so the message names the
    // grammar's ABI version.
    if (!parser.set_language(grammar_language)) {
        // The runtime gives no text of its own: it refuses grammars built for an ABI it does not support.
        return fail("cannot load grammar for " + path + ": incompatible language version " +
                    std::to_string(ts_language_abi_version(grammar_language)));
    }
    return parser;
}

Result<treesitter::Parser*> ParserPool::parser(const std::string& path, const policy::Registry& registry) {
    Result<treesitter::Grammar> grammar = language(path, registry);
    if (!grammar.ok()) return fail(grammar.error());
    std::optional<treesitter::Parser>& slot = slots_[slot_of(*grammar)];
    // A slot is filled only by a parser that was created successfully; a failure returns before
    // touching it.
    if (!slot) {
        Result<treesitter::Parser> created = configured_parser(path, registry, budget_);
        if (!created.ok()) return fail(created.error());
        slot.emplace(std::move(*created));
    }
    // The pointer points into the pool's slot, which is never emptied once filled, so it stays
    // valid while the pool lives.
    return &*slot;
}

}  // namespace varkle::portable
