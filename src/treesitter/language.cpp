/*
 * Maps each Grammar value to the language table of its linked grammar; a value outside the
 * enumeration gets null.
 */
#include "treesitter/language.hpp"

extern "C" const TSLanguage* tree_sitter_python();
extern "C" const TSLanguage* tree_sitter_typescript();
extern "C" const TSLanguage* tree_sitter_tsx();

namespace varkle::treesitter {

const TSLanguage* language(Grammar grammar) {
    switch (grammar) {
        case Grammar::Python: return tree_sitter_python();
        case Grammar::TypeScript: return tree_sitter_typescript();
        case Grammar::Tsx: return tree_sitter_tsx();
    }
    return nullptr;
}

}  // namespace varkle::treesitter
