#pragma once
// One parser per grammar for a unit of parallel work: a slot is filled by the first file of its grammar and
// reused for every later one (a parser is reusable after each parse). A pool belongs to one thread.

#include <array>
#include <optional>
#include <string>

#include "policy/registry.hpp"
#include "sys/result.hpp"
#include "treesitter/parser.hpp"

namespace varkle::portable {

// A new parser with the file's grammar set and the given work budget, or "cannot load grammar for {path}: {error}"
// when the runtime refuses the grammar (or the language message of `language`).
Result<treesitter::Parser> configured_parser(const std::string& path, const policy::Registry& registry,
                                             treesitter::WorkBudget budget = {});

class ParserPool {
public:
    // Tests give a budget of their own; the program always parses with the default.
    explicit ParserPool(treesitter::WorkBudget budget = {}) : budget_(budget) {}


    // The pool's parser for the file's grammar. A failed creation leaves the slot empty for the next file.
    Result<treesitter::Parser*> parser(const std::string& path, const policy::Registry& registry);

private:
    std::array<std::optional<treesitter::Parser>, 3> slots_;  // python, typescript, tsx
    treesitter::WorkBudget budget_;
};

}  // namespace varkle::portable
