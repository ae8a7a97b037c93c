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

// A new parser with the file's grammar set, or "cannot load grammar for {path}: {error}" when the runtime
// refuses the grammar (or the language message of `language`).
Result<treesitter::Parser> configured_parser(const std::string& path, const policy::Registry& registry);

class ParserPool {
public:
    // The pool's parser for the file's grammar. A failed creation leaves the slot empty for the next file.
    Result<treesitter::Parser*> parser(const std::string& path, const policy::Registry& registry);

private:
    std::array<std::optional<treesitter::Parser>, 3> slots_;  // python, typescript, tsx
};

}  // namespace varkle::portable
